#include "core/Logger.h"
#include "migrations/InitMigration.h"
#include "support/DbTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DbTestSupport;

namespace {
struct LogLine
{
    QString text;
    int level;
};
QList<LogLine> logLines;

void captureLog(const QString &text, const QByteArray &, const QByteArray &, int, int level)
{
    logLines << LogLine{text, level};
}

const QString kConnection = QStringLiteral("init-migration-test");

// The creation order of the initial schema.
const QStringList kCreationOrder = {
    "config", "sync", "migrations", "chz_logs", "user_general", "client", "menu_category", "menu",
    "recipe_change", "receipt_item_recipe_change", "recipe_change_to", "recipe_change_to_size", "recipe_size",
    "nomenclature", "recipe", "recipe_item", "recipe_change_group", "recipe_change_group_rule", "department",
    "shift", "shift_amount", "shift_transaction", "finance_category", "receipt_fiscal", "receipt", "order",
    "order_status", "receipt_item", "hall", "table", "payment_type", "receipt_payment", "kkt_task", "barcode",
    "kkt", "printer", "acquiring", "scanner", "scale", "legal_entity", "discount", "discount_step",
    "kkt_payment_object", "tap", "keg", "keg_action",
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class TestInitMigration : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir{temporaryDirTemplate()};
    int m_fileNumber = 0;
    QSqlDatabase m_db;
    InitMigration m_migration;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Logger::writeToDb = captureLog;
    }
    void cleanupTestCase() { Logger::writeToDb = nullptr; }

    void init()
    {
        m_db = openFile(kConnection, m_dir.filePath(QStringLiteral("%1.db").arg(++m_fileNumber)));
        QVERIFY(m_db.isOpen());
        logLines.clear();
    }
    void cleanup()
    {
        m_db = QSqlDatabase();
        closeConnection(kConnection);
    }

    void upCreatesTheInitialSchema()
    {
        QVERIFY(m_migration.up(m_db));
        QCOMPARE(tables(m_db), sorted(kCreationOrder));
        QCOMPARE(m_migration.name(), QStringLiteral("InitMigration"));

        QCOMPARE(logLines.size(), 2);
        QCOMPARE(logLines.at(0).text, QStringLiteral("InitMigration:up start"));
        QCOMPARE(logLines.at(1).text, QStringLiteral("InitMigration:up end"));
        QCOMPARE(logLines.at(0).level, int(Logger::Debug));
        QCOMPARE(logLines.at(1).level, int(Logger::Debug));
    }

