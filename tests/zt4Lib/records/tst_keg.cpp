#include "records/Keg.h"
#include "records/KegAction.h"
#include "records/Tap.h"
#include "support/KegFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

bool isSqlNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

std::unique_ptr<SyncEntity> makeRecord(const QString &table)
{
    if (table == QLatin1String("tap"))
        return std::make_unique<Tap>();
    if (table == QLatin1String("keg"))
        return std::make_unique<Keg>();
    return std::make_unique<KegAction>();
}

QVariant rowAt(const SyncEntity &record, const QString &column)
{
    return record.toRow().at(record.columns().indexOf(column));
}

Tap fullTap(const QString &id)
{
    Tap tap;
    tap.id = id;
    tap.name = QStringLiteral("Кран №1 'светлое'");
    tap.created_by = 7;
    tap.created_at = 1700000000;
    tap.updated_at = 1700000100;
    tap.deleted_at = 0;
    return tap;
}

Keg fullKeg(const QString &uuid)
{
    // The shared keg with every column set, under this test's own keys.
    Keg keg = KegFixtures::makeKeg(1);
    keg.uuid = uuid;
    keg.id = 12;
    keg.menu_id = 301;
    keg.nomenclature_id = 88;
    keg.tap_id = QStringLiteral("tap-a1");
    keg.created_at = 1699990000;
    keg.updated_at = 1700000001;
    return keg;
}

KegAction fullAction(const QString &uuid)
{
    KegAction action;
    action.uuid = uuid;
    action.id = 5;
    action.keg_uuid = QStringLiteral("k0000000-0000-4000-8000-000000000001");
    action.quantity = 0.5;
    action.type = KegAction::TYPE_SELL;
    action.receipt_item_uuid = QStringLiteral("r0000000-0000-4000-8000-000000000009");
    action.tap_id = QStringLiteral("17");
    action.created_by = 3;
    action.created_at = 1700000000;
    action.updated_at = 1700000002;
    return action;
}

} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<SyncEntity>)

