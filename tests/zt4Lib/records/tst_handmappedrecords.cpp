#include "records/ReceiptFiscal.h"
#include "records/ShiftAmount.h"
#include "records/ShiftTransaction.h"
#include "support/MigratedPointDatabase.h"
#include "support/ReceiptFixtures.h"
#include "support/RecordRows.h"
#include "support/ShiftFixtures.h"
#include "support/TestSupport.h"

#include <QFuture>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <limits>
#include <memory>

namespace {

bool isSqlNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

// Expected row values: an invalid QVariant stands for SQL NULL.
const QVariant kNull;

std::unique_ptr<SyncEntity> blank(const QString &table)
{
    if (table == ShiftAmount::staticTableName)
        return std::make_unique<ShiftAmount>();
    if (table == ShiftTransaction::staticTableName)
        return std::make_unique<ShiftTransaction>();
    if (table == ReceiptFiscal::staticTableName)
        return std::make_unique<ReceiptFiscal>();
    return nullptr;
}

std::unique_ptr<SyncEntity> filled(const QString &table, int n)
{
    if (table == ShiftAmount::staticTableName)
        return std::make_unique<ShiftAmount>(ShiftFixtures::makeAmount(n));
    if (table == ShiftTransaction::staticTableName)
        return std::make_unique<ShiftTransaction>(ShiftFixtures::makeTransaction(n));
    if (table == ReceiptFiscal::staticTableName)
        return std::make_unique<ReceiptFiscal>(ReceiptFixtures::makeFiscal(n));
    return nullptr;
}

} // namespace

class TestHandMappedRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    std::unique_ptr<SyncEntity> readBack(const QString &table, const QString &uuid)
    {
        auto record = blank(table);
        RecordRows::readInto(db(), *record, uuid);
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    // Each field's row and JSON rule, seen on a default record.
    void defaultRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("staticName");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QJsonObject>("json");

        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("shift_amount")
            << "shift_amount" << ShiftAmount::staticTableName
            << QStringList{"id", "uuid", "shift_uuid", "legal_entity_id", "type", "amount", "created_at",
                           "updated_at", "deleted_at"}
            << QVariantList{kNull, "", "", kNull, "", 0, kNull, kNull, kNull}
            << QJsonObject{{"id", null}, {"uuid", ""}, {"shift_uuid", ""}, {"legal_entity_id", null},
                           {"type", ""}, {"amount", 0}, {"created_at", null}, {"updated_at", null},
                           {"deleted_at", null}};
        QTest::newRow("shift_transaction")
            << "shift_transaction" << ShiftTransaction::staticTableName
            << QStringList{"id", "uuid", "shift_uuid", "type", "finance_category_id", "is_fiscal",
                           "legal_entity_id", "amount", "comment", "created_by", "processed_at", "payment_type_id",
                           "created_at", "updated_at", "deleted_at"}
            << QVariantList{kNull, kNull, kNull, kNull, 0, 0, 0, 0, kNull, 0, 0, 0, 0, 0, kNull}
            << QJsonObject{{"id", null}, {"uuid", ""}, {"shift_uuid", null}, {"type", ""},
                           {"finance_category_id", null}, {"is_fiscal", false}, {"legal_entity_id", 0},
                           {"amount", 0}, {"comment", null}, {"created_by", 0}, {"processed_at", null},
                           {"payment_type_id", 0}, {"created_at", null}, {"updated_at", null},
                           {"deleted_at", null}};
        QTest::newRow("receipt_fiscal")
            << "receipt_fiscal" << ReceiptFiscal::staticTableName
            << QStringList{"id", "uuid", "receipt_uuid", "type", "kkt_doc_number", "kkt_doc_sign",
                           "kkt_receipt_number", "kkt_total", "kkt_shift_number", "created_at", "updated_at",
                           "terminal_uuid"}
            << QVariantList{kNull, "", "", "sell", 0, "", 0, 0, 0, 0, 0, ""}
            << QJsonObject{{"id", null}, {"uuid", ""}, {"receipt_uuid", ""}, {"type", "sell"},
                           {"kkt_doc_number", 0}, {"kkt_doc_sign", ""}, {"kkt_receipt_number", 0},
                           {"kkt_total", 0}, {"kkt_shift_number", 0}, {"created_at", 0}, {"updated_at", 0},
                           {"terminal_uuid", ""}};
    }
    void defaultRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, staticName);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, row);
        QFETCH(QJsonObject, json);

        const auto record = blank(table);
        QCOMPARE(record->tableName(), table);
        QCOMPARE(staticName, table);
        QVERIFY(!record->isValid());
        QCOMPARE(record->columns(), columns);

        const QVariantList actual = record->toRow();
        QCOMPARE(actual.size(), columns.size());
        for (int i = 0; i < row.size(); ++i) {
            const char *column = qPrintable(columns.at(i));
            QVERIFY2(isSqlNull(actual.at(i)) == !row.at(i).isValid(), column);
            if (!row.at(i).isValid())
                continue;
            // Texts stay texts and numbers numbers, so the column stores the right kind.
            QVERIFY2((actual.at(i).typeId() == QMetaType::QString) == (row.at(i).typeId() == QMetaType::QString),
                     column);
            QCOMPARE(actual.at(i).toString(), row.at(i).toString());
        }
        QCOMPARE(record->toJson(), json);
    }

    // A full record written to its real table reads back equal; its JSON rebuilds it.
    void storedAndRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("shift_amount") << "shift_amount";
        QTest::newRow("shift_transaction") << "shift_transaction";
        QTest::newRow("receipt_fiscal") << "receipt_fiscal";
    }
    void storedAndRead()
    {
        QFETCH(QString, table);
        const auto record = filled(table, 31);
        QString error;
        QVERIFY2(RecordRows::store(db(), *record, &error), qPrintable(error));

        const auto read = readBack(table, record->uuid);
        QVERIFY(read->isValid());
        QCOMPARE(read->toJson(), record->toJson());
        QCOMPARE(read->toRow(), record->toRow());

        auto rebuilt = blank(table);
        rebuilt->fromJson(record->toJson());
        QCOMPARE(rebuilt->toJson(), record->toJson());
        QCOMPARE(rebuilt->toRow(), record->toRow());
    }

    // Shift amount times are whole 64-bit seconds, in rows and in JSON.
    void amountTimesBeyond32Bits()
    {
        const ShiftAmount amount = ShiftFixtures::makeAmount(4);
        QVERIFY(amount.created_at > std::numeric_limits<int>::max());
        QCOMPARE(amount.toRow().at(6).toLongLong(), amount.created_at);
        QCOMPARE(amount.toJson().value("deleted_at").toInteger(), amount.deleted_at);
        ShiftAmount read;
        read.fromJson(amount.toJson());
        QCOMPARE(read.created_at, amount.created_at);
        QCOMPARE(read.updated_at, amount.updated_at);
        QCOMPARE(read.deleted_at, amount.deleted_at);
    }

    // A fiscal total is whole 64-bit kopecks, in rows, in JSON and read back from the table.
    void fiscalTotalBeyond32Bits()
    {
        ReceiptFiscal fiscal = ReceiptFixtures::makeFiscal(5);
        fiscal.kkt_total = 3000000000LL;
        QCOMPARE(fiscal.toRow().at(7).toLongLong(), 3000000000LL);
        QCOMPARE(fiscal.toJson().value("kkt_total").toInteger(), 3000000000LL);
        ReceiptFiscal rebuilt;
        rebuilt.fromJson(fiscal.toJson());
        QCOMPARE(rebuilt.kkt_total, 3000000000LL);
        QString error;
        QVERIFY2(RecordRows::store(db(), fiscal, &error), qPrintable(error));
        QCOMPARE(RecordRows::read<ReceiptFiscal>(db(), fiscal.uuid).kkt_total, 3000000000LL);
    }

    // Rows the table refuses, and the empty texts it takes.
    void tableRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("stored");
        QTest::newRow("amount without time") << "shift_amount" << "created_at" << false;
        QTest::newRow("amount without shift") << "shift_amount" << "shift_uuid" << true;
        QTest::newRow("amount without type") << "shift_amount" << "type" << true;
        QTest::newRow("transaction without shift") << "shift_transaction" << "shift_uuid" << false;
        QTest::newRow("transaction without type") << "shift_transaction" << "type" << false;
        QTest::newRow("transaction without comment") << "shift_transaction" << "comment" << true;
    }
    void tableRules()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, stored);
        static int n = 50;
        ++n;
        // Clearing a field through the JSON form keeps the test free of per-record code.
        QJsonObject json = filled(table, n)->toJson();
        json.remove(field);
        auto record = blank(table);
        record->fromJson(json);
        QCOMPARE(RecordRows::store(db(), *record), stored);
        if (stored) {
            const QString kind = RecordRows::storedType(db(), table, field, record->uuid);
            // An amount keeps empty texts as text; a transaction sends NULL.
            QCOMPARE(kind, table == QLatin1String("shift_amount") ? QStringLiteral("text") : QStringLiteral("null"));
        }
    }

    // JSON values are taken only in their own type; a missing key empties the field.
    void fromJsonTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("given");
        QTest::addColumn<QJsonValue>("read");

        const QJsonValue missing(QJsonValue::Undefined);
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("amount as number") << "shift_amount" << "amount" << QJsonValue(1500) << QJsonValue(1500);
        QTest::newRow("amount as text") << "shift_amount" << "amount" << QJsonValue("1500") << QJsonValue(0);
        QTest::newRow("amount with fraction") << "shift_amount" << "amount" << QJsonValue(15.5) << QJsonValue(0);
        QTest::newRow("amount beyond 32 bits") << "shift_amount" << "amount" << QJsonValue(3000000000.0)
                                               << QJsonValue(0);
        QTest::newRow("amount negative") << "shift_amount" << "amount" << QJsonValue(-2500) << QJsonValue(-2500);
        QTest::newRow("amount missing") << "shift_amount" << "amount" << missing << QJsonValue(0);
        QTest::newRow("amount time as text") << "shift_amount" << "created_at" << QJsonValue("1700000000")
                                             << null;
        QTest::newRow("amount time with fraction") << "shift_amount" << "created_at" << QJsonValue(1.5) << null;
        QTest::newRow("transaction fiscal true") << "shift_transaction" << "is_fiscal" << QJsonValue(true)
                                                 << QJsonValue(true);
        QTest::newRow("transaction fiscal as 1") << "shift_transaction" << "is_fiscal" << QJsonValue(1)
                                                 << QJsonValue(false);
        QTest::newRow("transaction fiscal as text") << "shift_transaction" << "is_fiscal" << QJsonValue("true")
                                                    << QJsonValue(false);
        QTest::newRow("transaction comment null") << "shift_transaction" << "comment" << null << null;
        QTest::newRow("transaction comment as number") << "shift_transaction" << "comment" << QJsonValue(5)
                                                       << null;
        QTest::newRow("transaction category null") << "shift_transaction" << "finance_category_id" << null
                                                   << null;
        QTest::newRow("transaction id as text") << "shift_transaction" << "id" << QJsonValue("12") << null;
        QTest::newRow("fiscal sign as number") << "receipt_fiscal" << "kkt_doc_sign" << QJsonValue(12345)
                                               << QJsonValue("");
        QTest::newRow("fiscal type missing") << "receipt_fiscal" << "type" << missing << QJsonValue("");
        QTest::newRow("fiscal type given") << "receipt_fiscal" << "type" << QJsonValue("buyCorrection")
                                           << QJsonValue("buyCorrection");
        QTest::newRow("fiscal time missing") << "receipt_fiscal" << "created_at" << missing << QJsonValue(0);
    }
    void fromJsonTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QJsonValue, given);
        QFETCH(QJsonValue, read);

        QJsonObject json = filled(table, 7)->toJson();
        if (given.isUndefined())
            json.remove(key);
        else
            json.insert(key, given);
        auto record = blank(table);
        record->fromJson(json);
        QCOMPARE(record->toJson().value(key), read);
        // The other fields are read as given.
        QJsonObject rest = record->toJson();
        rest.remove(key);
        QJsonObject expected = filled(table, 7)->toJson();
        expected.remove(key);
        QCOMPARE(rest, expected);
    }

    // Rows from other writers: NULL and missing columns read empty, any non-zero flag is true.
    void fromRowConversions()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 't-1' AS uuid, 2 AS is_fiscal, NULL AS comment, NULL AS amount, "
                                          "'77' AS created_by, 5000000000 AS processed_at")));
        QVERIFY(query.next());
        ShiftTransaction transaction = ShiftFixtures::makeTransaction(3);
        transaction.fromRow(query);
        QCOMPARE(transaction.uuid, QStringLiteral("t-1"));
        QCOMPARE(transaction.is_fiscal, true);
        QCOMPARE(transaction.comment, QString());
        QCOMPARE(transaction.amount, 0);
        QCOMPARE(transaction.created_by, 77);
        QCOMPARE(transaction.processed_at, 5000000000LL);
        QCOMPARE(transaction.shift_uuid, QString());
        QCOMPARE(transaction.payment_type_id, 0);

        QVERIFY(RecordRows::exec(db(), QStringLiteral("INSERT INTO receipt_fiscal (uuid) VALUES ('f-null')")));
        const ReceiptFiscal fiscal = RecordRows::read<ReceiptFiscal>(db(), QStringLiteral("f-null"));
        QVERIFY(fiscal.isValid());
        // A stored record without a type has none: the sale default is for new records only.
        QCOMPARE(fiscal.type, QString());
        QCOMPARE(fiscal.kkt_doc_sign, QString());

        QVERIFY(RecordRows::exec(db(), QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, "
                                                      "amount, created_at, is_fiscal) "
                                                      "VALUES ('t-zero', 's', 'expense', 0, 1, 0)")));
        QCOMPARE(RecordRows::read<ShiftTransaction>(db(), QStringLiteral("t-zero")).is_fiscal, false);
    }

    void validity_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("shiftUuid");
        QTest::addColumn<bool>("valid");
        QTest::newRow("amount empty") << "shift_amount" << "" << "" << false;
        QTest::newRow("amount without shift") << "shift_amount" << "a-1" << "" << false;
        QTest::newRow("amount without key") << "shift_amount" << "" << "s-1" << false;
        QTest::newRow("amount") << "shift_amount" << "a-1" << "s-1" << true;
        QTest::newRow("transaction empty") << "shift_transaction" << "" << "s-1" << false;
        QTest::newRow("transaction") << "shift_transaction" << "t-1" << "" << true;
        QTest::newRow("fiscal empty") << "receipt_fiscal" << "" << "" << false;
        QTest::newRow("fiscal") << "receipt_fiscal" << "f-1" << "" << true;
    }
    void validity()
    {
        QFETCH(QString, table);
        QFETCH(QString, uuid);
        QFETCH(QString, shiftUuid);
        QFETCH(bool, valid);
        auto record = blank(table);
        record->fromJson(QJsonObject{{"uuid", uuid}, {"shift_uuid", shiftUuid}});
        QCOMPARE(record->isValid(), valid);
    }

    // Records travel by copy through variants and futures.
    void travelByCopy()
    {
        const ShiftAmount amount = ShiftFixtures::makeAmount(2);
        const QVariant variant = QVariant::fromValue(amount);
        QCOMPARE(variant.value<ShiftAmount>().toJson(), amount.toJson());

        const ShiftTransaction transaction = ShiftFixtures::makeTransaction(2);
        const QFuture<ShiftTransaction> future = QtFuture::makeReadyFuture(transaction);
        QCOMPARE(future.result().toJson(), transaction.toJson());

        ReceiptFiscal fiscal;
        fiscal = ReceiptFixtures::makeFiscal(2);
        const ReceiptFiscal copy(fiscal);
        QCOMPARE(QVariant::fromValue(copy).value<ReceiptFiscal>().toRow(), ReceiptFixtures::makeFiscal(2).toRow());
    }
};

QTEST_GUILESS_MAIN(TestHandMappedRecords)
#include "tst_handmappedrecords.moc"
