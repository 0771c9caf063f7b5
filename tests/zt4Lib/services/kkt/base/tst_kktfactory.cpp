#include "core/exceptions/TextException.h"
#include "models/LegalEntityModel.h"
#include "models/SyncModel.h"
#include "services/kkt/atol/AtolKktDevice.h"
#include "services/kkt/base/Factory.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedKktDevice.h"

#include <QSignalSpy>
#include <QTest>

using Kkt::Factory;
using Kkt::HeldDevice;
using Kkt::IDevice;
using TestSupport::MigratedPointDatabase;

namespace {

const int kTerminalUser = 7;

QSharedPointer<Kkt::ITask> customTask()
{
    return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QString(), QJsonObject{{"type", "custom"}}));
}

// Runs the deletions the GUI thread's loop would run.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject mockSettings(const QString &name, int legalEntity)
{
    return {{"type", "atol"}, {"is_mock", true}, {"name", name}, {"legal_entity_id", legalEntity}, {"Port", 1}};
}

} // namespace

// The registry over a real migrated `kkt` table and change queue.
class TestKktFactory : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<LegalEntityModel> m_legal;
    std::unique_ptr<SyncModel> m_sync;
    std::unique_ptr<Factory> m_factory;

    bool addRow(const QString &uuid, const QVariant &user, const QString &type, const QJsonObject &data,
                const QVariant &deletedAt = QVariant(), int legalEntity = 0)
    {
        return m_db->exec(QStringLiteral("INSERT INTO kkt (uuid, terminal_user_id, type, name, data, legal_entity_id, "
                                         "created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, 1, 2, ?)"),
                          {uuid, user, type, uuid, QString::fromUtf8(QJsonDocument(data).toJson()),
                           legalEntity ? QVariant(legalEntity) : QVariant(), deletedAt});
    }

    // Waits without failing here; the result (or its failure) is checked by the caller.
    template <typename T>
    static T waitFor(QFuture<T> future)
    {
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
            qWarning("the future did not finish");
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            return future.result();
    }

    static QString failureOf(QFuture<IDevice *> future)
    {
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
            return QStringLiteral("unfinished");
        try {
            future.waitForFinished();
        } catch (const TextException &e) {
            return e.message() + QLatin1Char('|') + e.description();
        }
        return QString();
    }

    QStringList uuids() const
    {
        QStringList list;
        for (IDevice *device : m_factory->getList())
            list << device->uuid;
        return list;
    }

    // The bodies queued for the back office for one register, oldest first.
    QList<QJsonObject> synced(const QString &uuid) const
    {
        QList<QJsonObject> bodies;
        const QStringList rows =
            m_db->rows(QStringLiteral("SELECT body FROM sync WHERE entity_uuid = '%1' AND name = 'kkt' ORDER BY rowid").arg(uuid));
        for (const QString &row : rows)
            bodies << QJsonDocument::fromJson(row.toUtf8()).object();
        return bodies;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_legal = std::make_unique<LegalEntityModel>();
        m_sync = std::make_unique<SyncModel>(nullptr);
        m_factory = std::make_unique<Factory>(m_legal.get(), m_sync.get());
        m_factory->setTerminalUserId(kTerminalUser);
    }
    void cleanup()
    {
        m_factory.reset();
        m_sync.reset();
        m_legal.reset();
        m_db.reset();
    }

    // A reload purges every soft-deleted row, then builds a register for this
    // terminal's rows and the shared ones, of the types it knows.
    void reload()
    {
        const QJsonObject mock{{"is_mock", true}};
        QVERIFY(addRow("own", kTerminalUser, "atol", mock));
        QVERIFY(addRow("shared", QVariant(), "kassatka", mock));
        QVERIFY(addRow("other-user", 8, "atol", mock));
        QVERIFY(addRow("own-deleted", kTerminalUser, "atol", mock, 100));
        QVERIFY(addRow("other-deleted", 8, "atol", mock, 100));
        QVERIFY(addRow("upper-case", kTerminalUser, "ATOL", mock));
        QVERIFY(addRow("no-type", kTerminalUser, "", mock));
        QVERIFY(addRow("bad-data", kTerminalUser, "atol", {}));
        QVERIFY(m_db->exec("UPDATE kkt SET data = 'not json' WHERE uuid = 'bad-data'"));

        QSignalSpy reset(m_factory.get(), &QAbstractItemModel::modelReset);
        waitFor(m_factory->update());
        QCOMPARE(reset.size(), 1);
        QStringList loaded = uuids();
        loaded.sort();
        QCOMPARE(loaded, (QStringList{"bad-data", "own", "shared"}));
        QVERIFY(qobject_cast<Mock::KktDevice *>(m_factory->byUuid("own")));
        // is_mock matters for ATOL only.
        QVERIFY(qobject_cast<Kassatka::KktDevice *>(m_factory->byUuid("shared")));
        QVERIFY(qobject_cast<Atol::KktDevice *>(m_factory->byUuid("bad-data")));
        QVERIFY(m_factory->byUuid("bad-data")->data.isEmpty());
        QCOMPARE(m_db->rows("SELECT uuid FROM kkt ORDER BY uuid"),
                 (QStringList{"bad-data", "no-type", "other-user", "own", "shared", "upper-case"}));

        // A second reload drops the old objects and builds new ones.
        QPointer<IDevice> before(m_factory->byUuid("own"));
        waitFor(m_factory->update());
        QVERIFY(m_factory->byUuid("own") != nullptr);
        QTRY_VERIFY(!before);
    }

    void lookups()
    {
        QVERIFY(addRow("a", kTerminalUser, "atol", {{"is_mock", true}}, QVariant(), 5));
        QVERIFY(addRow("b", kTerminalUser, "atol", {{"is_mock", true}}, QVariant(), 0));
        QVERIFY(addRow("c", kTerminalUser, "atol", {{"is_mock", true}}, QVariant(), 5));
        waitFor(m_factory->update());
        QCOMPARE(m_factory->size(), 3);
        QCOMPARE(m_factory->rowCount(m_factory->index(0)), 3);
        QVERIFY(!m_factory->kkt(-1));
        QVERIFY(!m_factory->kkt(3));
        QVERIFY(!m_factory->byUuid("A"));
        // The first in list order serves a legal entity, 0 included.
        IDevice *first5 = m_factory->kktByLegalEntity(5);
        QVERIFY(first5);
        QCOMPARE(m_factory->indexOf(first5), qMin(m_factory->indexOf("a"), m_factory->indexOf("c")));
        QCOMPARE(m_factory->kktByLegalEntity(0)->uuid, QStringLiteral("b"));
        QVERIFY(!m_factory->kktByLegalEntity(6));
        QCOMPARE(m_factory->indexOf(static_cast<IDevice *>(nullptr)), -1);
        QCOMPARE(m_factory->indexOf(QStringLiteral("zzz")), -1);
    }

    // Add writes the row and queues it for the back office before the list
    // gains its row at the end; replace keeps uuid, creation time and row;
    // remove soft-deletes, queues, and drops the row; the next reload purges it.
    void addReplaceRemove()
    {
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        QFuture<IDevice *> adding = m_factory->upsert(mockSettings("Бар", 5));
        QCOMPARE(m_factory->size(), 0);
        IDevice *added = waitFor(adding);
        QVERIFY(added);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(m_factory->kkt(0), added);
        const QString uuid = added->uuid;
        QVERIFY(!uuid.isEmpty() && !uuid.startsWith('{'));
        QCOMPARE(added->created_at, added->updated_at);
        QCOMPARE(added->terminal_user_id, kTerminalUser);
        QCOMPARE(added->data, (QJsonObject{{"is_mock", true}, {"Port", 1}}));
        QCOMPARE(m_db->scalar("SELECT terminal_user_id FROM kkt WHERE uuid = ?", {uuid}), kTerminalUser);
        QCOMPARE(m_db->scalar("SELECT legal_entity_id FROM kkt WHERE uuid = ?", {uuid}), 5);
        QVERIFY(!synced(uuid).isEmpty());
        QCOMPARE(synced(uuid).first().value("name").toString(), QStringLiteral("Бар"));

        m_factory->upsert(mockSettings("Зал", 0));
        QTRY_COMPARE(m_factory->size(), 2);
        QTRY_VERIFY(m_db->has("kkt", "name", QStringLiteral("Зал")));
        QVERIFY(m_db->scalar("SELECT COUNT(*) FROM kkt WHERE name = 'Зал' AND legal_entity_id IS NULL") == 1);

        const qint64 createdAt = added->created_at;
        QJsonObject changed = mockSettings("Бар 2", 5);
        changed.insert("uuid", uuid);
        QSignalSpy dataChanged(m_factory.get(), &QAbstractItemModel::dataChanged);
        // A later second, so the change's stamp differs from the creation's.
        QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > createdAt);
        IDevice *replaced = waitFor(m_factory->upsert(changed));
        QVERIFY(replaced);
        QCOMPARE(replaced->uuid, uuid);
        QCOMPARE(replaced->created_at, createdAt);
        QVERIFY(replaced->updated_at > replaced->created_at);
        QCOMPARE(m_factory->indexOf(replaced), 0);
        QCOMPARE(m_factory->size(), 2);
        QVERIFY(!dataChanged.isEmpty());
        QCOMPARE(m_db->rows(QStringLiteral("SELECT name FROM kkt WHERE uuid = '%1'").arg(uuid)), QStringList{"Бар 2"});
        QCOMPARE(synced(uuid).last().value("name").toString(), QStringLiteral("Бар 2"));

        QSignalSpy removed(m_factory.get(), &QAbstractItemModel::rowsRemoved);
        waitFor(m_factory->remove(uuid));
        QCOMPARE(removed.size(), 1);
        QVERIFY(!m_factory->byUuid(uuid));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM kkt WHERE uuid = ? AND deleted_at IS NOT NULL AND deleted_at = updated_at",
                              {uuid}),
                 1);
        QVERIFY(synced(uuid).last().value("deleted_at").toInteger() > 0);
        waitFor(m_factory->update());
        QVERIFY(!m_db->has("kkt", "uuid", uuid));
        QCOMPARE(m_factory->size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QString>("failure");
        QTest::newRow("unknown type") << QJsonObject{{"type", "ATOL"}, {"name", "x"}} << "Неизвестный тип устройства|";
        QTest::newRow("no type") << QJsonObject{{"name", "x"}} << "Неизвестный тип устройства|";
        QTest::newRow("unknown uuid") << QJsonObject{{"type", "atol"}, {"is_mock", true}, {"uuid", "nope"}}
                                      << "Устройство не найдено|";
        QTest::newRow("known uuid, unknown type") << QJsonObject{{"type", "evotor"}, {"uuid", "kept"}}
                                                  << "Неизвестный тип устройства|";
    }
    void refusals()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QString, failure);
        QVERIFY(addRow("kept", kTerminalUser, "atol", {{"is_mock", true}}));
        waitFor(m_factory->update());
        QPointer<IDevice> kept(m_factory->byUuid("kept"));
        QCOMPARE(failureOf(m_factory->upsert(settings)), failure);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM kkt"), 1);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM sync"), 0);
        // A deletion the refusal asked for would be carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QCOMPARE(m_factory->byUuid("kept"), kept.data());
    }

    void removeUnknown()
    {
        QFuture<void> removing = m_factory->remove("nope");
        QVERIFY(removing.isFinished());
        try {
            removing.waitForFinished();
            QFAIL("no failure");
        } catch (const TextException &e) {
            QCOMPARE(e.message(), QStringLiteral("Устройство не найдено"));
        }
    }

    // Only an ATOL register on TCP/IP without a kept connection is shared:
    // its row has no terminal user, so every terminal loads it. One that
    // cannot be reached reports its failed scan once, by name.
    void sharedRegisterAndFailedScan()
    {
        QSignalSpy errors(m_factory.get(), &Factory::error);
        IDevice *shared = waitFor(m_factory->upsert(
            {{"type", "atol"}, {"name", "Общая"}, {"Port", 2}, {"const_connection", false}, {"legal_entity_id", 3}}));
        QVERIFY(shared->isShared());
        QCOMPARE(shared->terminal_user_id, 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM kkt WHERE terminal_user_id IS NULL"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 30000);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Не удалось установить соединение с ККТ Общая и прочитать настройки"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Проверьте соединение"));
        QTRY_COMPARE(errors.size(), 1);
    }

    // A register found by a pool thread stays alive, however the list drops
    // it, until the last hold on it goes; a task queued through a hold on a
    // dropped register is answered -3, never run.
    void heldRegisterOutlivesItsDrop_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::newRow("reload") << "reload";
        QTest::newRow("replace") << "replace";
        QTest::newRow("remove") << "remove";
    }
    void heldRegisterOutlivesItsDrop()
    {
        QFETCH(QString, drop);
        QVERIFY(addRow("a", kTerminalUser, "atol", {{"is_mock", true}}, QVariant(), 5));
        waitFor(m_factory->update());
        QPointer<IDevice> found(m_factory->byUuid("a"));
        QVERIFY(found);

        HeldDevice byUuid = m_factory->holdByUuid("a");
        HeldDevice byEntity = m_factory->holdByLegalEntity(5);
        QList<HeldDevice> all = m_factory->holdAll();
        QCOMPARE(byUuid.get(), found.data());
        QCOMPARE(byEntity.get(), found.data());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().get(), found.data());
        QVERIFY(!m_factory->holdByUuid("b"));
        QVERIFY(!m_factory->holdByLegalEntity(6));

        if (drop == "reload")
            waitFor(m_factory->update());
        else if (drop == "replace") {
            QJsonObject settings = mockSettings("a2", 5);
            settings.insert("uuid", "a");
            QVERIFY(waitFor(m_factory->upsert(settings)));
        } else
            waitFor(m_factory->remove("a"));
        QVERIFY(m_factory->byUuid("a") != found.data());
        QTRY_VERIFY(found->isRetired());
        runDeferredDeletes();
        QVERIFY2(found, "a held register was deleted");

        QFuture<IDevice::PromiseAnswer> answer = byUuid->addTask(customTask());
        QVERIFY(answer.isFinished());
        QCOMPARE(answer.result().errorCode, -3);

        byEntity = HeldDevice();
        all.clear();
        runDeferredDeletes();
        QVERIFY2(found, "one hold is still taken");
        byUuid = HeldDevice();
        QTRY_VERIFY(!found);

        // Holds on a register still listed never drop it.
        if (drop != "remove") {
            QPointer<IDevice> listed(m_factory->byUuid("a"));
            QVERIFY(listed);
            m_factory->holdAll().clear();
            (void)m_factory->holdByUuid("a");
            runDeferredDeletes();
            QVERIFY(listed);
            QVERIFY(!listed->isRetired());
        }
    }

    // A register dropped while running a task goes once the task is
    // answered and no hold is left on it, whichever comes last.
    void droppedBusyRegisterWaitsForTaskAndHolds_data()
    {
        QTest::addColumn<bool>("answerFirst");
        QTest::newRow("task answered first") << true;
        QTest::newRow("hold released first") << false;
    }
    void droppedBusyRegisterWaitsForTaskAndHolds()
    {
        QFETCH(bool, answerFirst);
        auto *device = new ScriptedKktDevice(QStringLiteral("Бар"), {}, 0);
        device->uuid = QStringLiteral("busy");
        device->reply = ScriptedKktDevice::Reply::Held;
        m_factory->adopt(device);
        QPointer<ScriptedKktDevice> watch(device);

        HeldDevice held = m_factory->holdByUuid("busy");
        QFuture<IDevice::PromiseAnswer> running = held->addTask(customTask());
        QTRY_COMPARE(device->running.size(), 1);
        QVERIFY(device->kktBusy());

        waitFor(m_factory->update()); // no rows: the register is dropped
        QCOMPARE(m_factory->size(), 0);
        runDeferredDeletes();
        QVERIFY(watch);

        if (answerFirst) {
            device->answerRunning({QJsonObject{{"ok", true}}, 0, QString()});
            QVERIFY(running.isFinished());
            QCOMPARE(running.result().errorCode, 0);
            runDeferredDeletes();
            QVERIFY2(watch, "the hold is still taken");
            held = HeldDevice();
        } else {
            held = HeldDevice();
            runDeferredDeletes();
            QVERIFY2(watch, "the task still runs");
            device->answerRunning({QJsonObject{{"ok", true}}, 0, QString()});
            QCOMPARE(running.result().errorCode, 0);
        }
        QTRY_VERIFY(!watch);
    }

    // The register list roles read the register when asked.
    void roles()
    {
        QVERIFY(addRow("r", kTerminalUser, "atol", {{"is_mock", true}}, QVariant(), 42));
        waitFor(m_factory->update());
        const QHash<int, QByteArray> names = m_factory->roleNames();
        QCOMPARE(names.size(), 39);
        QCOMPARE(names.value(257), QByteArray("uuid"));
        QCOMPARE(names.value(286), QByteArray("fnStateDescription"));
        QCOMPARE(names.value(295), QByteArray("fnError"));
        const QModelIndex row = m_factory->index(0);
        QCOMPARE(m_factory->data(row, 257).toString(), QStringLiteral("r"));
        QCOMPARE(m_factory->data(row, 262).toString(), QString()); // legal entity not loaded
        QCOMPARE(m_factory->data(row, 264).toInt(), -1);
        QCOMPARE(m_factory->data(row, 269).toInt(), 0);
        QCOMPARE(m_factory->data(row, 277).toInt(), 1); // the simulated register's one registration
        QCOMPARE(m_factory->data(row, 286).toString(), QStringLiteral("без ошибок"));
        QCOMPARE(m_factory->data(row, 292).typeId(), QMetaType::LongLong);
        QVERIFY(m_factory->data(row, 260).toBool()); // the simulated register is always connected
        for (int role : {256, 296})
            QVERIFY(!m_factory->data(row, role).isValid());
        QVERIFY(!m_factory->data(m_factory->index(-1), 257).isValid());
        QVERIFY(!m_factory->data(m_factory->index(1), 257).isValid());
    }
};

QTEST_MAIN(TestKktFactory)
#include "tst_kktfactory.moc"
