#include "core/exceptions/TextException.h"
#include "models/LegalEntityModel.h"
#include "models/SyncModel.h"
#include "records/SyncEntity.h"
#include "repositories/DeviceRepo.h"
#include "services/acquiring/entities/AcquiringFactory.h"
#include "services/device/DeviceRows.h"
#include "services/kkt/base/Factory.h"
#include "services/printing/PrintFactory.h"
#include "services/scanner/ScanFactory.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using TestSupport::MigratedPointDatabase;
using TestSupport::ScriptedAcquiringDevice;

namespace {

const int kTerminalUser = 7;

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

// One registry of the terminal, seen through what every registry offers: its
// table, a type word it makes, loading, removal, look-up, and the signal by
// which one of its devices asks for its changed state to be stored.
struct Registry
{
    QString table;
    QString type;
    QJsonObject data;
    std::shared_ptr<QObject> owner;
    std::function<QFuture<void>()> update;
    std::function<QFuture<void>(const QString &)> remove;
    std::function<QObject *(const QString &)> byUuid;
    std::function<void(QObject *)> reportChange;
};

template <typename Factory, typename Device>
Registry registryOf(std::shared_ptr<Factory> factory, const QString &type, const QJsonObject &data,
                    std::function<void(Device *)> reportChange)
{
    factory->setTerminalUserId(kTerminalUser);
    Registry registry;
    registry.table = Device::staticTableName;
    registry.type = type;
    registry.data = data;
    registry.owner = factory;
    registry.update = [factory] { return factory->update(); };
    registry.remove = [factory](const QString &uuid) { return factory->remove(uuid); };
    registry.byUuid = [factory](const QString &uuid) -> QObject * { return factory->byUuid(uuid); };
    registry.reportChange = [reportChange](QObject *device) { reportChange(qobject_cast<Device *>(device)); };
    return registry;
}

// A device's row as a registry writes it: the columns every device table has.
class PlainDeviceRow : public SyncEntity
{
public:
    PlainDeviceRow(const QString &table, const QString &rowUuid, const QString &name, qint64 deletedAt)
        : m_table(table), m_name(name), m_deletedAt(deletedAt)
    {
        uuid = rowUuid;
    }
    QString tableName() const override { return m_table; }
    void fromRow(const QSqlQuery &) override {}
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override { return {"uuid", "name", "data", "created_at", "updated_at", "deleted_at"}; }
    QVariantList toRow() const override { return {uuid, m_name, "{}", 100, 200, rowValue(m_deletedAt)}; }
    QJsonObject toJson() const override
    {
        return {{"uuid", uuid}, {"name", m_name}, {"created_at", 100}, {"updated_at", 200}, {"deleted_at", jsonValue(m_deletedAt)}};
    }
    void fromJson(const QJsonObject &) override {}

private:
    QString m_table;
    QString m_name;
    qint64 m_deletedAt = 0;
};

} // namespace

