#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/acquiring/entities/AcquiringFactory.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using TestSupport::ScriptedAcquiringDevice;

namespace {

QString failureText(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message() + QLatin1Char('|') + e.description();
    }
    return {};
}

} // namespace

class TestAcquiringFactory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<AcquiringFactory> m_factory;
    // Types whose devices cannot connect.
    QStringList m_unreachable;

    bool addRow(const QString &uuid, const QString &type, const QVariant &user, const QString &data = "{}",
                int paymentType = 3, int legalEntity = 1)
    {
        return m_db->exec("INSERT INTO acquiring (uuid, terminal_user_id, name, type, data, legal_entity_id, "
                          "payment_type_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 100, 100)",
                          {uuid, user, "Dev " + uuid, type, data, legalEntity, paymentType});
    }

    QStringList uuids() const
    {
        QStringList list;
        for (IAcquiringDevice *device : m_factory->devices())
            list << device->uuid;
        return list;
    }

    void load()
    {
        auto done = m_factory->update();
        QVERIFY(TestSupport::waitFor(done));
        QVERIFY(failureText(done).isEmpty());
    }

    void upsert(const QJsonObject &json)
    {
        auto done = m_factory->upsert(json);
        QVERIFY(TestSupport::waitFor(done));
        QCOMPARE(failureText(done), QString());
    }

    QStringList queued() const { return m_db->rows("SELECT entity_uuid || ' ' || name FROM sync"); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_factory = std::make_unique<AcquiringFactory>(&m_env->syncModel);
        new QAbstractItemModelTester(m_factory.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_factory.get());
        m_unreachable.clear();
        m_factory->setMaker([this](const QString &type, const QJsonObject &json) -> IAcquiringDevice * {
            if (!QStringList{"sber", "smartsale", "yapay", "yalunch"}.contains(type))
                return nullptr;
            auto *device = new ScriptedAcquiringDevice(json);
            device->connects = !m_unreachable.contains(type);
            return device;
        });
        m_factory->setTerminalUserId(7);
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_factory.reset();
        m_env.reset();
        m_db.reset();
    }

    void loadsThisUsersAndSharedRows()
    {
        QVERIFY(addRow("a-shared", "yapay", QVariant()));
        QVERIFY(addRow("b-mine", "sber", 7, "{oops"));
        QVERIFY(addRow("c-other", "sber", 9));
        QVERIFY(addRow("d-atol", "atol", 7));
        QVERIFY(addRow("e-gone", "yalunch", 7));
        QVERIFY(m_db->exec("UPDATE acquiring SET deleted_at = 5 WHERE uuid = 'e-gone'"));
        m_unreachable << "yapay";
        QSignalSpy errors(m_factory.get(), &AcquiringFactory::error);
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(uuids(), QStringList({"a-shared", "b-mine"}));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), "К Dev a-shared не удалось подключиться");
        auto *sber = static_cast<ScriptedAcquiringDevice *>(m_factory->byUuid("b-mine"));
        QVERIFY(sber->data.isEmpty());
        QCOMPARE(sber->terminal_user_id, 7);
        QVERIFY(sber->calls.contains("connect 4000"));
        // Another type's row stays for the terminal that knows it; deleted rows are purged.
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acquiring WHERE uuid = 'd-atol'"), 1);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acquiring WHERE uuid = 'e-gone'"), 0);

        // A device's error reaches the user with its name.
        Q_EMIT sber->error("нет бумаги");
        QCOMPARE(errors.last().first().toString(), "С 'Dev b-mine' произошла ошибка: нет бумаги");

        QCOMPARE(m_factory->data(m_factory->index(1), AcquiringFactory::TypeRole).toString(), "sber");
        QVERIFY(!m_factory->data(m_factory->index(2), AcquiringFactory::UuidRole).isValid());
        QList<QByteArray> names;
        for (int role = Qt::UserRole + 1; role <= Qt::UserRole + 6; ++role)
            names << m_factory->roleNames().value(role);
        QCOMPARE(names, QList<QByteArray>({"uuid", "name", "type", "jsondata", "actions", "lastStatus"}));
        QCOMPARE(m_factory->roleNames().size(), 6);
    }

    void findsTheFirstDeviceOfAPaymentTypeAndLegalEntity()
    {
        QVERIFY(addRow("a", "sber", 7, "{}", 3, 5));
        QVERIFY(addRow("b", "yapay", 7, "{}", 3, 0));
        QVERIFY(addRow("c", "yalunch", 7, "{}", 3, 0));
        load();
        QCOMPARE(m_factory->byPaymentTypeAndLegalEntityId(3, 5)->uuid, "a");
        QCOMPARE(m_factory->byPaymentTypeAndLegalEntityId(3, 0)->uuid, "b");
        QVERIFY(!m_factory->byPaymentTypeAndLegalEntityId(3, 1));
        QVERIFY(!m_factory->byPaymentTypeAndLegalEntityId(5, 3));
    }

    void addsADeviceAndQueuesIt()
    {
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        upsert({{"type", "yapay"}, {"name", "QR"}, {"payment_type_id", 4}, {"legal_entity_id", 2},
                {"api_key", "k"}, {"qr_table_code", "T"}});
        QCOMPARE(inserted.size(), 1);
        IAcquiringDevice *device = m_factory->at(0);
        QVERIFY(!device->uuid.isEmpty() && !device->uuid.contains('{'));
        QCOMPARE(device->data, QJsonObject({{"api_key", "k"}, {"qr_table_code", "T"}}));
        QCOMPARE(device->terminal_user_id, 7);
        QCOMPARE(m_db->rows("SELECT uuid || ' ' || name || ' ' || terminal_user_id || ' ' || payment_type_id || ' ' || "
                            "legal_entity_id FROM acquiring"),
                 QStringList{device->uuid + " QR 7 4 2"});
        QCOMPARE(queued(), QStringList{device->uuid + " acquiring"});
        const QJsonObject body =
            QJsonDocument::fromJson(m_db->rows("SELECT body FROM sync").value(0).toUtf8()).object();
        QCOMPARE(body, device->toJson());

        auto unknown = m_factory->upsert({{"type", "atol"}});
        QVERIFY(TestSupport::waitFor(unknown));
        QCOMPARE(failureText(unknown), "Неизвестный тип устройства|");
        QCOMPARE(m_factory->rowCount(), 1);
    }

    void replacesADeviceInItsRow()
    {
        QVERIFY(addRow("a", "sber", 7));
        QVERIFY(addRow("b", "sber", 7));
        load();
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        upsert({{"uuid", "a"}, {"type", "smartsale"}, {"name", "Новый"}, {"payment_type_id", 3},
                {"legal_entity_id", 1}, {"ip", "127.0.0.1"}});
        QCOMPARE(uuids(), QStringList({"a", "b"}));
        IAcquiringDevice *device = m_factory->at(0);
        QCOMPARE(device->type, "smartsale");
        QCOMPARE(device->created_at, 100);
        QVERIFY(device->updated_at > 100);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 0);
        QCOMPARE(m_db->rows("SELECT name || ' ' || type || ' ' || created_at FROM acquiring WHERE uuid = 'a'"),
                 QStringList{"Новый smartsale 100"});
        QCOMPARE(queued(), QStringList{"a acquiring"});

        auto foreign = m_factory->upsert({{"uuid", "b"}, {"type", "atol"}});
        QVERIFY(TestSupport::waitFor(foreign));
        QCOMPARE(failureText(foreign), "Неизвестный тип устройства|");
        QCOMPARE(m_factory->at(1)->type, "sber");
        auto missing = m_factory->upsert({{"uuid", "zzz"}, {"type", "sber"}});
        QVERIFY(TestSupport::waitFor(missing));
        QCOMPARE(failureText(missing), "Устройство не найдено|");
    }

    void removesADevice()
    {
        QVERIFY(addRow("a", "sber", 7));
        QVERIFY(addRow("b", "yapay", 7));
        load();
        auto removed = m_factory->remove("a");
        QVERIFY(TestSupport::waitFor(removed));
        QCOMPARE(failureText(removed), QString());
        QCOMPARE(uuids(), QStringList{"b"});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acquiring WHERE uuid = 'a' AND deleted_at > 0"), 1);
        QCOMPARE(queued(), QStringList{"a acquiring"});
        auto again = m_factory->remove("a");
        QVERIFY(TestSupport::waitFor(again));
        QCOMPARE(failureText(again), "Устройство не найдено|");
        load();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acquiring WHERE uuid = 'a'"), 0);
    }

    void aHeldDeviceOutlivesAReload()
    {
        QVERIFY(addRow("a", "sber", 7));
        load();
        HeldAcquiringDevice held = m_factory->holdByPaymentTypeAndLegalEntityId(3, 1);
        QPointer<IAcquiringDevice> old(held.get());
        load();
        QVERIFY(old);
        QVERIFY(old->isRetired());
        QVERIFY(m_factory->at(0) != old.data());
        held = HeldAcquiringDevice();
        QTRY_VERIFY(!old);
    }

    void aChangedDeviceIsStored()
    {
        QVERIFY(addRow("a", "smartsale", 7));
        load();
        IAcquiringDevice *device = m_factory->at(0);
        device->data.insert("terminal_id", "00012345");
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        Q_EMIT device->changed(true);
        QCOMPARE(changed.size(), 1);
        QTRY_COMPARE(queued(), QStringList{"a acquiring"});
        QVERIFY(m_db->rows("SELECT data FROM acquiring").value(0).contains("00012345"));
    }
};

QTEST_MAIN(TestAcquiringFactory)
#include "tst_acquiringfactory.moc"