    void columnCounts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        const QList<QPair<const char *, int>> counts = {
            {"config", 3}, {"sync", 5}, {"migrations", 2}, {"chz_logs", 6}, {"user_general", 15}, {"client", 17},
            {"menu_category", 11}, {"menu", 32}, {"recipe_change", 13}, {"receipt_item_recipe_change", 13},
            {"recipe_change_to", 14}, {"recipe_change_to_size", 8}, {"recipe_size", 6}, {"nomenclature", 25},
            {"recipe", 18}, {"recipe_item", 16}, {"recipe_change_group", 6}, {"recipe_change_group_rule", 8},
            {"department", 5}, {"shift", 15}, {"shift_amount", 9}, {"shift_transaction", 14},
            {"finance_category", 11}, {"receipt_fiscal", 11}, {"receipt", 22}, {"order", 19}, {"order_status", 7},
            {"receipt_item", 34}, {"hall", 5}, {"table", 12}, {"payment_type", 10}, {"receipt_payment", 10},
            {"kkt_task", 10}, {"barcode", 6}, {"kkt", 28}, {"printer", 8}, {"acquiring", 9}, {"scanner", 8},
            {"scale", 10}, {"legal_entity", 14}, {"discount", 16}, {"discount_step", 8}, {"kkt_payment_object", 6},
            {"tap", 6}, {"keg", 18}, {"keg_action", 11},
        };
        for (const auto &[table, count] : counts)
            QTest::newRow(table) << QString::fromLatin1(table) << count;
    }
    void columnCounts()
    {
        QFETCH(QString, table);
        QFETCH(int, count);
        QVERIFY(m_migration.up(m_db));
        QCOMPARE(columns(m_db, table).size(), count);
    }

    void upOnAnExistingSchemaChangesNothing()
    {
        QVERIFY(m_migration.up(m_db));
        QVERIFY(exec(m_db, QStringLiteral("INSERT INTO config (key, value) VALUES ('point', '{\"id\":1}')")));
        const QStringList before = schema(m_db);
        QVERIFY(m_migration.up(m_db));
        QCOMPARE(schema(m_db), before);
        QCOMPARE(rows(m_db, QStringLiteral("SELECT key, value FROM config")), QStringList{"point|{\"id\":1}"});
    }

    void upStopsAtTheFirstFailingStatement()
    {
        // An index named like the 20th table makes its creation fail.
        QVERIFY(exec(m_db, QStringLiteral("CREATE TABLE other (x INTEGER)")));
        QVERIFY(exec(m_db, QStringLiteral("CREATE INDEX shift ON other (x)")));
        QVERIFY(!m_migration.up(m_db));
        QCOMPARE(tables(m_db), sorted(kCreationOrder.mid(0, 19) + QStringList{"other"}));

        QCOMPARE(logLines.size(), 2);
        QCOMPARE(logLines.at(0).text, QStringLiteral("InitMigration:up start"));
        QCOMPARE(logLines.at(1).level, int(Logger::Warning));
        QVERIFY2(logLines.at(1).text.contains(QLatin1String("already an index named shift")),
                 qPrintable(logLines.at(1).text));
    }

    // Statements run in order; a leading "!" marks one the schema must refuse.
    void rowRules_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("config replaces by key")
            << QStringList{"INSERT INTO config (key, value) VALUES ('point', 'a')",
                           "INSERT INTO config (key, value) VALUES ('point', 'b')"}
            << "SELECT key, value FROM config" << QStringList{"point|b"};
        QTest::newRow("chz_logs refuses a second request id")
            << QStringList{"INSERT INTO chz_logs (req_id, req_timestamp, code, is_sync) VALUES ('r1', '1', 'A', 0)",
                           "!INSERT INTO chz_logs (req_id, req_timestamp, code, is_sync) VALUES ('r1', '2', 'B', 0)"}
            << "SELECT req_id, code FROM chz_logs" << QStringList{"r1|A"};
        QTest::newRow("nomenclature keeps rows without uuid, replaces by uuid")
            << QStringList{"INSERT INTO nomenclature (id, created_at, updated_at) VALUES (1, 1, 1)",
                           "INSERT INTO nomenclature (id, created_at, updated_at) VALUES (2, 1, 1)",
                           "INSERT INTO nomenclature (id, uuid, created_at, updated_at) VALUES (3, 'n', 1, 1)",
                           "INSERT INTO nomenclature (id, uuid, created_at, updated_at) VALUES (4, 'n', 1, 1)"}
            << "SELECT id, uuid FROM nomenclature ORDER BY id" << QStringList{"1|NULL", "2|NULL", "4|n"};
        const QString menuRow = QStringLiteral(
            "INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, created_at, "
            "updated_at%1) VALUES (5, 'm5', 'Чай', 1000, 0, 1, 0, 1, 1, 1%2)");
        QTest::newRow("menu replaces the whole row by id")
            << QStringList{menuRow.arg(", description", ", 'горячий'"), menuRow.arg(QString(), QString())}
            << "SELECT id, description FROM menu" << QStringList{"5|NULL"};
        QStringList menuRefusals;
        for (const char *column :
             {"price", "is_bulk", "is_active", "is_free_price", "sort_position", "created_at", "updated_at"}) {
            QStringList names = {"id", "uuid", "name", "price", "is_bulk", "is_active", "is_free_price",
                                 "sort_position", "created_at", "updated_at"};
            QStringList values = {"1", "'m'", "'x'", "1", "0", "1", "0", "1", "1", "1"};
            const qsizetype at = names.indexOf(QLatin1String(column));
            names.removeAt(at);
            values.removeAt(at);
            menuRefusals << QStringLiteral("!INSERT INTO menu (%1) VALUES (%2)").arg(names.join(", "), values.join(", "));
        }
        QTest::newRow("menu refuses rows without its required columns")
            << menuRefusals << "SELECT count(*) FROM menu" << QStringList{"0"};
        QTest::newRow("client replaces by uuid")
            << QStringList{"INSERT INTO client (id, uuid, is_active, is_male) VALUES (1, 'c', 1, 0)",
                           "INSERT INTO client (id, uuid, is_active, is_male) VALUES (2, 'c', 1, 1)"}
            << "SELECT id, uuid, is_male FROM client" << QStringList{"2|c|1"};
        QTest::newRow("legal_entity is keyed by uuid, not id")
            << QStringList{"INSERT INTO legal_entity (id, uuid, name) VALUES (1, 'a', 'ООО Первое')",
                           "INSERT INTO legal_entity (id, uuid, name) VALUES (1, 'b', 'ООО Второе')"}
            << "SELECT uuid, name FROM legal_entity ORDER BY uuid"
            << QStringList{"a|ООО Первое", "b|ООО Второе"};
        QTest::newRow("discount flags default to false")
            << QStringList{"INSERT INTO discount (id, type, name, percent, sum, description, entity, entity_io_type, "
                           "calc_type) VALUES (1, 't', 'n', 5, 0, 'd', 'e', 'io', 'c')"}
            << "SELECT is_active, is_default, is_steps FROM discount" << QStringList{"0|0|0"};
        QTest::newRow("order_status is active by default")
            << QStringList{"INSERT INTO order_status (id, name) VALUES (1, 'created')"}
            << "SELECT is_active FROM order_status" << QStringList{"1"};
        QTest::newRow("order defaults")
            << QStringList{"INSERT INTO `order` (uuid, shift_uuid) VALUES ('o', 's')"}
            << "SELECT status, is_closed, is_shipped, is_printed_predcheck, is_delivery, is_paid FROM `order`"
            << QStringList{"created|0|0|0|0|0"};
        QTest::newRow("receipt defaults")
            << QStringList{"INSERT INTO receipt (uuid, shift_uuid, order_uuid) VALUES ('r', 's', 'o')"}
            << "SELECT is_fiscal, is_printed, is_paid, waiting_correction, total_amount, reset_amount FROM receipt"
            << QStringList{"0|0|0|0|0|0"};
        QTest::newRow("receipt_item defaults and replacement by uuid")
            << QStringList{"INSERT INTO receipt_item (uuid, receipt_uuid, comment) VALUES ('i', 'r', 'без сахара')",
                           "INSERT INTO receipt_item (uuid, receipt_uuid) VALUES ('i', 'r')"}
            << "SELECT quantity, menu_price, price, recipe_price, total, in_work, comment FROM receipt_item"
            << QStringList{"1|0|0|0|0|0|NULL"};
        QTest::newRow("receipt_payment refuses rows without type or receipt")
            << QStringList{"!INSERT INTO receipt_payment (uuid, receipt_uuid) VALUES ('p', 'r')",
                           "!INSERT INTO receipt_payment (uuid, payment_type_id) VALUES ('p', 1)"}
            << "SELECT count(*) FROM receipt_payment" << QStringList{"0"};
        QTest::newRow("shift refuses rows without type, number or opening time and replaces by uuid")
            << QStringList{"!INSERT INTO shift (uuid, number, created_at) VALUES ('s', 1, 1)",
                           "!INSERT INTO shift (uuid, type, created_at) VALUES ('s', 'general', 1)",
                           "!INSERT INTO shift (uuid, type, number) VALUES ('s', 'general', 1)",
                           "INSERT INTO shift (uuid, type, number, created_at) VALUES ('s', 'general', 1, 1)",
                           "INSERT INTO shift (uuid, type, number, created_at, closed_at) VALUES ('s', 'general', 1, 1, 9)"}
            << "SELECT uuid, closed_at FROM shift" << QStringList{"s|9"};
        QTest::newRow("shift_transaction refuses a row without amount")
            << QStringList{"!INSERT INTO shift_transaction (uuid, shift_uuid, type, created_at) VALUES ('t', 's', 'expense', 1)"}
            << "SELECT count(*) FROM shift_transaction" << QStringList{"0"};
        QTest::newRow("keg_action refuses rows without keg or type")
            << QStringList{"!INSERT INTO keg_action (uuid, type) VALUES ('a', 'spill')",
                           "!INSERT INTO keg_action (uuid, keg_uuid) VALUES ('a', 'k')"}
            << "SELECT count(*) FROM keg_action" << QStringList{"0"};
        QTest::newRow("a device with a stored uuid replaces it with its settings")
            << QStringList{"INSERT INTO printer (uuid, type, data) VALUES ('d', 'escpos', '{\"ip\":\"10.0.0.1\"}')",
                           "INSERT INTO printer (uuid, type) VALUES ('d', 'zpl')"}
            << "SELECT uuid, type, data FROM printer" << QStringList{"d|zpl|NULL"};
        QTest::newRow("kkt_task answer defaults to an empty object")
            << QStringList{"INSERT INTO kkt_task (uuid, timestamp, kkt_name, kkt_fiskalnumber, name, body, "
                           "is_completed) VALUES ('t', 1, 'k', 'f', 'sell', '{}', 0)"}
            << "SELECT answer FROM kkt_task" << QStringList{"{}"};
        QStringList taskRefusals;
        for (const char *column : {"timestamp", "kkt_name", "kkt_fiskalnumber", "name", "body", "is_completed"}) {
            QStringList names = {"uuid", "timestamp", "kkt_name", "kkt_fiskalnumber", "name", "body", "is_completed"};
            QStringList values = {"'t'", "1", "'k'", "'f'", "'sell'", "'{}'", "0"};
            const qsizetype at = names.indexOf(QLatin1String(column));
            names.removeAt(at);
            values.removeAt(at);
            taskRefusals << QStringLiteral("!INSERT INTO kkt_task (%1) VALUES (%2)").arg(names.join(", "), values.join(", "));
        }
        QTest::newRow("kkt_task refuses rows without its required columns")
            << taskRefusals << "SELECT count(*) FROM kkt_task" << QStringList{"0"};
        QTest::newRow("numeric columns keep fractions, text columns keep text")
            << QStringList{"INSERT INTO `table` (id, hall_id, name, x, y, width, height, shape, max_guests) "
                           "VALUES (1, 1, '12', 10.5, 2, 1.25, 1, 'round', 4)"}
            << "SELECT typeof(name), x, width FROM `table`" << QStringList{"text|10.5|1.25"};
    }
    void rowRules()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);

        QVERIFY(m_migration.up(m_db));
        for (QString statement : statements) {
            const bool refused = statement.startsWith(QLatin1Char('!'));
            if (refused)
                statement.remove(0, 1);
            QString error;
            QVERIFY2(exec(m_db, statement, &error) != refused, qPrintable(statement + QLatin1String(": ") + error));
        }
        QCOMPARE(rows(m_db, query), expected);
    }

    void downDropsEveryTable()
    {
        QVERIFY(m_migration.up(m_db));
        // Tables that only old files hold go as well.
        QVERIFY(exec(m_db, QStringLiteral("CREATE TABLE changes (x INTEGER)")));
        QVERIFY(exec(m_db, QStringLiteral("CREATE TABLE receipt_status (x INTEGER)")));
        logLines.clear();

        QVERIFY(m_migration.down(m_db));
        QCOMPARE(tables(m_db), QStringList());
        QCOMPARE(logLines.size(), 2);
        QCOMPARE(logLines.at(0).text, QStringLiteral("InitMigration:down start"));
        QCOMPARE(logLines.at(1).text, QStringLiteral("InitMigration:down end"));
    }

    void downOnAnEmptyFileSucceeds()
    {
        QVERIFY(m_migration.down(m_db));
        QCOMPARE(tables(m_db), QStringList());
    }
};

QTEST_MAIN(TestInitMigration)
#include "tst_initmigration.moc"
