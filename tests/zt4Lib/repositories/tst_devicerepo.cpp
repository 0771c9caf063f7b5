#include "core/exceptions/DBException.h"
#include "records/SyncEntity.h"
#include "repositories/DeviceRepo.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

// The columns every device table has, as a device family's record lists them.
class TestDevice : public SyncEntity
{
public:
    TestDevice() = default;
    TestDevice(const QString &table, const QString &uuid, int userId, const QString &name, const QString &data)
        : table(table), terminal_user_id(userId), name(name), data(data)
    {
        this->uuid = uuid;
        created_at = 1700000000;
        updated_at = 1700000100;
    }

    QString tableName() const override { return table; }
    void fromRow(const QSqlQuery &query) override
    {
        const QSqlRecord record = query.record();
        uuid = query.value(record.indexOf("uuid")).toString();
        terminal_user_id = query.value(record.indexOf("terminal_user_id")).toInt();
        name = query.value(record.indexOf("name")).toString();
        data = query.value(record.indexOf("data")).toString();
        created_at = query.value(record.indexOf("created_at")).toLongLong();
        updated_at = query.value(record.indexOf("updated_at")).toLongLong();
        deleted_at = query.value(record.indexOf("deleted_at")).toLongLong();
    }
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override
    {
        return {"uuid", "terminal_user_id", "name", "data", "created_at", "updated_at", "deleted_at"};
    }
    QVariantList toRow() const override
    {
        return {uuid, rowValue(terminal_user_id), name, data, created_at, updated_at, rowValue(deleted_at)};
    }
    QJsonObject toJson() const override { return {}; }
    void fromJson(const QJsonObject &) override {}

    QString table;
    int terminal_user_id = 0; // 0: shared by every terminal (NULL)
    QString name;
    QString data;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

// "uuid|user|name|data", sorted by uuid.
QStringList describe(const QList<TestDevice> &devices)
{
    QStringList lines;
    for (const TestDevice &d : devices)
        lines << QStringLiteral("%1|%2|%3|%4").arg(d.uuid).arg(d.terminal_user_id).arg(d.name, d.data);
    lines.sort();
    return lines;
}

// The failure a future carried, or empty; must be called on the thread that may read the query.
QString failureOf(QFuture<QSqlQuery> future)
{
    try {
        future.waitForFinished();
    } catch (const DBException &e) {
        return e.description().isEmpty() ? QStringLiteral("<failed>") : e.description();
    }
    return {};
}

// Runs the repository call on a worker, where it completes at once, and reads the rows there.
QList<TestDevice> selectOnWorker(const QString &table, int userId)
{
    return TestSupport::onNewThread([&] {
        QList<TestDevice> devices;
        QSqlQuery query = DeviceRepo::asyncSelect(table, userId).result();
        while (query.next()) {
            TestDevice device;
            device.fromRow(query);
            device.table = table;
            devices << device;
        }
        return devices;
    });
}

QString onWorker(const std::function<QFuture<QSqlQuery>()> &call)
{
    return TestSupport::onNewThread([&] { return failureOf(call()); });
}

const QString kAwkwardName = QStringLiteral("Кухня 'горячий цех' \"2\"; DROP TABLE config; --");
const QString kAwkwardData = QStringLiteral("{\"ip\":\"10.0.0.7\",\"note\":\"it's \\\"fine\\\"\",\"q\":\"?\"}");

} // namespace

