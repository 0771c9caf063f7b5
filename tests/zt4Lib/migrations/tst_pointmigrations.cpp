#include "core/Logger.h"
#include "migrations/PointMigrations.h"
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

QStringList logTexts()
{
    QStringList texts;
    for (const LogLine &line : std::as_const(logLines))
        texts << line.text;
    return texts;
}

const QString kConnection = QStringLiteral("point-migrations-test");

const QStringList kInitialKktTask = {"uuid", "timestamp", "kkt_name", "kkt_fiskalnumber", "name", "body",
                                     "answer", "error_code", "error_message", "is_completed"};
const QStringList kReshapedKktTask = {"uuid", "kkt_name", "name", "body", "answer", "error_code", "error_message",
                                      "is_completed", "kkt_uuid", "completed_at", "created_by", "created_at",
                                      "updated_at"};
} // namespace

// Each step is driven directly on a connection of its own, the steps before it
// applied first, as the runner would have.
class TestPointMigrations : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir{temporaryDirTemplate()};
    int m_fileNumber = 0;
    QSqlDatabase m_db;
    MigrationList m_steps = pointMigrations();

    IMigration &step(int position) { return *m_steps.at(position - 1); }
    int positionOf(const QString &name) const
    {
        for (int position = 1; position <= int(m_steps.size()); ++position) {
            if (m_steps.at(position - 1)->name() == name)
                return position;
        }
        return 0;
    }

    // Applies positions 1 to last.
    bool upTo(int last)
    {
        for (int position = 1; position <= last; ++position) {
            if (!step(position).up(m_db)) {
                qWarning("step %d failed", position);
                return false;
            }
        }
        logLines.clear();
        return true;
    }

    void insert(const QString &statement)
    {
        QString error;
        QVERIFY2(exec(m_db, statement, &error), qPrintable(statement + QLatin1String(": ") + error));
    }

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

    void namesInOrder()
    {
        QStringList names;
        for (const auto &migration : m_steps)
            names << migration->name();
        QCOMPARE(names, (QStringList{"InitMigration", "AcquiringMigration", "DxbxMigration", "MqttSyncMigration",
                                     "MenuFavoriteMigration", "DxbxMarkingMigration", "MenuFavoriteMigration",
                                     "OrderDeliveryMigration", "PaymentTransactionMigration",
                                     "UpdatedBySyncMigration", "OrderScreenMigration",
                                     "WriteOffReceiptItemMigration", "PromoImageMigration",
                                     "RecipeChangeAddMigration", "ReceiptItemNomenclatureUuid", "KktTaskMigration",
                                     "ClientTotalSpentMigration", "ReceiptLookupIndexMigration",
                                     "OrderLookupIndexMigration", "CardOperationMigration",
                                     "DeliveryLookupIndexMigration", "FiscalTaskMigration", "KegVolumeMigration",
                                     "KegCarriedVolumeMigration", "KegSameSecondMigration", "PaymentTerminalMigration",
                                     "SyncLookupIndexMigration", "OrderNumberFactMigration",
                                     "PaidTwiceNoticeMigration", "PaidTwiceDueMigration", "FiscalTaskLinesMigration",
                                     "OrderNumberSharedMigration", "SharedDocumentNoticeMigration",
                                     "OrderPrintedNumberMigration", "BrokerMarkMigration",
                                     "OrderNumberGaveWayMigration", "RelayedMessageMigration", "HeardRowMigration",
                                     "RelayedTakenMigration"}));
    }

    // A message kept for the back office before stays untaken, its size counted; the way down leaves
    // the table as it was.
    void aKeptRelayedMessageStaysUntaken()
    {
        const int position = positionOf(QStringLiteral("RelayedTakenMigration"));
        QVERIFY(upTo(position - 1));
        const QStringList before = columns(m_db, QStringLiteral("relayed_message"));
        insert(QStringLiteral("INSERT INTO relayed_message (seal, sender, sealed_at, heard_at, message) VALUES "
                              "('zs2 a', 'tr-b', 10, 20, '{\"from\":\"tr-b\",\"x\":\"ё\"}')"));
        QVERIFY(step(position).up(m_db));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT seal, ifnull(taken_at, 'untaken'), bytes FROM relayed_message")),
                 QStringList{QStringLiteral("zs2 a|untaken|24")});
        QVERIFY(step(position).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("relayed_message")), before);
        QCOMPARE(rows(m_db, QStringLiteral("SELECT seal FROM relayed_message")), QStringList{QStringLiteral("zs2 a")});
    }

    // A paid-twice notice stored before keeps its one side to return and its sum; one the cashier
    // acknowledged covers what it said, so it is not told again. The way down leaves the table as it was.
    void aStoredPaidTwiceNoticeKeepsWhatItSaid()
    {
        const int position = positionOf(QStringLiteral("PaidTwiceDueMigration"));
        QVERIFY(upTo(position - 1));
        const QStringList before = columns(m_db, QStringLiteral("paid_twice_notice"));
        insert(QStringLiteral("INSERT INTO paid_twice_notice (order_uuid, order_number, paid_here, paid_elsewhere, return_here, "
                              "return_amount, created_at, acknowledged_at, acknowledged_by) VALUES "
                              "('here', 1, 300, 300, 1, 300, 1000, NULL, NULL), ('there', 2, 500, 700, 0, 700, 1000, 2000, 7)"));
        QVERIFY(step(position).up(m_db));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT order_uuid, due_here, due_elsewhere, acknowledged_paid_here, "
                                           "acknowledged_paid_elsewhere, acknowledged_due_here, acknowledged_due_elsewhere, "
                                           "acknowledged_at FROM paid_twice_notice ORDER BY order_uuid")),
                 (QStringList{"here|300|0|0|0|0|0|NULL", "there|0|700|500|700|0|700|2000"}));
        QVERIFY(step(position).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("paid_twice_notice")), before);
    }

    // A number printed here before goes out with its order from then on; whoever writes the row, a
    // number printed anywhere stays (the lower of two), and a row without it keeps it. The way down
    // leaves the table and the hold of a number printed here as they were.
    void aPrintedNumberTravelsWithItsOrder()
    {
        const int position = positionOf(QStringLiteral("OrderPrintedNumberMigration"));
        QVERIFY(upTo(position - 1));
        const QStringList before = columns(m_db, QStringLiteral("order"));
        insert(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('here', 's1', 3), ('there', 's1', 4)"));
        insert(QStringLiteral("INSERT INTO order_number_fact (order_uuid, made_here, printed_number) VALUES ('here', 1, 3)"));
        QVERIFY(step(position).up(m_db));
        const QString held = QStringLiteral("SELECT uuid, number, ifnull(printed_number, 'NULL') FROM `order` ORDER BY uuid");
        QCOMPARE(rows(m_db, held), (QStringList{"here|3|3", "there|4|NULL"}));

        // A row of another number or none printed, replaced whole or updated, keeps it.
        insert(QStringLiteral("UPDATE `order` SET number = 7, printed_number = NULL WHERE uuid = 'here'"));
        insert(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('here', 's1', 8)"));
        // Printed elsewhere: the number comes with the row, or alone; of two, the lower.
        insert(QStringLiteral("UPDATE `order` SET printed_number = 6 WHERE uuid = 'there'"));
        QCOMPARE(rows(m_db, held), (QStringList{"here|3|3", "there|6|6"}));
        insert(QStringLiteral("UPDATE `order` SET number = 5, printed_number = 5 WHERE uuid = 'there'"));
        insert(QStringLiteral("UPDATE `order` SET number = 9, printed_number = 9 WHERE uuid = 'there'"));
        QCOMPARE(rows(m_db, held), (QStringList{"here|3|3", "there|5|5"}));

        QVERIFY(step(position).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("order")), before);
        insert(QStringLiteral("UPDATE `order` SET number = 7 WHERE uuid = 'here'"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, number FROM `order` ORDER BY uuid")),
                 (QStringList{"here|3", "there|5"}));
        insert(QStringLiteral("UPDATE `order` SET number = 7 WHERE uuid = 'there'"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT number FROM `order` WHERE uuid = 'there'")), QStringList{"5"});
    }

    // A number printed here that a lower one printed elsewhere takes over is remembered, the first
    // one printed here; a number this terminal only heard of is not. The way down leaves the table
    // as it was.
    void aPrintedNumberThatGaveWayIsRemembered()
    {
        const int position = positionOf(QStringLiteral("OrderNumberGaveWayMigration"));
        QVERIFY(upTo(position - 1));
        const QStringList before = columns(m_db, QStringLiteral("order_number_fact"));
        QVERIFY(step(position).up(m_db));
        insert(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('here', 's1', 4), ('heard', 's1', 4)"));
        insert(QStringLiteral("INSERT INTO order_number_fact (order_uuid, made_here, printed_number, printed_at) "
                              "VALUES ('here', 0, 4, 100)"));
        insert(QStringLiteral("UPDATE `order` SET printed_number = 4 WHERE uuid IN ('here', 'heard')"));
        // Higher arrives first, then lower twice over.
        insert(QStringLiteral("UPDATE `order` SET number = 6, printed_number = 6 WHERE uuid IN ('here', 'heard')"));
        insert(QStringLiteral("UPDATE `order` SET number = 2, printed_number = 2 WHERE uuid IN ('here', 'heard')"));
        insert(QStringLiteral("UPDATE `order` SET number = 1, printed_number = 1 WHERE uuid IN ('here', 'heard')"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT o.uuid, o.number, ifnull(f.gave_way_from, 'NULL') FROM `order` o "
                                           "JOIN order_number_fact f ON f.order_uuid = o.uuid ORDER BY o.uuid")),
                 (QStringList{"heard|1|NULL", "here|1|4"}));

        QVERIFY(step(position).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("order_number_fact")), before);
    }

    // Kegs two terminals wrote over each other get back what their live sales
    // and spills add up to; a keg with neither keeps its figure. From then on
    // every writer's keg and action rows are counted the same way, and the
    // way down leaves the table as it was.
    void kegVolumesAreCountedFromTheirActions()
    {
        const int position = positionOf(QStringLiteral("KegVolumeMigration"));
        QVERIFY(upTo(position - 1));
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity) VALUES ('lost', 30, 2), ('none', 30, 7)"));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type) VALUES "
                              "('a1', 'lost', 2, 'sale'), ('a2', 'lost', 1.5, 'sale'), ('a3', 'lost', 0.25, 'spill'), "
                              "('a4', 'lost', 9, 'attach'), ('a5', 'none', 4, 'detach')"));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, deleted_at) VALUES "
                              "('a6', 'lost', 5, 'sale', 1700000000)"));
        const QString used = QStringLiteral("SELECT uuid || '|' || used_quantity FROM keg ORDER BY uuid");
        QVERIFY(step(position).up(m_db));
        QCOMPARE(rows(m_db, used), (QStringList{"lost|3.75", "none|7"}));

        // Written again with a stale figure, by an UPDATE of an action, or an action stored anew.
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity) VALUES ('lost', 30, 1)"));
        QCOMPARE(rows(m_db, used), (QStringList{"lost|3.75", "none|7"}));
        insert(QStringLiteral("UPDATE keg_action SET deleted_at = 1700000100 WHERE uuid = 'a2'"));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type) VALUES ('a7', 'none', 0.5, 'spill')"));
        QCOMPARE(rows(m_db, used), (QStringList{"lost|2.25", "none|0.5"}));
        insert(QStringLiteral("DELETE FROM keg_action WHERE uuid = 'a1'"));
        QCOMPARE(rows(m_db, used), (QStringList{"lost|0.25", "none|0.5"}));

        QVERIFY(step(position).down(m_db));
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity) VALUES ('lost', 30, 1)"));
        QCOMPARE(rows(m_db, used), (QStringList{"lost|1", "none|0.5"}));
    }

    // A keg that came with a used volume and no action here keeps it: the pours
    // made since count on top, an action made before it (already in it) counts
    // once however late it arrives, a stale keg row takes nothing away, and a
    // pour given back gives back. The way down counts the actions alone again.
    void aKegKeepsWhatItCarriedIn()
    {
        const int position = positionOf(QStringLiteral("KegCarriedVolumeMigration"));
        QVERIFY(upTo(position - 1));
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity, updated_at) VALUES "
                              "('counted', 30, 2, 1000)"));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at) VALUES "
                              "('c1', 'counted', 2, 'sale', 900)"));
        QVERIFY(step(position).up(m_db));
        const QString used = QStringLiteral("SELECT uuid || '|' || used_quantity FROM keg ORDER BY uuid");
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity, updated_at) VALUES ('carried', 30, 7.5, 1000)"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|7.5", "counted|2"}));

        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at) VALUES "
                              "('here', 'carried', 0.5, 'sale', 2000), ('c2', 'counted', 0.25, 'spill', 2000)"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|8", "counted|2.25"}));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at) VALUES "
                              "('older', 'carried', 7.5, 'sale', 500)"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|8", "counted|2.25"}));
        insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity, updated_at) VALUES ('carried', 30, 1, 3000)"));
        insert(QStringLiteral("UPDATE keg SET used_quantity = 1 WHERE uuid = 'counted'"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|8", "counted|2.25"}));
        insert(QStringLiteral("UPDATE keg_action SET deleted_at = 4000 WHERE uuid = 'here'"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|7.5", "counted|2.25"}));

        QVERIFY(step(position).down(m_db));
        insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at) VALUES "
                              "('after', 'carried', 1, 'spill', 5000)"));
        QCOMPARE(rows(m_db, used), (QStringList{"carried|8.5", "counted|2.25"}));
    }

    // The pouring terminal stamps the keg and its pour with one time, so a keg
    // row counts the pours of its own second: heard before such a pour, it
    // still counts the pour once. Kegs counted twice before the step are
    // counted again; the way down counts as before.
    void aPourInItsKegRowsSecondCountsOnce()
    {
        const int position = positionOf(QStringLiteral("KegSameSecondMigration"));
        QVERIFY(upTo(position - 1));
        const QString used = QStringLiteral("SELECT uuid || '|' || used_quantity FROM keg ORDER BY uuid");
        const auto heard = [this](const QString &keg, double volume, int kegTime, int pourTime) {
            insert(QStringLiteral("INSERT INTO keg (uuid, quantity, used_quantity, updated_at) VALUES ('%1', 30, %2, %3)")
                       .arg(keg).arg(volume).arg(kegTime));
            insert(QStringLiteral("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at) VALUES "
                                  "('%1-pour', '%1', %2, 'sale', %3)")
                       .arg(keg).arg(volume).arg(pourTime));
        };
        heard(QStringLiteral("before"), 0.2, 1000, 1000);
        QCOMPARE(rows(m_db, used), (QStringList{"before|0.4"}));
        QVERIFY(step(position).up(m_db));
        QCOMPARE(rows(m_db, used), (QStringList{"before|0.2"}));

        heard(QStringLiteral("same"), 0.2, 2000, 2000);
        heard(QStringLiteral("later"), 0.3, 2001, 2000);
        // A pour of another second the keg row did not count still counts on top.
        heard(QStringLiteral("older"), 0.5, 1999, 2000);
        QCOMPARE(rows(m_db, used), (QStringList{"before|0.2", "later|0.3", "older|1", "same|0.2"}));

        QVERIFY(step(position).down(m_db));
        QCOMPARE(rows(m_db, used), (QStringList{"before|0.4", "later|0.3", "older|1", "same|0.4"}));
    }

    // Steps 1 to 8 log under their class names, the later ones under name().
    void stepLogLines_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tag");
        const QStringList tags = {"InitMigration", "AcquiringMigration", "DxbxMigration", "MqttSyncMigration",
                                  "MenuFavoriteMigration", "DxbxMarkingMigration", "MenuStoppedFavoriteFields",
                                  "OrderDeliveryMigration", "PaymentTransactionMigration",
                                  "UpdatedBySyncMigration", "OrderScreenMigration",
                                  "WriteOffReceiptItemMigration", "PromoImageMigration",
                                  "RecipeChangeAddMigration", "ReceiptItemNomenclatureUuid", "KktTaskMigration",
                                  "ClientTotalSpentMigration", "ReceiptLookupIndexMigration",
                                  "OrderLookupIndexMigration", "CardOperationMigration",
                                  "DeliveryLookupIndexMigration", "FiscalTaskMigration", "KegVolumeMigration",
                                  "KegCarriedVolumeMigration", "KegSameSecondMigration", "PaymentTerminalMigration",
                                  "SyncLookupIndexMigration", "OrderNumberFactMigration", "PaidTwiceNoticeMigration",
                                  "PaidTwiceDueMigration", "FiscalTaskLinesMigration", "OrderNumberSharedMigration",
                                  "SharedDocumentNoticeMigration", "OrderPrintedNumberMigration",
                                  "BrokerMarkMigration", "OrderNumberGaveWayMigration", "RelayedMessageMigration", "HeardRowMigration",
                                  "RelayedTakenMigration"};
        for (int position = 1; position <= tags.size(); ++position)
            QTest::addRow("%d", position) << position << tags.at(position - 1);
    }
    void stepLogLines()
    {
        QFETCH(int, position);
        QFETCH(QString, tag);
        QVERIFY(upTo(position - 1));
        QVERIFY(step(position).up(m_db));
        QVERIFY(step(position).down(m_db));
        QCOMPARE(logTexts(), (QStringList{tag + ":up start", tag + ":up end", tag + ":down start", tag + ":down end"}));
        for (const LogLine &line : std::as_const(logLines))
            QCOMPARE(line.level, int(Logger::Debug));
    }

    void addingAnExistingColumnFails()
    {
        QVERIFY(upTo(5));
        QVERIFY(!step(5).up(m_db));
        QCOMPARE(logTexts().size(), 2);
        QCOMPARE(logTexts().first(), QStringLiteral("MenuFavoriteMigration:up start"));
        QCOMPARE(logLines.last().level, int(Logger::Warning));
        QVERIFY2(logLines.last().text.contains(QLatin1String("duplicate column name: is_favorite")),
                 qPrintable(logLines.last().text));
    }

    void menuAfterTheFirstEightSteps()
    {
        QVERIFY(upTo(8));
        const QStringList menu = columns(m_db, QStringLiteral("menu"));
        QCOMPARE(menu.size(), 39);
        QCOMPARE(menu.mid(32), (QStringList{"is_favorite", "is_stopped", "stopped_comment", "favorite_by",
                                            "favorite_at", "stopped_by", "stopped_at"}));
        QCOMPARE(columns(m_db, QStringLiteral("acquiring")).last(), QStringLiteral("legal_entity_id"));
        QCOMPARE(columns(m_db, QStringLiteral("receipt_item")).mid(34),
                 (QStringList{"egais_status", "egais_description"}));
        QCOMPARE(columns(m_db, QStringLiteral("mqtt_sync")), columns(m_db, QStringLiteral("sync")));
        QCOMPARE(columns(m_db, QStringLiteral("docs_in_box_marking")), (QStringList{"id", "name", "gtin"}));
        QCOMPARE(columns(m_db, QStringLiteral("order_delivery")).size(), 13);
        QCOMPARE(columns(m_db, QStringLiteral("docs_in_box")).size(), 15);
    }

    void existingOrdersGetTheirSource()
    {
        QVERIFY(upTo(7));
        insert(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid) VALUES ('o1', 's1')"));
        QVERIFY(step(8).up(m_db));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, source, source_type FROM `order`")),
                 QStringList{"o1|local|self"});
    }

    // down() of a step removes what its up() added and keeps the rows.
    void downTakesBackOneStep_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("droppedTable");

        QTest::newRow("2") << 2 << "acquiring" << QStringList{"legal_entity_id"} << QString();
        QTest::newRow("3") << 3 << "receipt_item" << QStringList{"egais_status", "egais_description"}
                           << "docs_in_box";
        QTest::newRow("5") << 5 << "menu" << QStringList{"is_favorite", "is_stopped", "stopped_comment"}
                           << QString();
        QTest::newRow("7") << 7 << "menu"
                           << QStringList{"favorite_by", "favorite_at", "stopped_by", "stopped_at"} << QString();
        QTest::newRow("8") << 8 << "order" << QStringList{"source", "source_type"} << "order_delivery";
        QTest::newRow("9") << 9 << "shift_transaction" << QStringList{"payment_type_id"} << QString();
        QTest::newRow("12") << 12 << "receipt_item" << QStringList{"is_writeoff"} << QString();
        QTest::newRow("15") << 15 << "receipt_item" << QStringList{"nomenclature_uuid"} << QString();
        QTest::newRow("17") << 17 << "client" << QStringList{"total_spent"} << QString();
    }
    void downTakesBackOneStep()
    {
        QFETCH(int, position);
        QFETCH(QString, table);
        QFETCH(QStringList, gone);
        QFETCH(QString, droppedTable);

        QVERIFY(upTo(17));
        insert(QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                              "sort_position, created_at, updated_at) VALUES (1, 'm1', 'Чай', 1000, 0, 1, 0, 1, 1, 1)"));
        insert(QStringLiteral("INSERT INTO acquiring (uuid, name) VALUES ('a1', 'Сбер')"));
        insert(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, price) VALUES ('i1', 'r1', 500)"));
        insert(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('o1', 's1', 3)"));
        insert(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at, "
                              "payment_type_id) VALUES ('t1', 's1', 'expense', 700, 5, 2)"));
        insert(QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname, total_spent) "
                              "VALUES ('c1', 1, 1, 'Иван', 900)"));
        const QStringList before = columns(m_db, table);
        QStringList kept = before;
        for (const QString &column : gone)
            QVERIFY(kept.removeOne(column));
        const QString keptRows =
            QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(kept.join(QLatin1String("\", \"")), table);
        const QStringList rowsBefore = rows(m_db, keptRows);
        QCOMPARE(rowsBefore.size(), 1);

        QVERIFY(step(position).down(m_db));

        QCOMPARE(columns(m_db, table), kept);
        QCOMPARE(rows(m_db, keptRows), rowsBefore);
        if (!droppedTable.isEmpty())
            QVERIFY(!tables(m_db).contains(droppedTable));
    }

    void downOfTheDeliveryStepWithoutItsTable()
    {
        QVERIFY(upTo(8));
        insert(QStringLiteral("DROP TABLE order_delivery"));
        QVERIFY(step(8).down(m_db));
        QVERIFY(!columns(m_db, QStringLiteral("order")).contains(QStringLiteral("source")));
        QVERIFY(!columns(m_db, QStringLiteral("order")).contains(QStringLiteral("source_type")));
    }

    void newColumnsReadTheirDefaults()
    {
        QVERIFY(upTo(8));
        insert(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at) "
                              "VALUES ('t1', 's1', 'expense', 700, 5)"));
        insert(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid) VALUES ('i1', 'r1')"));
        insert(QStringLiteral("INSERT INTO receipt_item_recipe_change (uuid, price) VALUES ('x1', 100)"));
        insert(QStringLiteral("INSERT INTO recipe_item (id, created_at, updated_at) VALUES (1, 1, 1)"));
        insert(QStringLiteral("INSERT INTO recipe_change (id, name) VALUES (1, 'Сироп')"));
        insert(QStringLiteral("INSERT INTO client (uuid, is_active, is_male) VALUES ('c1', 1, 0)"));
        for (int position = 9; position <= 17; ++position)
            QVERIFY(step(position).up(m_db));

        QCOMPARE(rows(m_db, QStringLiteral("SELECT payment_type_id, amount FROM shift_transaction")),
                 QStringList{"NULL|700"});
        QCOMPARE(rows(m_db, QStringLiteral("SELECT is_writeoff, nomenclature_uuid FROM receipt_item")),
                 QStringList{"0|NULL"});
        QCOMPARE(rows(m_db, QStringLiteral("SELECT removed_nomenclature_uuid, removed_nomenclature_recipe_uuid, "
                                           "is_removed, step_quantity, price FROM receipt_item_recipe_change")),
                 QStringList{"NULL|NULL|0|NULL|100"});
        QCOMPARE(rows(m_db, QStringLiteral("SELECT can_remove, nomenclature_recipe_id FROM recipe_item")),
                 QStringList{"0|NULL"});
        QCOMPARE(rows(m_db, QStringLiteral("SELECT max_steps, name FROM recipe_change")), QStringList{"NULL|Сироп"});
        QCOMPARE(rows(m_db, QStringLiteral("SELECT total_spent FROM client")), QStringList{"NULL"});
    }

    void changeQueueRebuildKeepsTheQueue_data()
    {
        QTest::addColumn<int>("queued");
        QTest::newRow("empty queue") << 0;
        QTest::newRow("three changes") << 3;
    }
    void changeQueueRebuildKeepsTheQueue()
    {
        QFETCH(int, queued);
        QVERIFY(upTo(9));
        QStringList expected;
        for (int i = 1; i <= queued; ++i) {
            insert(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                  "VALUES ('c%1', 'e%1', 'order', '{\"n\":%1}', %2)")
                       .arg(i)
                       .arg(i % 2));
            expected << QStringLiteral("%1|c%1|e%1|order|{\"n\":%1}|%2|NULL|NULL").arg(i).arg(i % 2);
        }

        QVERIFY(step(10).up(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("sync")),
                 (QStringList{"id", "uuid", "entity_uuid", "name", "body", "is_sync", "updated_by", "updated_at"}));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT * FROM sync ORDER BY id")), expected);
        QVERIFY(!tables(m_db).contains(QStringLiteral("sync_rename")));

        insert(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES ('n', 'e', 'order', '{}', 0)"));
        QCOMPARE(scalar(m_db, QStringLiteral("SELECT id FROM sync WHERE uuid = 'n'")).toInt(), queued + 1);

        // Taking the step back leaves the rebuilt queue as it is.
        QVERIFY(step(10).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("sync")).size(), 8);
    }

    // What an interrupted rebuild of an earlier build left behind.
    void changeQueueRebuildAfterAnInterruptedOne_data()
    {
        QTest::addColumn<bool>("queueDropped");
        QTest::newRow("copy beside the queue") << false;
        QTest::newRow("only the copy") << true;
    }
    void changeQueueRebuildAfterAnInterruptedOne()
    {
        QFETCH(bool, queueDropped);
        QVERIFY(upTo(9));
        insert(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES "
                              "('c1', 'e1', 'order', '{}', 0), ('c2', 'e2', 'receipt', '{}', 0)"));
        insert(QStringLiteral("CREATE TABLE sync_rename (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL, "
                              "entity_uuid TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, is_sync NUMERIC "
                              "NOT NULL, updated_by INTEGER, updated_at INTEGER)"));
        insert(QStringLiteral("INSERT INTO sync_rename (uuid, entity_uuid, name, body, is_sync) "
                              "SELECT uuid, entity_uuid, name, body, is_sync FROM sync"));
        if (queueDropped)
            insert(QStringLiteral("DROP TABLE sync"));

        QVERIFY(step(10).up(m_db));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT id, uuid, name FROM sync ORDER BY id")),
                 (QStringList{"1|c1|order", "2|c2|receipt"}));
        QVERIFY(!tables(m_db).contains(QStringLiteral("sync_rename")));
    }

    void orderScreenTable()
    {
        QVERIFY(upTo(10));
        QVERIFY(step(11).up(m_db));
        insert(QStringLiteral("INSERT INTO order_screen_app (uuid, name) VALUES ('s1', 'Экран 1')"));
        insert(QStringLiteral("INSERT INTO order_screen_app (uuid, name) VALUES ('s1', 'Экран 2')"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, name FROM order_screen_app")), QStringList{"s1|Экран 2"});

        const QStringList before = schema(m_db);
        QVERIFY(step(11).up(m_db));
        QCOMPARE(schema(m_db), before);
        QCOMPARE(scalar(m_db, QStringLiteral("SELECT count(*) FROM order_screen_app")).toInt(), 1);

        QVERIFY(step(11).down(m_db));
        QVERIFY(!tables(m_db).contains(QStringLiteral("order_screen_app")));
    }

    void orderScreenFailureIsNotLoggedAsWarning()
    {
        QVERIFY(upTo(10));
        insert(QStringLiteral("CREATE INDEX order_screen_app ON sync (uuid)"));
        logLines.clear();
        QVERIFY(!step(11).up(m_db));
        QCOMPARE(logTexts(), (QStringList{"OrderScreenMigration:up start", "OrderScreenMigration:up end"}));
    }

    void promoImageTable()
    {
        QVERIFY(upTo(12));
        QVERIFY(step(13).up(m_db));
        insert(QStringLiteral("INSERT INTO promo_image (uuid, image) VALUES ('p1', 'data:1')"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT is_active, is_order_screen, is_queue FROM promo_image")),
                 QStringList{"1|1|1"});
        insert(QStringLiteral("INSERT INTO promo_image (uuid, image, created_at) VALUES ('p1', 'data:2', "
                              "'2024-05-01T10:00:00')"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, image, created_at FROM promo_image")),
                 QStringList{"p1|data:2|2024-05-01T10:00:00"});
        QVERIFY(!exec(m_db, QStringLiteral("INSERT INTO promo_image (uuid) VALUES ('p2')")));

        const QStringList before = schema(m_db);
        QVERIFY(step(13).up(m_db));
        QCOMPARE(schema(m_db), before);
        QVERIFY(step(13).down(m_db));
        QVERIFY(!tables(m_db).contains(QStringLiteral("promo_image")));
    }

    void recipeChangeStepUpAndDown()
    {
        QVERIFY(upTo(13));
        const QStringList before = schema(m_db);
        QVERIFY(step(14).up(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("receipt_item_recipe_change")).mid(13),
                 (QStringList{"removed_nomenclature_uuid", "removed_nomenclature_recipe_uuid", "is_removed",
                              "step_quantity"}));
        QCOMPARE(columns(m_db, QStringLiteral("recipe_item")).mid(16),
                 (QStringList{"can_remove", "nomenclature_recipe_id"}));
        QCOMPARE(columns(m_db, QStringLiteral("recipe_change")).last(), QStringLiteral("max_steps"));
        QVERIFY(step(14).down(m_db));
        QCOMPARE(schema(m_db), before);
    }

    void recipeChangeDownTriesEveryColumn()
    {
        QVERIFY(upTo(14));
        insert(QStringLiteral("ALTER TABLE receipt_item_recipe_change DROP COLUMN removed_nomenclature_uuid"));
        QVERIFY(step(14).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("recipe_change")).size(), 13);
        QCOMPARE(columns(m_db, QStringLiteral("recipe_item")).size(), 16);
        QCOMPARE(columns(m_db, QStringLiteral("receipt_item_recipe_change")).size(), 13);
    }

    void itemNomenclatureDownReportsItsFailure()
    {
        QVERIFY(upTo(15));
        QVERIFY(step(15).down(m_db));
        QVERIFY(!columns(m_db, QStringLiteral("receipt_item")).contains(QStringLiteral("nomenclature_uuid")));
        logLines.clear();
        QVERIFY(!step(15).down(m_db));
        QCOMPARE(logTexts().first(), QStringLiteral("ReceiptItemNomenclatureUuid:down start"));
        QCOMPARE(logLines.last().level, int(Logger::Warning));
    }

    void journalReshapedOnANewFile()
    {
        QVERIFY(upTo(15));
        QCOMPARE(columns(m_db, QStringLiteral("kkt_task")), kInitialKktTask);
        QVERIFY(step(16).up(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("kkt_task")), kReshapedKktTask);
        QCOMPARE(rows(m_db, QStringLiteral("SELECT name, \"notnull\" FROM pragma_table_info('kkt_task') "
                                           "WHERE name IN ('kkt_uuid', 'created_at') ORDER BY cid")),
                 (QStringList{"kkt_uuid|1", "created_at|1"}));

        QVERIFY(!exec(m_db, QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, is_completed, "
                                           "created_at) VALUES ('t', 'k', 'n', '{}', 0, 1)")));
        QVERIFY(!exec(m_db, QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, is_completed, "
                                           "kkt_uuid) VALUES ('t', 'k', 'n', '{}', 0, 'u')")));
        insert(QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, is_completed, kkt_uuid, created_at) "
                              "VALUES ('t', 'k', 'n', '{}', 0, 'u', 1)"));
        insert(QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, is_completed, kkt_uuid, created_at) "
                              "VALUES ('t', 'k', 'n', '{}', 1, 'u', 1)"));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, answer, is_completed FROM kkt_task")), QStringList{"t|{}|1"});
    }

    void journalReshapingKeepsTheTasks()
    {
        QVERIFY(upTo(15));
        insert(QStringLiteral("INSERT INTO kkt_task (uuid, timestamp, kkt_name, kkt_fiskalnumber, name, body, answer, "
                              "error_code, error_message, is_completed) VALUES "
                              "('t1', 1700000000, 'Касса 1', '0001', 'sell', '{\"a\":1}', '{\"ok\":true}', 0, NULL, 1), "
                              "('t2', 1700000100, 'Касса 2', '0002', 'openShift', '{}', '{}', 12, 'Нет бумаги', 0)"));

        QVERIFY(step(16).up(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("kkt_task")), kReshapedKktTask);
        QCOMPARE(rows(m_db, QStringLiteral("SELECT * FROM kkt_task ORDER BY uuid")),
                 (QStringList{"t1|Касса 1|sell|{\"a\":1}|{\"ok\":true}|0|NULL|1||NULL|NULL|1700000000|NULL",
                              "t2|Касса 2|openShift|{}|{}|12|Нет бумаги|0||NULL|NULL|1700000100|NULL"}));

        // And back: the initial columns, the two removed ones last, the rows kept.
        QVERIFY(step(16).down(m_db));
        QCOMPARE(columns(m_db, QStringLiteral("kkt_task")),
                 (QStringList{"uuid", "kkt_name", "name", "body", "answer", "error_code", "error_message",
                              "is_completed", "kkt_fiskalnumber", "timestamp"}));
        QCOMPARE(rows(m_db, QStringLiteral("SELECT uuid, kkt_name, error_message, kkt_fiskalnumber, timestamp "
                                           "FROM kkt_task ORDER BY uuid")),
                 (QStringList{"t1|Касса 1|NULL||1700000000", "t2|Касса 2|Нет бумаги||1700000100"}));
        QVERIFY(!tables(m_db).contains(QStringLiteral("kkt_task_old")));
        QVERIFY(!tables(m_db).contains(QStringLiteral("kkt_task_new")));
    }

    void journalDownOnAnUnreshapedJournalChangesNothing()
    {
        QVERIFY(upTo(15));
        insert(QStringLiteral("INSERT INTO kkt_task (uuid, timestamp, kkt_name, kkt_fiskalnumber, name, body, "
                              "is_completed) VALUES ('t1', 5, 'k', 'f', 'sell', '{}', 0)"));
        const QStringList schemaBefore = schema(m_db);
        const QStringList contentBefore = content(m_db);
        QVERIFY(step(16).down(m_db));
        QCOMPARE(schema(m_db), schemaBefore);
        QCOMPARE(content(m_db), contentBefore);
    }

    void clientTotalDownWithoutTheColumn()
    {
        QVERIFY(upTo(16));
        insert(QStringLiteral("INSERT INTO client (uuid, is_active, is_male, phone_number) VALUES ('c1', 1, 0, '+7900')"));
        const QStringList schemaBefore = schema(m_db);
        const QStringList contentBefore = content(m_db);
        QVERIFY(step(17).down(m_db));
        QCOMPARE(schema(m_db), schemaBefore);
        QCOMPARE(content(m_db), contentBefore);
    }

    // A missing table or column is passed over, but a file that refuses the
    // statement stops a down(): what came after would run outside the caller's
    // transaction, which SQLite may have ended on such a failure.
    void downStopsWhenTheFileFails()
    {
        QVERIFY(upTo(17));
        const QStringList before = schema(m_db);
        const QString readOnly = QStringLiteral("point-migrations-read-only");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), readOnly);
            db.setDatabaseName(m_db.databaseName());
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(db.open());
            QVERIFY(!step(1).down(db));
        }
        closeConnection(readOnly);
        QStringList warnings;
        for (const LogLine &line : std::as_const(logLines)) {
            if (line.level == Logger::Warning)
                warnings << line.text;
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("readonly")), qPrintable(warnings.first()));
        QVERIFY(!logTexts().contains(QStringLiteral("InitMigration:down end")));
        QCOMPARE(schema(m_db), before);
    }
};

QTEST_MAIN(TestPointMigrations)
#include "tst_pointmigrations.moc"
