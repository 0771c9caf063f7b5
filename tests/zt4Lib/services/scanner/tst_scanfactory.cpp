#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/scanner/KeyboardScannerDevice.h"
#include "services/scanner/ScanFactory.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

template <typename T>
QString failureText(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message() + QLatin1Char('|') + e.description();
    }
    return {};
}

// A serial port no machine has: its scanner never connects.
const QString kNoPort = QStringLiteral("/nonexistent/ttyScan0");

} // namespace

// The scanner registry over a real migrated database: what it loads, adds,
// replaces, removes and stores again, what it queues for the back office,
// and that its list never holds a destroyed device.
class TestScanFactory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ScanFactory> m_factory;

    bool addRow(const QString &uuid, const QString &type, const QVariant &user, const QString &data = "{}")
    {
        return m_db->exec("INSERT INTO scanner (uuid, terminal_user_id, name, type, data, created_at, updated_at) "
                          "VALUES (?, ?, ?, ?, ?, 100, 100)",
                          {uuid, user, "Scan " + uuid, type, data});
    }

    QStringList uuids() const
    {
        QStringList list;
        for (IScannerDevice *device : m_factory->getList())
            list << device->uuid;
        return list;
    }

    void load()
    {
        auto done = m_factory->update();
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), QString());
    }

    IScannerDevice *upsert(const QJsonObject &json)
    {
        auto done = m_factory->upsert(json);
        if (!TestSupport::waitFor(done) || !failureText(done).isEmpty())
            return nullptr;
        return done.result();
    }

    QStringList queued() const { return m_db->rows("SELECT entity_uuid || ' ' || name FROM sync"); }
    QJsonObject lastBody() const
    {
        const QStringList bodies = m_db->rows("SELECT body FROM sync ORDER BY rowid");
        return bodies.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(bodies.last().toUtf8()).object();
    }

    static void typeBurst(const QString &text)
    {
        QObject focus;
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&focus, &press);
            QCoreApplication::sendEvent(&focus, &release);
        }
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_factory = std::make_unique<ScanFactory>(&m_env->syncModel);
        new QAbstractItemModelTester(m_factory.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_factory.get());
        m_factory->setTerminalUserId(7);
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_factory.reset();
        m_env.reset();
        m_db.reset();
    }

    void loadsThisTerminalsAndSharedRows()
    {
        QVERIFY(addRow("a-shared", "keyboard", QVariant(), R"({"gs1": [33554525]})"));
        QVERIFY(addRow("b-mine", "com", 7, QStringLiteral(R"({"port": "%1", "const_connect": true})").arg(kNoPort)));
        QVERIFY(addRow("c-other", "keyboard", 9));
        QVERIFY(addRow("d-case", "Com", 7));
        QVERIFY(addRow("e-unknown", "usb", 7));
        QVERIFY(addRow("f-gone", "keyboard", 7));
        QVERIFY(addRow("g-broken", "bluetooth", 7, "{oops"));
        QVERIFY(m_db->exec("UPDATE scanner SET deleted_at = 5 WHERE uuid = 'f-gone'"));
        QSignalSpy errors(m_factory.get(), &ScanFactory::error);
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QStringList loaded = uuids();
        loaded.sort();
        QCOMPARE(loaded, QStringList({"a-shared", "b-mine", "g-broken"}));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner WHERE uuid = 'f-gone'"), 0);

        // The serial port is missing; the Bluetooth device has no address.
        QStringList texts;
        for (const QList<QVariant> &e : errors)
            texts << e.first().toString();
        QVERIFY2(texts.contains("К \"Scan b-mine\" не удалось подключиться"), qPrintable(texts.join('\n')));
        QVERIFY(texts.contains("\"Scan g-broken\" произошла ошибка: Не удалось подключиться к сканеру"));
        QVERIFY(m_factory->byUuid("g-broken")->data.isEmpty());

        auto *wedge = qobject_cast<KeyboardScannerDevice *>(m_factory->byUuid("a-shared"));
        QVERIFY(wedge);
        QVERIFY(wedge->isConnected());
        QCOMPARE(wedge->terminal_user_id, 0);
        QCOMPARE(wedge->gs1Keys().size(), 1);
        const int row = m_factory->indexOf("a-shared");
        const QModelIndex index = m_factory->index(row);
        QCOMPARE(index.data(ScanFactory::NameRole).toString(), QStringLiteral("Scan a-shared"));
        QCOMPARE(index.data(ScanFactory::TypeRole).toString(), QStringLiteral("keyboard"));
        QCOMPARE(index.data(ScanFactory::ActionsRole).toJsonObject(), (QJsonObject{{"calibrate", true}}));
        QCOMPARE(index.data(ScanFactory::LastStatusRole).toJsonObject().value("isError"), QJsonValue(false));
        QCOMPARE(index.data(ScanFactory::InfoRole).toJsonArray().size(), 1);
        QCOMPARE(index.data(ScanFactory::JsonDataRole).toJsonObject().value("gs1").toArray().size(), 1);

        // A reload builds new objects; the old ones are gone.
        QPointer<IScannerDevice> before(wedge);
        load();
        QVERIFY(!before);
        QCOMPARE(m_factory->rowCount(), 3);
    }

    void modelEdges()
    {
        QVERIFY(addRow("a-1", "keyboard", 7));
        load();
        QCOMPARE(m_factory->roleNames().value(ScanFactory::JsonDataRole), QByteArray("jsonData"));
        QCOMPARE(m_factory->roleNames().size(), 7);
        QVERIFY(!m_factory->data(m_factory->index(0), Qt::UserRole + 8).isValid());
        QVERIFY(!m_factory->data(m_factory->index(0).siblingAtRow(-1), ScanFactory::UuidRole).isValid());
        QVERIFY(!m_factory->data(m_factory->index(1), ScanFactory::UuidRole).isValid());
        QCOMPARE(m_factory->indexOf("A-1"), -1);
        QCOMPARE(m_factory->byUuid("A-1"), nullptr);
    }

    void anEmptyTableStillResets()
    {
        QVERIFY(addRow("gone", "keyboard", 7));
        QVERIFY(m_db->exec("UPDATE scanner SET deleted_at = 5"));
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(m_factory->rowCount(), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), 0);
    }

    void addsAScannerAndQueuesIt()
    {
        QVERIFY(addRow("a-1", "keyboard", 7));
        load();
        QSignalSpy errors(m_factory.get(), &ScanFactory::error);
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        IScannerDevice *added = upsert({{"uuid", ""}, {"name", "Касса"}, {"type", "com"}, {"port", kNoPort},
                                        {"const_connect", true}});
        QVERIFY(added);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(m_factory->rowCount(), 2);
        QCOMPARE(m_factory->at(1), added);
        QCOMPARE(added->uuid.size(), 36);
        QVERIFY(!added->uuid.contains('{'));
        QCOMPARE(added->terminal_user_id, 7);
        QCOMPARE(added->created_at, added->updated_at);
        QCOMPARE(added->data, (QJsonObject{{"port", kNoPort}, {"const_connect", true}}));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("К \"Касса\" не удалось подключиться"));

        QVERIFY(m_db->has("scanner", "uuid", added->uuid));
        QCOMPARE(m_db->rows("SELECT name || '|' || type || '|' || terminal_user_id FROM scanner WHERE uuid = '" +
                            added->uuid + "'"),
                 QStringList({"Касса|com|7"}));
        QCOMPARE(queued(), QStringList({added->uuid + " scanner"}));
        const QJsonObject body = lastBody();
        QCOMPARE(body.value("uuid").toString(), added->uuid);
        QVERIFY(body.value("deleted_at").isNull());
        QCOMPARE(QJsonDocument::fromJson(body.value("data").toString().toUtf8()).object(), added->data);
    }

    // The replacement keeps uuid, created_at and row; the old object is gone at once.
    void replacesAScannerInItsRow()
    {
        QVERIFY(addRow("a-1", "keyboard", 7, R"({"gs1": [33554525], "press_timeout": "40"})"));
        QVERIFY(addRow("b-2", "keyboard", 7));
        load();
        const int row = m_factory->indexOf("a-1");
        QPointer<IScannerDevice> old(m_factory->byUuid("a-1"));
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_factory.get(), &QAbstractItemModel::rowsRemoved);
        auto done = m_factory->upsert({{"uuid", "a-1"}, {"name", "Новое имя"}, {"type", "keyboard"},
                                       {"press_timeout", "70"}});
        QVERIFY(!old);
        QVERIFY(m_factory->at(row));
        QCOMPARE(m_factory->at(row)->name, QStringLiteral("Новое имя"));
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), QString());
        IScannerDevice *made = done.result();
        QCOMPARE(m_factory->at(row), made);
        QCOMPARE(made->uuid, QStringLiteral("a-1"));
        QCOMPARE(made->created_at, 100);
        QVERIFY(made->updated_at > 100);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), row);
        // The form has no separator keys: the edited wedge keeps its calibration.
        auto *wedge = qobject_cast<KeyboardScannerDevice *>(made);
        QCOMPARE(wedge->gs1Keys().size(), 1);
        QCOMPARE(wedge->pressTimeout(), 70);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), 2);
        QCOMPARE(m_db->rows("SELECT name FROM scanner WHERE uuid = 'a-1'"), QStringList({"Новое имя"}));
        QCOMPARE(queued(), QStringList({"a-1 scanner"}));

        // The kind may change too.
        IScannerDevice *serial = upsert({{"uuid", "a-1"}, {"name", "Теперь COM"}, {"type", "com"}, {"port", kNoPort}});
        QVERIFY(serial);
        QCOMPARE(m_factory->at(row), serial);
        QCOMPARE(serial->type, QStringLiteral("com"));
        QVERIFY(!serial->data.contains("gs1"));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("failure");
        QTest::newRow("replace unknown uuid") << "upsert" << "zzz" << "keyboard" << "Устройство не найдено|";
        QTest::newRow("replace a deleted row") << "upsert" << "gone" << "keyboard" << "Устройство не найдено|";
        QTest::newRow("replace with unknown type") << "upsert" << "a-1" << "usb" << "Неизвестный тип устройства|";
        QTest::newRow("add unknown type") << "upsert" << "" << "Keyboard" << "Неизвестный тип устройства|";
        QTest::newRow("remove unknown uuid") << "remove" << "A-1" << "" << "Устройство не найдено|";
    }

    void refusedRequests()
    {
        QFETCH(QString, kind);
        QFETCH(QString, uuid);
        QFETCH(QString, type);
        QFETCH(QString, failure);
        QVERIFY(addRow("a-1", "keyboard", 7));
        QVERIFY(addRow("gone", "keyboard", 7));
        load();
        // Removed: its row stays, marked, until the next load.
        auto removal = m_factory->remove("gone");
        QVERIFY(TestSupport::waitFor(removal));
        QPointer<IScannerDevice> kept(m_factory->byUuid("a-1"));
        const QStringList before = m_db->rows("SELECT uuid || name || data FROM scanner ORDER BY uuid");
        const QStringList queuedBefore = queued();
        QSignalSpy changes(m_factory.get(), &QAbstractItemModel::dataChanged);
        if (kind == "upsert") {
            auto done = m_factory->upsert({{"uuid", uuid}, {"name", "X"}, {"type", type}});
            QVERIFY(TestSupport::waitFor(done));
            QCOMPARE(failureText(done), failure);
        } else {
            auto done = m_factory->remove(uuid);
            QVERIFY(TestSupport::waitFor(done));
            QCOMPARE(failureText(done), failure);
        }
        QVERIFY(kept);
        QCOMPARE(m_factory->rowCount(), 1);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(m_db->rows("SELECT uuid || name || data FROM scanner ORDER BY uuid"), before);
        QCOMPARE(queued(), queuedBefore);
    }

    void removesOnceAndPurgesAtTheNextLoad()
    {
        QVERIFY(addRow("a-1", "keyboard", 7));
        QVERIFY(addRow("b-2", "keyboard", 7));
        load();
        QPointer<IScannerDevice> device(m_factory->byUuid("a-1"));
        QSignalSpy removed(m_factory.get(), &QAbstractItemModel::rowsRemoved);
        auto first = m_factory->remove("a-1");
        QVERIFY(TestSupport::waitFor(first));
        QCOMPARE(failureText(first), QString());
        QCOMPARE(removed.size(), 1);
        QVERIFY(!device);
        QCOMPARE(uuids(), QStringList({"b-2"}));
        QVERIFY(m_db->scalar("SELECT deleted_at FROM scanner WHERE uuid = 'a-1'") > 0);
        QCOMPARE(queued(), QStringList({"a-1 scanner"}));
        QVERIFY(lastBody().value("deleted_at").toInteger() > 0);

        auto second = m_factory->remove("a-1");
        QVERIFY(TestSupport::waitFor(second));
        QCOMPARE(failureText(second), QStringLiteral("Устройство не найдено|"));
        QCOMPARE(queued().size(), 1);

        load();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner WHERE uuid = 'a-1'"), 0);
        QCOMPARE(uuids(), QStringList({"b-2"}));
    }

    // A calibrated wedge is stored again with its keys and its row reported changed.
    void aCalibratedWedgeIsStoredAgain()
    {
        QVERIFY(addRow("a-1", "keyboard", 7, R"({"press_timeout": "40"})"));
        load();
        auto *wedge = qobject_cast<KeyboardScannerDevice *>(m_factory->byUuid("a-1"));
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        wedge->startCalibrate();
        wedge->endCalibrate({KeyInput{Qt::Key_BracketRight, Qt::ControlModifier, QString()}});
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 0);
        const QJsonObject data =
            QJsonDocument::fromJson(m_db->rows("SELECT data FROM scanner WHERE uuid = 'a-1'").first().toUtf8()).object();
        QCOMPARE(data.value("gs1").toArray(), (QJsonArray{int(Qt::Key_BracketRight) | int(Qt::ControlModifier)}));
        QCOMPARE(data.value("press_timeout").toString(), QStringLiteral("40"));
        QCOMPARE(m_db->scalar("SELECT updated_at FROM scanner WHERE uuid = 'a-1'"), 100);
        QCOMPARE(queued(), QStringList({"a-1 scanner"}));
    }

    // Scans and errors of every listed scanner reach the registry's signals.
    void relaysScansAndErrors()
    {
        QVERIFY(addRow("a-1", "keyboard", 7));
        load();
        QSignalSpy scans(m_factory.get(), &ScanFactory::textScanned);
        QSignalSpy errors(m_factory.get(), &ScanFactory::error);
        typeBurst("123456");
        QTRY_COMPARE(scans.size(), 1);
        QCOMPARE(scans.first().first().toByteArray(), QByteArray("123456"));
        Q_EMIT m_factory->byUuid("a-1")->error("Ошибка чтения");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("\"Scan a-1\" произошла ошибка: Ошибка чтения"));
        m_factory->disconnectAll();
        QVERIFY(!m_factory->byUuid("a-1")->isConnected());
        QCOMPARE(m_factory->rowCount(), 1);
    }

    // A failing statement: nothing listed for an add (and its device no longer
    // scans), a removal leaves the device live, a replacement gives way to the
    // scanner the table still holds.
    void aFailingWriteLeavesNoDestroyedDevice()
    {
        QVERIFY(addRow("a-1", "keyboard", 7));
        load();
        QVERIFY(m_db->exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON scanner BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY(m_db->exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON scanner BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QSignalSpy scans(m_factory.get(), &ScanFactory::textScanned);

        auto added = m_factory->upsert({{"name", "Новый"}, {"type", "keyboard"}});
        QVERIFY(TestSupport::waitFor(added));
        QVERIFY(failureText(added).contains("disk full"));
        QCOMPARE(uuids(), QStringList({"a-1"}));
        typeBurst("111111");
        QTRY_COMPARE(scans.size(), 1);
        QTRY_COMPARE(scans.size(), 1);

        auto removal = m_factory->remove("a-1");
        QVERIFY(TestSupport::waitFor(removal));
        QVERIFY(failureText(removal).contains("disk full"));
        QCOMPARE(uuids(), QStringList({"a-1"}));
        QCOMPARE(m_factory->byUuid("a-1")->deleted_at, 0);

        auto replaced = m_factory->upsert({{"uuid", "a-1"}, {"name", "Замена"}, {"type", "keyboard"}});
        QVERIFY(TestSupport::waitFor(replaced));
        QVERIFY(failureText(replaced).contains("disk full"));
        QCOMPARE(uuids(), QStringList({"a-1"}));
        QCOMPARE(m_factory->at(0)->name, QStringLiteral("Scan a-1"));
        QCOMPARE(m_factory->at(0)->created_at, 100);
        QVERIFY(queued().isEmpty());
        QCOMPARE(m_db->rows("SELECT name FROM scanner"), QStringList({"Scan a-1"}));
    }
};

QTEST_MAIN(TestScanFactory)
#include "tst_scanfactory.moc"
