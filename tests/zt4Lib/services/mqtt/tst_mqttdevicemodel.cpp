#include "services/mqtt/MqttDeviceModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <thread>

// The peer list: devices keyed by uuid and type, updated in place, bounded.
class TestMqttDeviceModel : public QObject
{
    Q_OBJECT

private:
    static QJsonObject heartbeat(const QString &uuid, const QString &type, const QString &name, bool master)
    {
        return {{"from", "tr-" + uuid}, {"type", type}, {"uuid", uuid}, {"name", name}, {"is_master", master}};
    }

    static QVariant cell(const MqttDeviceModel &model, int row, int role)
    {
        return model.data(model.index(row), role);
    }

private Q_SLOTS:
    void fromJsonReadsHeartbeat_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("master");
        QTest::newRow("terminal") << heartbeat("u1", "terminal", "Бар", true) << "Бар" << "u1" << "terminal" << true;
        QTest::newRow("empty") << QJsonObject() << "" << "" << "" << false;
        QTest::newRow("mistyped") << QJsonObject{{"name", 5}, {"uuid", true}, {"type", QJsonArray{}}, {"is_master", "true"}}
                                  << "" << "" << "" << false;
    }

    void fromJsonReadsHeartbeat()
    {
        QFETCH(QJsonObject, json);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const MqttDevice device = MqttDevice::fromJson(json);
        QTEST(device.name, "name");
        QTEST(device.uuid, "uuid");
        QTEST(device.type, "type");
        QTEST(device.isMaster, "master");
        QVERIFY(device.lastHeartbeat >= before && device.lastHeartbeat <= QDateTime::currentSecsSinceEpoch());
    }

    // A terminal's heartbeat names it by its back-office user id, the member an earlier build's
    // heartbeat lacks: the name heard last under that id, a display's or no id naming none.
    void terminalNamedByItsUserId()
    {
        MqttDeviceModel model;
        const auto beat = [](const QString &uuid, const QString &type, const QString &name, const QJsonValue &userId) {
            QJsonObject json = heartbeat(uuid, type, name, false);
            if (!userId.isUndefined())
                json.insert("user_id", userId);
            return MqttDevice::fromJson(json);
        };
        model.insert(beat("bar", "terminal", "Бар", 101));
        model.insert(beat("old", "terminal", "Старая касса", QJsonValue::Undefined));
        model.insert(beat("kds", "kitchen", "Кухня", 102));
        model.insert(beat("odd", "terminal", "Чужая", "103"));
        QCOMPARE(model.terminalName(101), QStringLiteral("Бар"));
        QCOMPARE(model.terminalName(102), QString());
        QCOMPARE(model.terminalName(103), QString());
        QCOMPARE(model.terminalName(0), QString());
        // Renamed on the back office: its next heartbeat says so.
        model.insert(beat("bar", "terminal", "Бар у окна", 101));
        QCOMPARE(model.terminalName(101), QStringLiteral("Бар у окна"));
    }

    // Same uuid and type: one row changed in place (a rename included); another
    // type of the same uuid is a second row; heartbeats without keys share one row.
    void insertKeysByUuidAndType()
    {
        MqttDeviceModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.insert(MqttDevice::fromJson(heartbeat("a", "terminal", "Зал", true)));
        model.insert(MqttDevice::fromJson(heartbeat("b", "terminal", "Бар", false)));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(inserted.size(), 2);

        MqttDevice renamed = MqttDevice::fromJson(heartbeat("b", "terminal", "Терраса", true));
        renamed.lastHeartbeat = 42;
        model.insert(renamed);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(cell(model, 1, MqttDeviceModel::NameRole).toString(), QStringLiteral("Терраса"));
        QCOMPARE(cell(model, 1, MqttDeviceModel::IsMasterRole).toBool(), true);
        QCOMPARE(cell(model, 1, MqttDeviceModel::LastHeartbeatRole).toLongLong(), 42);
        QCOMPARE(cell(model, 0, MqttDeviceModel::NameRole).toString(), QStringLiteral("Зал"));

        model.insert(MqttDevice::fromJson(heartbeat("b", "kitchen", "Кухня", false)));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(cell(model, 2, MqttDeviceModel::TypeRole).toString(), QStringLiteral("kitchen"));

        model.insert(MqttDevice::fromJson(QJsonObject()));
        model.insert(MqttDevice::fromJson(QJsonObject{{"name", "x"}}));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(cell(model, 3, MqttDeviceModel::NameRole).toString(), QStringLiteral("x"));
        QCOMPARE(cell(model, 3, MqttDeviceModel::UuidRole).toString(), QString());
    }

    // Past the bound a newcomer takes the row of the device heard longest ago:
    // the list never grows past it, and the live devices stay.
    void boundedByTheOldestLeaving()
    {
        MqttDeviceModel model;
        const auto beat = [](const QString &uuid, qint64 at) {
            MqttDevice device;
            device.uuid = uuid;
            device.type = QStringLiteral("terminal");
            device.lastHeartbeat = at;
            return device;
        };
        model.insert(beat(QStringLiteral("live"), 100));
        for (int i = 0; i < MqttDeviceModel::maxDevices - 1; ++i)
            model.insert(beat(QStringLiteral("fake-%1").arg(i), 10 + i));
        QCOMPARE(model.rowCount(), MqttDeviceModel::maxDevices);
        model.insert(beat(QStringLiteral("live"), 1000));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.insert(beat(QStringLiteral("newcomer"), 1001));
        QCOMPARE(model.rowCount(), MqttDeviceModel::maxDevices);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(changed.size(), 1);
        // fake-0 was heard longest ago (at 10): its row is the newcomer's.
        const int row = changed.first().first().value<QModelIndex>().row();
        QCOMPARE(row, 1);
        QCOMPARE(model.data(model.index(row), MqttDeviceModel::UuidRole).toString(), QStringLiteral("newcomer"));
        QStringList uuids;
        for (int r = 0; r < model.rowCount(); ++r)
            uuids << model.data(model.index(r), MqttDeviceModel::UuidRole).toString();
        QVERIFY(uuids.contains(QStringLiteral("live")));
        QVERIFY(!uuids.contains(QStringLiteral("fake-0")));
        // Known again: updated in place, nothing else leaves.
        model.insert(beat(QStringLiteral("fake-1"), 1002));
        QCOMPARE(model.rowCount(), MqttDeviceModel::maxDevices);
        QCOMPARE(model.data(model.index(2), MqttDeviceModel::LastHeartbeatRole).toLongLong(), 1002);
    }

    // Heartbeats offered from another thread join the rows together, each device
    // once with its last heartbeat.
    void offeredFromAnotherThread()
    {
        MqttDeviceModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        std::thread network([&model]() {
            for (int i = 0; i < 50; ++i) {
                MqttDevice device;
                device.uuid = QStringLiteral("peer-%1").arg(i % 5);
                device.type = QStringLiteral("terminal");
                device.name = QString::number(i);
                model.offer(device);
            }
        });
        network.join();
        QTRY_COMPARE(model.rowCount(), 5);
        QCOMPARE(inserted.size(), 5);
        QCOMPARE(model.data(model.index(0), MqttDeviceModel::NameRole).toString(), QStringLiteral("45"));
    }

    void dataOutsideGivesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::newRow("row -1") << -1 << int(MqttDeviceModel::NameRole);
        QTest::newRow("row count") << 1 << int(MqttDeviceModel::NameRole);
        QTest::newRow("role 256") << 0 << 256;
        QTest::newRow("role 262") << 0 << 262;
    }

    void dataOutsideGivesNothing()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        // Indexes made by hand, as a stale view might hold them.
        struct Probe : MqttDeviceModel
        {
            using MqttDeviceModel::createIndex;
        } model;
        model.insert(MqttDevice::fromJson(heartbeat("a", "terminal", "Зал", true)));
        QVERIFY(model.data(model.createIndex(0, 0), MqttDeviceModel::NameRole).isValid());
        QVERIFY(!model.data(model.createIndex(row, 0), role).isValid());
    }

    void roleNamesAreNumbered()
    {
        const QHash<int, QByteArray> expected{
            {257, "name"}, {258, "uuid"}, {259, "type"}, {260, "isMaster"}, {261, "lastHeartbeat"}};
        QCOMPARE(MqttDeviceModel().roleNames(), expected);
    }
};

QTEST_GUILESS_MAIN(TestMqttDeviceModel)
#include "tst_mqttdevicemodel.moc"