// What the device registries do alike because they share one base, shown on
// the registries that write a device's changed state back to its row.
class TestDeviceRegistry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<LegalEntityModel> m_legal;
    std::unique_ptr<SyncModel> m_sync;

    Registry make(const QString &kind)
    {
        if (kind == "fiscal register")
            return registryOf<Kkt::Factory, Kkt::IDevice>(
                std::make_shared<Kkt::Factory>(m_legal.get(), m_sync.get()), "atol", {{"is_mock", true}},
                [](Kkt::IDevice *device) { Q_EMIT device->changed(true); });
        if (kind == "printer")
            return registryOf<Printing::PrintFactory, Printing::IPrinterDevice>(
                std::make_shared<Printing::PrintFactory>(m_sync.get(), nullptr), "kkt", {{"for_predcheck", true}},
                [](Printing::IPrinterDevice *device) { Q_EMIT device->changed(true); });
        if (kind == "scanner")
            return registryOf<ScanFactory, IScannerDevice>(std::make_shared<ScanFactory>(m_sync.get()), "keyboard", {},
                                                           [](IScannerDevice *device) { Q_EMIT device->changed(); });
        auto acquiring = std::make_shared<AcquiringFactory>(m_sync.get());
        acquiring->setMaker([](const QString &, const QJsonObject &json) -> IAcquiringDevice * {
            return new ScriptedAcquiringDevice(json);
        });
        return registryOf<AcquiringFactory, IAcquiringDevice>(acquiring, "sber", {},
                                                              [](IAcquiringDevice *device) { Q_EMIT device->changed(true); });
    }

    bool addRow(const Registry &registry, const QString &uuid)
    {
        return m_db->exec(QStringLiteral("INSERT INTO %1 (uuid, terminal_user_id, type, name, data, created_at, updated_at) "
                                         "VALUES (?, ?, ?, ?, ?, 100, 100)")
                              .arg(registry.table),
                          {uuid, kTerminalUser, registry.type, "Устройство " + uuid,
                           QString::fromUtf8(QJsonDocument(registry.data).toJson())});
    }

    // The kinds whose devices ask for their changed state to be stored.
    static void reportingKinds()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"fiscal register", "printer", "scanner", "card terminal"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // The registry reads its rows and its devices settle.
    bool loads(const Registry &registry) const
    {
        auto loaded = registry.update();
        return TestSupport::waitFor(loaded) && failureText(loaded).isEmpty() && TestSupport::settlePoolWork();
    }

    qlonglong queuedFor(const QString &uuid) const
    {
        return m_db->scalar("SELECT COUNT(*) FROM sync WHERE entity_uuid = ?", {uuid});
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_legal = std::make_unique<LegalEntityModel>();
        m_sync = std::make_unique<SyncModel>(nullptr);
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_sync.reset();
        m_legal.reset();
        m_db.reset();
    }

    // A removal the database refuses leaves the device live and unmarked: its
    // next stored change keeps its row live, and a reload still lists it.
    void aRefusedRemovalLeavesTheDeviceLive_data()
    {
        reportingKinds();
    }
    void aRefusedRemovalLeavesTheDeviceLive()
    {
        QFETCH(QString, kind);
        Registry registry = make(kind);
        QVERIFY(addRow(registry, "a"));
        QVERIFY(loads(registry));

        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               .arg(registry.table)));
        auto removal = registry.remove("a");
        QVERIFY(TestSupport::waitFor(removal));
        QVERIFY(failureText(removal).contains("disk full"));
        QPointer<QObject> device(registry.byUuid("a"));
        QVERIFY(device);
        QVERIFY(m_db->exec("DROP TRIGGER refuse_update"));

        const qlonglong before = queuedFor("a");
        registry.reportChange(device.data());
        QTRY_VERIFY_WITH_TIMEOUT(queuedFor("a") > before, 30000);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_db->rows(QStringLiteral("SELECT deleted_at IS NULL FROM %1 WHERE uuid = 'a'").arg(registry.table)),
                 QStringList{"1"});
        const QJsonObject body = QJsonDocument::fromJson(
                                     m_db->rows("SELECT body FROM sync WHERE entity_uuid = 'a' ORDER BY rowid DESC LIMIT 1")
                                         .value(0)
                                         .toUtf8())
                                     .object();
        QVERIFY2(body.value("deleted_at").toInteger() == 0, qPrintable(QJsonDocument(body).toJson()));

        auto reloaded = registry.update();
        QVERIFY(TestSupport::waitFor(reloaded));
        QCOMPARE(failureText(reloaded), QString());
        QVERIFY(registry.byUuid("a"));
    }

    // A device that reports a changed state while its removal is written (its
    // row already removed, the registry not yet told) leaves the row removed:
    // nothing more is queued for the back office, and no reload lists it.
    void aChangeReportedDuringRemovalKeepsTheRowRemoved_data()
    {
        reportingKinds();
    }
    void aChangeReportedDuringRemovalKeepsTheRowRemoved()
    {
        QFETCH(QString, kind);
        Registry registry = make(kind);
        QVERIFY(addRow(registry, "a"));
        QVERIFY(loads(registry));
        QPointer<QObject> device(registry.byUuid("a"));
        QVERIFY(device);

        const QString removedRow = QStringLiteral("SELECT count(*) FROM %1 WHERE uuid = 'a' AND deleted_at IS NOT NULL")
                                       .arg(registry.table);
        auto removal = registry.remove("a");
        // The removal is committed on the pool; its answer waits for this thread's event loop.
        QElapsedTimer waited;
        waited.start();
        while (m_db->scalar(removedRow) != 1 && waited.elapsed() < 30000)
            QThread::msleep(5);
        QCOMPARE(m_db->scalar(removedRow), 1);
        QCOMPARE(queuedFor("a"), 1);
        QVERIFY(device && registry.byUuid("a") == device.data());

        registry.reportChange(device.data());
        QVERIFY(TestSupport::waitFor(removal, 30000));
        QCOMPARE(failureText(removal), QString());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_db->scalar(removedRow), 1);
        QCOMPARE(queuedFor("a"), 1);
        const QJsonObject body =
            QJsonDocument::fromJson(m_db->rows("SELECT body FROM sync WHERE entity_uuid = 'a'").value(0).toUtf8()).object();
        QVERIFY2(body.value("deleted_at").toInteger() > 0, qPrintable(QJsonDocument(body).toJson()));
        QVERIFY(!registry.byUuid("a"));

        auto reloaded = registry.update();
        QVERIFY(TestSupport::waitFor(reloaded));
        QCOMPARE(failureText(reloaded), QString());
        QVERIFY(!registry.byUuid("a"));
    }

    // Every device table alike: a row written as removed takes no later write
    // of a live copy (an edit's insert, a state's update), and an update that
    // finds no row (purged) queues nothing; neither reaches the queue.
    void aRemovedRowTakesNoLaterWrite_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("insert");
        for (const QString &table : DeviceRepo::tables()) {
            QTest::addRow("%s, removed, updated", qPrintable(table)) << table << true << false;
            QTest::addRow("%s, removed, inserted", qPrintable(table)) << table << true << true;
            QTest::addRow("%s, purged, updated", qPrintable(table)) << table << false << false;
        }
    }
    void aRemovedRowTakesNoLaterWrite()
    {
        QFETCH(QString, table);
        QFETCH(bool, stored);
        QFETCH(bool, insert);
        if (stored) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO %1 (uuid, name, data, created_at, updated_at, deleted_at) "
                                              "VALUES ('r', 'Снят', '{}', 100, 150, 150)")
                                   .arg(table)));
        }
        auto written = DeviceRows::store(PlainDeviceRow(table, "r", "Живой", 0), m_sync.get(), insert);
        QVERIFY(TestSupport::waitFor(written, 30000));
        QCOMPARE(failureText(written), QString());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_db->rows(QStringLiteral("SELECT name || '/' || deleted_at FROM %1 WHERE uuid = 'r'").arg(table)),
                 stored ? QStringList{"Снят/150"} : QStringList());
        QCOMPARE(queuedFor("r"), 0);

        // The removal itself of a live row is written and queued.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1").arg(table)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO %1 (uuid, name, data, created_at, updated_at) "
                                          "VALUES ('r', 'Живой', '{}', 100, 150)")
                               .arg(table)));
        auto removed = DeviceRows::store(PlainDeviceRow(table, "r", "Живой", 300), m_sync.get(), false);
        QVERIFY(TestSupport::waitFor(removed, 30000));
        QCOMPARE(failureText(removed), QString());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_db->rows(QStringLiteral("SELECT deleted_at FROM %1 WHERE uuid = 'r'").arg(table)), QStringList{"300"});
        QCOMPARE(queuedFor("r"), 1);
    }

    // A device an operation still holds when an edit replaces it finishes its
    // operation, but a change it reports then is no longer stored: the row
    // belongs to the device that replaced it.
    void aDroppedHeldDeviceStoresNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fiscal register") << "fiscal register";
        QTest::newRow("card terminal") << "card terminal";
    }
    void aDroppedHeldDeviceStoresNothing()
    {
        QFETCH(QString, kind);
        Registry registry = make(kind);
        QVERIFY(addRow(registry, "a"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE %1 SET legal_entity_id = 5").arg(registry.table)));
        QVERIFY(m_db->exec("UPDATE acquiring SET payment_type_id = 3"));
        auto loaded = registry.update();
        QVERIFY(TestSupport::waitFor(loaded));
        QCOMPARE(failureText(loaded), QString());
        QVERIFY(TestSupport::settlePoolWork());

        QPointer<QObject> old(registry.byUuid("a"));
        QVERIFY(old);
        QJsonObject edit = registry.data;
        edit.insert("uuid", "a");
        edit.insert("type", registry.type);
        edit.insert("name", "Новое имя");
        edit.insert("legal_entity_id", 5);
        edit.insert("payment_type_id", 3);
        std::function<void()> release;
        QString edited;
        if (kind == "fiscal register") {
            auto *factory = static_cast<Kkt::Factory *>(registry.owner.get());
            auto held = std::make_shared<Kkt::HeldDevice>(factory->holdByUuid("a"));
            QCOMPARE(static_cast<QObject *>(held->get()), old.data());
            release = [held] { *held = Kkt::HeldDevice(); };
            auto done = factory->upsert(edit);
            QVERIFY(TestSupport::waitFor(done));
            edited = failureText(done);
        } else {
            auto *factory = static_cast<AcquiringFactory *>(registry.owner.get());
            auto held = std::make_shared<HeldAcquiringDevice>(factory->holdByPaymentTypeAndLegalEntityId(3, 5));
            QCOMPARE(static_cast<QObject *>(held->get()), old.data());
            release = [held] { *held = HeldAcquiringDevice(); };
            auto done = factory->upsert(edit);
            QVERIFY(TestSupport::waitFor(done));
            edited = failureText(done);
        }
        QCOMPARE(edited, QString());
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY2(old, "a held device was deleted");
        QVERIFY(registry.byUuid("a") != old.data());
        const qlonglong queued = queuedFor("a");

        auto *model = qobject_cast<QAbstractItemModel *>(registry.owner.get());
        QSignalSpy rowChanges(model, &QAbstractItemModel::dataChanged);
        registry.reportChange(old.data());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(rowChanges.size(), 0);
        QCOMPARE(queuedFor("a"), queued);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT name FROM %1 WHERE uuid = 'a'").arg(registry.table)),
                 QStringList{"Новое имя"});

        release();
        QTRY_VERIFY(!old);
    }
};

QTEST_MAIN(TestDeviceRegistry)
#include "tst_deviceregistry.moc"