class TestDeviceRepo : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    int count(const QString &table) const
    {
        const QStringList rows = m_db->rows(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return rows.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QCOMPARE(DeviceRepo::tables(), (QStringList{"kkt", "printer", "acquiring", "scanner", "scale", "order_screen_app"}));
    }
    void cleanupTestCase() { m_db.reset(); }

    void tableRoundTripPerTerminalUser_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : DeviceRepo::tables())
            QTest::newRow(qPrintable(table)) << table;
    }
    void tableRoundTripPerTerminalUser()
    {
        QFETCH(QString, table);
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncClear(table); }), QString());

        const TestDevice mine(table, "a-mine", 5, kAwkwardName, kAwkwardData);
        const TestDevice shared(table, "b-shared", 0, "Общий", "{}");
        const TestDevice others(table, "c-other", 6, "Чужой", "{}");
        TestDevice gone(table, "d-gone", 5, "Удалён", "{}");
        gone.deleted_at = 1700000200;

        // From the GUI thread: the statement runs on the pool.
        const QFuture<QSqlQuery> insert = DeviceRepo::asyncInsert(QList<TestDevice>{mine, shared, others, gone});
        QVERIFY(TestSupport::waitFor(insert));
        QCOMPARE(count(table), 4);

        QCOMPARE(describe(selectOnWorker(table, 5)), describe({mine, shared}));
        QCOMPARE(describe(selectOnWorker(table, 6)), describe({shared, others}));
        // The terminal record's default before its row arrives: shared devices only.
        QCOMPARE(describe(selectOnWorker(table, -1)), describe({shared}));

        QCOMPARE(onWorker([&] { return DeviceRepo::asyncRemoveDeleted(table); }), QString());
        QCOMPARE(count(table), 3);

        // Inserting a known uuid replaces its row.
        TestDevice renamed = mine;
        renamed.name = QStringLiteral("Бар");
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncInsert(QList<TestDevice>{renamed}); }), QString());
        QCOMPARE(count(table), 3);
        QCOMPARE(describe(selectOnWorker(table, 5)), describe({renamed, shared}));

        // A soft deletion written with an update hides the device at once.
        TestDevice deleted = renamed;
        deleted.name = kAwkwardName + QStringLiteral(" (удалён)");
        deleted.deleted_at = 1700000300;
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncUpdate(deleted); }), QString());
        QCOMPARE(describe(selectOnWorker(table, 5)), describe({shared}));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT name, deleted_at FROM %1 WHERE uuid = 'a-mine'").arg(table)),
                 QStringList{deleted.name + QStringLiteral("|1700000300")});

        // An unknown uuid: nothing changes, no failure.
        const TestDevice stranger(table, "z-unknown", 5, "Никто", "{}");
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncUpdate(stranger); }), QString());
        QCOMPARE(count(table), 3);

        QCOMPARE(onWorker([&] { return DeviceRepo::asyncRemove(table, QStringLiteral("c-other")); }), QString());
        QCOMPARE(count(table), 2);
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncClear(table); }), QString());
        QCOMPARE(count(table), 0);
    }

    void recordsHeldThroughTheirBase()
    {
        const TestDevice first(DeviceRepo::printerTable, "p-1", 5, "Кухня", "{}");
        const TestDevice second(DeviceRepo::printerTable, "p-2", 0, "Бар", "{}");
        const QList<const SyncEntity *> devices{&first, &second};
        QCOMPARE(onWorker([&] { return DeviceRepo::asyncInsert(devices); }), QString());
        QCOMPARE(describe(selectOnWorker(DeviceRepo::printerTable, 5)), describe({first, second}));
        QCOMPARE(onWorker([] { return DeviceRepo::asyncClear(DeviceRepo::printerTable); }), QString());
    }

    void refusedCallsFailWithoutTouchingTheFile_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("table");
        // 0 select, 1 remove deleted, 2 clear, 3 remove, 4 update, 5 insert
        for (int call = 0; call <= 5; ++call) {
            QTest::addRow("call %d, another table", call) << call << QStringLiteral("config");
            QTest::addRow("call %d, statement as table", call) << call << QStringLiteral("kkt; DELETE FROM config");
            QTest::addRow("call %d, case differs", call) << call << QStringLiteral("KKT");
        }
    }
    void refusedCallsFailWithoutTouchingTheFile()
    {
        QFETCH(int, call);
        QFETCH(QString, table);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('domain', 'd')")));
        const TestDevice device(table, "x-1", 5, "X", "{}");
        const QString failure = onWorker([&]() -> QFuture<QSqlQuery> {
            switch (call) {
            case 0: return DeviceRepo::asyncSelect(table, 5);
            case 1: return DeviceRepo::asyncRemoveDeleted(table);
            case 2: return DeviceRepo::asyncClear(table);
            case 3: return DeviceRepo::asyncRemove(table, QStringLiteral("x-1"));
            case 4: return DeviceRepo::asyncUpdate(device);
            default: return DeviceRepo::asyncInsert(QList<TestDevice>{device});
            }
        });
        QVERIFY2(failure.contains(QStringLiteral("not a device table")), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("config")), 1);
    }

    void malformedInsertsFail()
    {
        QVERIFY(!onWorker([] { return DeviceRepo::asyncInsert(QList<TestDevice>{}); }).isEmpty());

        // Values are bound by position: a list mixing tables would put them into wrong columns.
        const TestDevice printer(DeviceRepo::printerTable, "m-1", 5, "P", "{}");
        const TestDevice scanner(DeviceRepo::scannerTable, "m-2", 5, "S", "{}");
        QVERIFY(!onWorker([&] { return DeviceRepo::asyncInsert(QList<TestDevice>{printer, scanner}); }).isEmpty());
        QCOMPARE(count(DeviceRepo::printerTable), 0);
        QCOMPARE(count(DeviceRepo::scannerTable), 0);

        // A column the table lacks fails in the statement; a column that is no plain name is refused before it.
        class RenamedColumn : public TestDevice
        {
        public:
            RenamedColumn(const QString &column)
                : TestDevice(DeviceRepo::scaleTable, "m-3", 5, "S", "{}"), column(column)
            {
            }
            QStringList columns() const override
            {
                QStringList names = TestDevice::columns();
                names[2] = column;
                return names;
            }
            QString column;
        };
        QVERIFY(onWorker([] { return DeviceRepo::asyncInsert(QList<RenamedColumn>{RenamedColumn("nickname")}); })
                    .contains(QStringLiteral("nickname")));
        const RenamedColumn injected(QStringLiteral("name) = ('x'); DELETE FROM config; --"));
        QVERIFY(onWorker([&] { return DeviceRepo::asyncUpdate(injected); }).contains(QStringLiteral("not a column name")));
        QVERIFY(onWorker([&] { return DeviceRepo::asyncInsert(QList<RenamedColumn>{injected}); })
                    .contains(QStringLiteral("not a column name")));
        QCOMPARE(count(DeviceRepo::scaleTable), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceRepo)
#include "tst_devicerepo.moc"
