#include "records/SyncEntity.h"
#include "records/SyncEntityV2.h"

#include <QJsonDocument>
#include <QTest>

// A record using every kind of column the family offers.
class SampleRecord : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("sample")

    ZT_COLUMN(int, ref_id)
    ZT_VALUE_COLUMN(int, amount)
    ZT_COLUMN(double, quantity)
    ZT_COLUMN(QString, note)
    ZT_BASE_COLUMN(created_at)
    ZT_COLUMN(bool, flag)

public:
    bool isValid() const override { return !uuid.isEmpty(); }
};

namespace {

bool isSqlNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isNull();
}

} // namespace

class TestSyncEntity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberHelpers_data()
    {
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("absent");
        QTest::newRow("zero") << 0LL << true;
        QTest::newRow("negative") << -5LL << false;
        QTest::newRow("beyond 32 bits") << 5000000000LL << false;
    }
    void numberHelpers()
    {
        QFETCH(qlonglong, value);
        QFETCH(bool, absent);
        for (const QVariant &row : {SyncEntity::rowValue(value), SyncEntityV2::rowValue(value)}) {
            QCOMPARE(isSqlNull(row), absent);
            if (!absent)
                QCOMPARE(row.toLongLong(), value);
        }
        for (const QJsonValue &json : {SyncEntity::jsonValue(value), SyncEntityV2::jsonValue(value)}) {
            QCOMPARE(json.isNull(), absent);
            if (!absent)
                QCOMPARE(json.toInteger(), value);
        }
        // int members widen to the same helper.
        QCOMPARE(SyncEntity::jsonValue(int(0)).isNull(), true);
    }

    void textHelpers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("absent");
        QTest::newRow("null") << QString() << true;
        QTest::newRow("empty") << QStringLiteral("") << true;
        QTest::newRow("plain") << QStringLiteral("abc") << false;
        QTest::newRow("apostrophe") << QStringLiteral("a'b") << false;
        QTest::newRow("sql") << QStringLiteral("x'); DROP TABLE \"order\"; --") << false;
    }
    void textHelpers()
    {
        QFETCH(QString, value);
        QFETCH(bool, absent);
        for (const QVariant &row : {SyncEntity::rowValue(value), SyncEntityV2::rowValue(value)}) {
            QCOMPARE(isSqlNull(row), absent);
            QCOMPARE(row.typeId(), QMetaType::QString);
            if (!absent)
                QCOMPARE(row.toString(), value);
        }
        const QJsonValue json = SyncEntity::jsonValue(value);
        QCOMPARE(json.isNull(), absent);
        if (!absent)
            QCOMPARE(json.toString(), value);
    }

    void columnsAndRow()
    {
        SampleRecord record;
        record.uuid = QStringLiteral("u-1");
        record.created_at = 0;
        record.updated_at = 20;
        record.amount = 0;
        record.quantity = 0.0;
        QCOMPARE(record.columns(),
                 QStringList({"ref_id", "amount", "quantity", "note", "created_at", "flag", "uuid", "created_at",
                              "updated_at"}));
        const QVariantList row = record.toRow();
        QCOMPARE(row.size(), record.columns().size());
        QVERIFY(isSqlNull(row.at(0)));          // zero-as-NULL integer
        QVERIFY(!isSqlNull(row.at(1)));         // 0 is an amount
        QCOMPARE(row.at(1).toLongLong(), 0LL);
        QVERIFY(!isSqlNull(row.at(2)));         // doubles are never NULL
        QVERIFY(isSqlNull(row.at(3)));
        QVERIFY(isSqlNull(row.at(4)));          // the listed time follows the property rule
        QCOMPARE(row.at(5).toLongLong(), 0LL);  // flags are 0 or 1
        QCOMPARE(row.at(6).toString(), QStringLiteral("u-1"));
        QVERIFY(!isSqlNull(row.at(7)));         // the appended time stays 0
        QCOMPARE(row.at(8).toLongLong(), 20LL);
    }

    // A base time listed as a property is one value with two names.
    void listedBaseField()
    {
        SampleRecord record;
        record.set_created_at(1234);
        QCOMPARE(record.created_at, 1234LL);
        QCOMPARE(record.toJson().value("created_at").toInteger(), 1234LL);
        QVERIFY(record.changeMask() & (quint64(1) << 4));

        SampleRecord read;
        read.fromJson(QJsonObject{{"created_at", 99}});
        QCOMPARE(read.created_at, 99LL);
        QCOMPARE(read.changeMask(), 0ULL);

        // uuid and updated_at are not properties here: no bit.
        SampleRecord other;
        other.set_uuid(QStringLiteral("x"));
        other.set_updated_at(5);
        QCOMPARE(other.changeMask(), 0ULL);
        QCOMPARE(other.changedToJson().keys(), QStringList({"created_at", "updated_at", "uuid"}));
    }

    void changedJsonOfValueColumn()
    {
        SampleRecord record;
        record.set_amount(0);
        record.set_ref_id(0);
        record.set_note(QString());
        const QJsonObject json = record.changedToJson();
        QCOMPARE(json.value("amount"), QJsonValue(0));
        QVERIFY(json.value("ref_id").isNull());
        QVERIFY(json.contains("note") && json.value("note").isNull());
        QVERIFY(!json.contains("quantity"));
        QVERIFY(!json.contains("flag"));
    }

    void copyKeepsMarks()
    {
        SampleRecord record;
        record.set_note(QStringLiteral("n"));
        QCOMPARE(record.changeMask(), quint64(1) << 3);
        const SampleRecord copy = record;
        QCOMPARE(copy.changeMask(), record.changeMask());
        QCOMPARE(copy.changedToJson().value("note").toString(), QStringLiteral("n"));
        SampleRecord assigned;
        assigned = record;
        QVERIFY(assigned.changedToJson().contains("note"));
        QCOMPARE(SampleRecord().changedToJson().size(), 3);
    }

    void jsonTypes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int from number") << "ref_id" << QJsonValue(12) << QVariant(12);
        QTest::newRow("int from null") << "ref_id" << QJsonValue() << QVariant(0);
        QTest::newRow("int from text keeps") << "ref_id" << QJsonValue("12") << QVariant(3);
        QTest::newRow("double") << "quantity" << QJsonValue(1.25) << QVariant(1.25);
        QTest::newRow("double from bool keeps") << "quantity" << QJsonValue(true) << QVariant(0.5);
        QTest::newRow("bool") << "flag" << QJsonValue(true) << QVariant(true);
        QTest::newRow("bool from null") << "flag" << QJsonValue() << QVariant(false);
        QTest::newRow("text") << "note" << QJsonValue("a\"b'c") << QVariant(QStringLiteral("a\"b'c"));
        QTest::newRow("text from number keeps") << "note" << QJsonValue(5) << QVariant(QStringLiteral("old"));
        QTest::newRow("text from null") << "note" << QJsonValue() << QVariant(QString());
    }
    void jsonTypes()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QVariant, expected);
        SampleRecord record;
        record.ref_id = 3;
        record.quantity = 0.5;
        record.flag = true;
        record.note = QStringLiteral("old");
        record.fromJson(QJsonObject{{key, value}});
        const QMetaProperty property = record.staticMetaObject.property(record.staticMetaObject.indexOfProperty(key.toLatin1()));
        QCOMPARE(property.readOnGadget(&record), expected);
        QCOMPARE(record.changeMask(), 0ULL);
    }
};

QTEST_GUILESS_MAIN(TestSyncEntity)
#include "tst_syncentity.moc"
