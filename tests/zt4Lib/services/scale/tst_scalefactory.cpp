#include "ScaleTestSupport.h"

#include "ScalePeer.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/scale/ScaleFactory.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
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

const QString kNoPort = QStringLiteral("/nonexistent/ttyZT0");

} // namespace

// The scale registry on the real migrated table, with real drivers: ports
// that do not exist and scales on pseudo-terminals.
class TestScaleFactory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ScaleFactory> m_factory;

    bool addRow(const QString &uuid, const QString &protocol, const QVariant &user, const QString &data,
                bool active = false)
    {
        return m_db->exec("INSERT INTO scale (uuid, terminal_user_id, protocol, is_active, is_auto_weight, name, data, "
                          "created_at, updated_at) VALUES (?, ?, ?, ?, 0, ?, ?, 100, 100)",
                          {uuid, user, protocol, active ? 1 : 0, "Весы " + uuid, data});
    }

    static QString portData(const QString &port)
    {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"port", port}, {"baud_rate", "9600"}, {"mode", "active"}}).toJson());
    }

    QStringList uuids() const
    {
        QStringList list;
        for (IScaleDevice *device : m_factory->devices())
            list << device->uuid;
        return list;
    }

    void load()
    {
        auto done = m_factory->update();
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), QString());
    }

    IScaleDevice *upsert(const QJsonObject &json)
    {
        auto done = m_factory->upsert(json);
        if (!TestSupport::waitFor(done) || !failureText(done).isEmpty())
            return nullptr;
        return done.result();
    }

    QStringList queued() const { return m_db->rows("SELECT entity_uuid || ' ' || name FROM sync"); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_factory = std::make_unique<ScaleFactory>(&m_env->syncModel);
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
        PtyPeer peer;
        QVERIFY(addRow("a-shared", "casm", QVariant(), portData(peer.portPath())));
        QVERIFY(addRow("b-mine", "massak", 7, portData(kNoPort), true));
        QVERIFY(addRow("c-other", "pos2m", 9, portData(kNoPort)));
        QVERIFY(addRow("d-case", "CASM", 7, portData(kNoPort)));
        QVERIFY(addRow("e-gone", "pos2m", 7, portData(kNoPort)));
        QVERIFY(addRow("f-broken", "pos2m", 7, "{oops", true));
        QVERIFY(m_db->exec("UPDATE scale SET deleted_at = 5 WHERE uuid = 'e-gone'"));
        QSignalSpy errors(m_factory.get(), &ScaleFactory::error);
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(uuids(), QStringList({"a-shared", "b-mine", "f-broken"}));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale WHERE uuid = 'e-gone'"), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale WHERE uuid = 'd-case'"), 1);
        // The scale on a pseudo-terminal opened; the others report.
        QVERIFY(m_factory->byUuid("a-shared")->isConnected());
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).first().toString(), "К \"Весы b-mine\" не удалось подключиться");
        QVERIFY(m_factory->byUuid("f-broken")->data.isEmpty());
        QCOMPARE(m_factory->activeScale()->uuid, "b-mine");

        Q_EMIT m_factory->byUuid("a-shared")->error("Ошибка чтения");
        QCOMPARE(errors.last().first().toString(), "\"Весы a-shared\" произошла ошибка: Ошибка чтения");

        QCOMPARE(m_factory->data(m_factory->index(1), ScaleFactory::ProtocolRole).toString(), "massak");
        QCOMPARE(m_factory->data(m_factory->index(0), ScaleFactory::UuidRole).toString(), "a-shared");
        QCOMPARE(m_factory->data(m_factory->index(2), ScaleFactory::NameRole).toString(), "Весы f-broken");
        QVERIFY(!m_factory->data(m_factory->index(0), Qt::UserRole + 4).isValid());
        QCOMPARE(m_factory->roleNames(),
                 (QHash<int, QByteArray>{{Qt::UserRole + 1, "uuid"}, {Qt::UserRole + 2, "name"},
                                         {Qt::UserRole + 3, "protocol"}}));
        QVERIFY(!m_factory->byUuid("A-SHARED"));
        QCOMPARE(m_factory->indexOf("A-SHARED"), -1);
        QCOMPARE(m_factory->indexOf("f-broken"), 2);

        // A reload replaces every driver; the old ones let their ports go first.
        QPointer<IScaleDevice> old(m_factory->byUuid("a-shared"));
        load();
        QVERIFY(!old);
        QVERIFY(m_factory->byUuid("a-shared")->isConnected());
    }

    void emptyTableStillResets()
    {
        QVERIFY(addRow("gone", "casm", 7, "{}"));
        QVERIFY(m_db->exec("UPDATE scale SET deleted_at = 5"));
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(m_factory->rowCount(), 0);
        QVERIFY(!m_factory->activeScale());
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale"), 0);
    }

    void addsAScaleAndQueuesIt()
    {
        PtyPeer peer;
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        IScaleDevice *device = upsert({{"uuid", ""}, {"name", "Бар"}, {"protocol", "pos2m"}, {"is_active", true},
                                       {"is_auto_weight", true}, {"port", peer.portPath()}, {"baud_rate", "9600"}});
        QVERIFY(device);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(m_factory->at(0), device);
        QCOMPARE(device->uuid.size(), 36);
        QVERIFY(!device->uuid.contains('{'));
        QCOMPARE(device->terminal_user_id, 7);
        QCOMPARE(device->created_at, device->updated_at);
        QVERIFY(device->is_active && device->is_auto_weight);
        QCOMPARE(device->data, QJsonObject({{"port", peer.portPath()}, {"baud_rate", "9600"}}));
        QVERIFY(device->isConnected());
        QCOMPARE(m_db->rows("SELECT name || ' ' || protocol || ' ' || terminal_user_id || ' ' || is_active FROM scale"),
                 QStringList{"Бар pos2m 7 1"});
        QCOMPARE(queued(), QStringList{device->uuid + " scale"});
        const QJsonObject body = QJsonDocument::fromJson(m_db->rows("SELECT body FROM sync").value(0).toUtf8()).object();
        QCOMPARE(body, device->toJson());

        // A scale added on a port that does not open is reported at once.
        QSignalSpy errors(m_factory.get(), &ScaleFactory::error);
        IScaleDevice *unplugged = upsert({{"name", "Склад"}, {"protocol", "massak"}, {"port", kNoPort}});
        QVERIFY(unplugged);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), "К \"Склад\" не удалось подключиться");
        Q_EMIT unplugged->error("Нет прав");
        QCOMPARE(errors.last().first().toString(), "\"Склад\" произошла ошибка: Нет прав");
    }

    void refusesUnknownProtocolsAndUuids_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QString>("failure");
        QTest::newRow("new, unknown protocol") << QJsonObject{{"protocol", "CASM"}, {"name", "X"}}
                                               << "Неизвестный тип устройства|";
        QTest::newRow("new, no protocol") << QJsonObject{{"name", "X"}} << "Неизвестный тип устройства|";
        QTest::newRow("replace, unknown protocol") << QJsonObject{{"uuid", "a"}, {"protocol", "scale"}}
                                                   << "Неизвестный тип устройства|";
        QTest::newRow("replace, unknown uuid") << QJsonObject{{"uuid", "zzz"}, {"protocol", "casm"}}
                                               << "Устройство не найдено|";
        QTest::newRow("replace, deleted row") << QJsonObject{{"uuid", "gone"}, {"protocol", "casm"}}
                                              << "Устройство не найдено|";
    }
    void refusesUnknownProtocolsAndUuids()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QString, failure);
        QVERIFY(addRow("a", "casm", 7, portData(kNoPort)));
        load();
        QVERIFY(addRow("gone", "casm", 7, "{}"));
        QVERIFY(m_db->exec("UPDATE scale SET deleted_at = 5 WHERE uuid = 'gone'"));
        QPointer<IScaleDevice> kept(m_factory->at(0));
        auto done = m_factory->upsert(settings);
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), failure);
        QVERIFY(kept);
        QCOMPARE(uuids(), QStringList{"a"});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale"), 2);
        QVERIFY(queued().isEmpty());
    }

    // The old driver frees its port before the new one opens it; the row
    // keeps its place, uuid and creation time.
    void replacesInPlace()
    {
        PtyPeer peer;
        QVERIFY(addRow("a", "casm", 7, portData(peer.portPath()), true));
        QVERIFY(addRow("b", "pos2m", 7, portData(kNoPort)));
        load();
        QPointer<IScaleDevice> old(m_factory->at(0));
        QVERIFY(old->isConnected());
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_factory.get(), &QAbstractItemModel::rowsRemoved);
        auto done = m_factory->upsert({{"uuid", "a"}, {"name", "Новые"}, {"protocol", "massak"}, {"is_active", true},
                                       {"port", peer.portPath()}, {"baud_rate", "4800"}});
        // In place at once: the list never holds the destroyed driver.
        QVERIFY(!old);
        QCOMPARE(m_factory->at(0)->protocol, "massak");
        QVERIFY(m_factory->at(0)->isConnected());
        QCOMPARE(peer.baudRate(), 4800);
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), QString());
        QCOMPARE(done.result(), m_factory->at(0));
        QCOMPARE(uuids(), QStringList({"a", "b"}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        IScaleDevice *device = m_factory->at(0);
        QCOMPARE(device->created_at, 100);
        QVERIFY(device->updated_at > 100);
        QCOMPARE(m_db->rows("SELECT name || ' ' || protocol || ' ' || created_at FROM scale WHERE uuid = 'a'"),
                 QStringList{"Новые massak 100"});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale"), 2);
        QCOMPARE(queued(), QStringList{"a scale"});

        // Saved again, as the settings page does after an edit.
        QVERIFY(upsert({{"uuid", "a"}, {"name", "Новые"}, {"protocol", "massak"}, {"port", peer.portPath()},
                        {"baud_rate", "9600"}}));
        QCOMPARE(queued(), QStringList({"a scale", "a scale"}));
        QCOMPARE(m_factory->rowCount(), 2);
    }

    void removesTwice()
    {
        QVERIFY(addRow("a", "casm", 7, portData(kNoPort)));
        QVERIFY(addRow("b", "pos2m", 7, portData(kNoPort)));
        load();
        QPointer<IScaleDevice> a(m_factory->at(0));
        auto removed = m_factory->remove("a");
        QVERIFY(TestSupport::waitFor(removed));
        QCOMPARE(failureText(removed), QString());
        QVERIFY(!a);
        QCOMPARE(uuids(), QStringList{"b"});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale WHERE uuid = 'a' AND deleted_at > 0"), 1);
        QCOMPARE(queued(), QStringList{"a scale"});
        const QJsonObject body = QJsonDocument::fromJson(m_db->rows("SELECT body FROM sync").value(0).toUtf8()).object();
        QVERIFY(body.value("deleted_at").toInteger() > 0);
        auto again = m_factory->remove("a");
        QVERIFY(TestSupport::waitFor(again));
        QCOMPARE(failureText(again), "Устройство не найдено|");
        load();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scale WHERE uuid = 'a'"), 0);
    }

    // A scale whose row cannot be written is never listed and lets its port
    // go; a replacement that cannot be written keeps its place.
    void failingWrite()
    {
        PtyPeer peer;
        QVERIFY(addRow("a", "casm", 7, portData(kNoPort)));
        load();
        QVERIFY(m_db->exec("DROP TABLE scale"));
        auto added = m_factory->upsert({{"name", "Новые"}, {"protocol", "pos2m"}, {"port", peer.portPath()},
                                        {"baud_rate", "9600"}});
        QVERIFY(NativeSerialPort::instance()->isOpen(peer.portPath()));
        QVERIFY(TestSupport::waitFor(added));
        QVERIFY(!failureText(added).isEmpty());
        QCOMPARE(uuids(), QStringList{"a"});
        QVERIFY(!NativeSerialPort::instance()->isOpen(peer.portPath()));

        auto replaced = m_factory->upsert({{"uuid", "a"}, {"name", "Б"}, {"protocol", "pos2m"}, {"port", kNoPort}});
        QVERIFY(TestSupport::waitFor(replaced));
        QVERIFY(!failureText(replaced).isEmpty());
        QCOMPARE(uuids(), QStringList{"a"});
        QCOMPARE(m_factory->at(0)->protocol, "pos2m");

        auto removed = m_factory->remove("a");
        QVERIFY(TestSupport::waitFor(removed));
        QVERIFY(!failureText(removed).isEmpty());
        QCOMPARE(m_factory->rowCount(), 1);
        QVERIFY(queued().isEmpty());

        auto reload = m_factory->update();
        QVERIFY(TestSupport::waitFor(reload));
        QVERIFY(!failureText(reload).isEmpty());
        QCOMPARE(m_factory->rowCount(), 1);
    }
};

QTEST_MAIN(TestScaleFactory)
#include "tst_scalefactory.moc"