class TestKeg : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    bool store(const SyncEntity &record)
    {
        return RecordRows::insert(db(), record.tableName(), record.columns(), record.toRow());
    }

    // Reads the table's row of the record's key into a fresh record of its type.
    std::unique_ptr<SyncEntity> readBack(const SyncEntity &record, const QString &keyColumn)
    {
        auto read = makeRecord(record.tableName());
        RecordRows::readInto(db(), *read, rowAt(record, keyColumn), keyColumn);
        return read;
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

    void namesAndColumns()
    {
        QCOMPARE(Tap().tableName(), QStringLiteral("tap"));
        QCOMPARE(Keg::staticTableName, QStringLiteral("keg"));
        QCOMPARE(KegAction::staticTableName, QStringLiteral("keg_action"));
        QCOMPARE(Tap().columns(), QStringList({"id", "name", "created_by", "created_at", "updated_at", "deleted_at"}));
        QCOMPARE(Keg().columns(),
                 QStringList({"id", "uuid", "menu_id", "nomenclature_id", "quantity", "used_quantity", "tap_id",
                              "markcode", "rr_status", "rr_description", "produced_at", "opened_at", "expired_at",
                              "rotted_at", "created_by", "created_at", "updated_at", "deleted_at"}));
        QCOMPARE(KegAction().columns(),
                 QStringList({"id", "uuid", "keg_uuid", "quantity", "type", "receipt_item_uuid", "tap_id",
                              "created_by", "created_at", "updated_at", "deleted_at"}));
        for (const char *table : {"tap", "keg", "keg_action"}) {
            const auto record = makeRecord(QString::fromLatin1(table));
            QVERIFY(!record->isValid());
            QCOMPARE(record->toRow().size(), record->columns().size());
            QCOMPARE(record->toJson().keys().size(), record->columns().size());
        }
        QCOMPARE(KegAction::TYPE_ATTACH, QStringLiteral("attach"));
        QCOMPARE(KegAction::TYPE_SPILL, QStringLiteral("spill"));
        QCOMPARE(KegAction::TYPE_SELL, QStringLiteral("sale"));
        QCOMPARE(KegAction::TYPE_DETACH, QStringLiteral("detach"));
    }

    // Row and JSON values of the empty fields of a default record.
    void emptyValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("row");  // invalid: SQL NULL
        QTest::addColumn<QJsonValue>("json");
        const QVariant null;
        const QJsonValue jnull(QJsonValue::Null);
        QTest::newRow("tap id") << "tap" << "id" << null << jnull;
        QTest::newRow("tap name") << "tap" << "name" << QVariant("") << QJsonValue("");
        QTest::newRow("tap created_by") << "tap" << "created_by" << QVariant(0) << QJsonValue(0);
        QTest::newRow("tap created_at") << "tap" << "created_at" << QVariant(0) << QJsonValue(0);
        QTest::newRow("tap deleted_at") << "tap" << "deleted_at" << null << jnull;
        QTest::newRow("keg id") << "keg" << "id" << null << jnull;
        QTest::newRow("keg uuid") << "keg" << "uuid" << QVariant("") << QJsonValue("");
        QTest::newRow("keg menu_id") << "keg" << "menu_id" << QVariant(0) << QJsonValue(0);
        QTest::newRow("keg quantity") << "keg" << "quantity" << QVariant(0.0) << QJsonValue(0.0);
        QTest::newRow("keg tap_id") << "keg" << "tap_id" << null << jnull;
        QTest::newRow("keg markcode") << "keg" << "markcode" << null << jnull;
        QTest::newRow("keg rr_description") << "keg" << "rr_description" << null << jnull;
        QTest::newRow("keg produced_at") << "keg" << "produced_at" << null << QJsonValue(0);
        QTest::newRow("keg opened_at") << "keg" << "opened_at" << null << jnull;
        QTest::newRow("keg rotted_at") << "keg" << "rotted_at" << null << jnull;
        QTest::newRow("keg created_at") << "keg" << "created_at" << QVariant(0) << QJsonValue(0);
        QTest::newRow("keg deleted_at") << "keg" << "deleted_at" << null << jnull;
        QTest::newRow("action keg_uuid") << "keg_action" << "keg_uuid" << QVariant("") << QJsonValue("");
        QTest::newRow("action type") << "keg_action" << "type" << QVariant("") << QJsonValue("");
        QTest::newRow("action receipt item") << "keg_action" << "receipt_item_uuid" << null << jnull;
        QTest::newRow("action tap_id") << "keg_action" << "tap_id" << null << jnull;
        QTest::newRow("action quantity") << "keg_action" << "quantity" << QVariant(0.0) << QJsonValue(0.0);
        QTest::newRow("action created_by") << "keg_action" << "created_by" << QVariant(0) << QJsonValue(0);
    }
    void emptyValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, row);
        QFETCH(QJsonValue, json);
        const auto record = makeRecord(table);
        const QVariant actual = rowAt(*record, field);
        QCOMPARE(isSqlNull(actual), !row.isValid());
        if (row.isValid()) {
            QCOMPARE(actual.typeId() == QMetaType::QString, row.typeId() == QMetaType::QString);
            QCOMPARE(actual.toString(), row.toString());
        }
        QVERIFY(record->toJson().contains(field));
        QCOMPARE(record->toJson().value(field), json);
    }

    // Through the table (by its key) and through JSON, each record comes back whole.
    void roundTrip_data()
    {
        QTest::addColumn<std::shared_ptr<SyncEntity>>("record");
        QTest::addColumn<QString>("key");
        QTest::newRow("tap, text id") << std::shared_ptr<SyncEntity>(new Tap(fullTap(QStringLiteral("tap-a1")))) << "id";
        QTest::newRow("tap, numeric id") << std::shared_ptr<SyncEntity>(new Tap(fullTap(QStringLiteral("42")))) << "id";
        Tap removedTap = fullTap(QStringLiteral("tap-x"));
        removedTap.deleted_at = 5000000000LL;
        QTest::newRow("tap, removed") << std::shared_ptr<SyncEntity>(new Tap(removedTap)) << "id";
        QTest::newRow("keg") << std::shared_ptr<SyncEntity>(new Keg(fullKeg(QStringLiteral("k-1")))) << "uuid";
        Keg fresh;
        fresh.uuid = QStringLiteral("k-2");
        fresh.menu_id = 301;
        fresh.quantity = 50;
        QTest::newRow("keg, unconnected") << std::shared_ptr<SyncEntity>(new Keg(fresh)) << "uuid";
        QTest::newRow("keg action") << std::shared_ptr<SyncEntity>(new KegAction(fullAction(QStringLiteral("a-1"))))
                                    << "uuid";
        KegAction spill;
        spill.uuid = QStringLiteral("a-2");
        spill.keg_uuid = QStringLiteral("k-1");
        spill.type = KegAction::TYPE_SPILL;
        spill.quantity = 0.333;
        QTest::newRow("keg action, spill") << std::shared_ptr<SyncEntity>(new KegAction(spill)) << "uuid";
    }
    void roundTrip()
    {
        QFETCH(std::shared_ptr<SyncEntity>, record);
        QFETCH(QString, key);
        QVERIFY2(store(*record), qPrintable(db().lastError().text()));
        const auto fromRow = readBack(*record, key);
        QVERIFY(fromRow->isValid());
        QCOMPARE(fromRow->toJson(), record->toJson());
        QCOMPARE(fromRow->toRow(), record->toRow());

        auto fromJson = makeRecord(record->tableName());
        fromJson->fromJson(record->toJson());
        QCOMPARE(fromJson->toJson(), record->toJson());
        QCOMPARE(fromJson->toRow(), record->toRow());
    }

    void quantityRounding()
    {
        Keg keg = fullKeg(QStringLiteral("k-round"));
        keg.quantity = 20.0416667;
        QCOMPARE(rowAt(keg, "quantity").toDouble(), 20.0417);
        QCOMPARE(keg.toJson().value("quantity").toDouble(), 20.0416667);
        QVERIFY(store(keg));
        const auto read = readBack(keg, "uuid");
        QCOMPARE(static_cast<Keg &>(*read).quantity, 20.0417);

        KegAction action = fullAction(QStringLiteral("a-round"));
        action.quantity = 1.0 / 3.0;
        QCOMPARE(rowAt(action, "quantity").toDouble(), 0.333333);
        QCOMPARE(action.toJson().value("quantity").toDouble(), 1.0 / 3.0);
    }

    // An action without keg or type is still a row: empty text, not NULL.
    void actionWithEmptyRequiredTexts()
    {
        KegAction action;
        action.uuid = QStringLiteral("a-empty");
        QVERIFY2(store(action), qPrintable(db().lastError().text()));
        const auto read = readBack(action, "uuid");
        QCOMPARE(static_cast<KegAction &>(*read).keg_uuid, QString());
        QVERIFY(read->isValid());
    }

    // Peers' objects are read without conversion between JSON types.
    void fromJsonValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("expected");  // the field as toJson() then gives it
        QTest::newRow("keg tap_id as number") << "keg" << QJsonObject{{"tap_id", 5}} << "tap_id"
                                              << QJsonValue(QJsonValue::Null);
        QTest::newRow("keg quantity as text") << "keg" << QJsonObject{{"quantity", "1.5"}} << "quantity"
                                              << QJsonValue(0.0);
        QTest::newRow("keg quantity missing") << "keg" << QJsonObject{} << "quantity" << QJsonValue(0.0);
        QTest::newRow("keg produced_at null") << "keg" << QJsonObject{{"produced_at", QJsonValue::Null}}
                                              << "produced_at" << QJsonValue(0);
        QTest::newRow("keg created_by fraction") << "keg" << QJsonObject{{"created_by", 2.5}} << "created_by"
                                                 << QJsonValue(0);
        QTest::newRow("keg rotted_at beyond 32 bits") << "keg" << QJsonObject{{"rotted_at", 5000000000LL}}
                                                      << "rotted_at" << QJsonValue(5000000000LL);
        QTest::newRow("action keeps sell") << "keg_action" << QJsonObject{{"type", "sell"}} << "type"
                                           << QJsonValue("sell");
        QTest::newRow("action type as number") << "keg_action" << QJsonObject{{"type", 1}} << "type"
                                               << QJsonValue("");
        QTest::newRow("tap name") << "tap" << QJsonObject{{"id", "t"}, {"name", "Левый"}} << "name"
                                  << QJsonValue("Левый");
        QTest::newRow("tap id as number") << "tap" << QJsonObject{{"id", 3}} << "id" << QJsonValue(QJsonValue::Null);
    }
    void fromJsonValues()
    {
        QFETCH(QString, table);
        QFETCH(QJsonObject, json);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);
        auto record = makeRecord(table);
        record->fromJson(json);
        QCOMPARE(record->toJson().value(field), expected);
    }

    void fromRowNullAndMissingColumns()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 'k-9' AS uuid, NULL AS quantity, 17 AS tap_id, '4' AS menu_id")));
        QVERIFY(query.next());
        Keg keg = fullKeg(QStringLiteral("before"));
        keg.fromRow(query);
        QCOMPARE(keg.uuid, QStringLiteral("k-9"));
        QCOMPARE(keg.quantity, 0.0);
        QCOMPARE(keg.tap_id, QStringLiteral("17"));
        QCOMPARE(keg.menu_id, 4);
        QCOMPARE(keg.markcode, QString());
        QCOMPARE(keg.opened_at, 0LL);
        QCOMPARE(keg.used_quantity, 0.0);
    }

    void equality()
    {
        Keg a = fullKeg(QStringLiteral("k-eq"));
        Keg b = a;
        b.quantity = 99;
        b.markcode.clear();
        QVERIFY(a == b);
        b.updated_at += 1;
        QVERIFY(!(a == b));

        Tap t = fullTap(QStringLiteral("t-1"));
        Tap u = t;
        u.name = QStringLiteral("другое имя");
        QVERIFY(t == u);
        u.id = QStringLiteral("t-2");
        QVERIFY(!(t == u));
    }

    // The tap table's key replaces a tap stored again.
    void tapReplacedById()
    {
        Tap first = fullTap(QStringLiteral("t-replace"));
        QVERIFY(store(first));
        Tap second = first;
        second.name = QStringLiteral("Правый");
        second.updated_at += 10;
        QVERIFY(store(second));
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT count(*) FROM tap WHERE id = ?"));
        query.addBindValue(first.id);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        const auto read = readBack(second, "id");
        QCOMPARE(static_cast<Tap &>(*read).name, QStringLiteral("Правый"));
    }
};

QTEST_GUILESS_MAIN(TestKeg)
#include "tst_keg.moc"
