#include "records/ChangeBody.h"
#include "records/Menu.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/ReceiptPayment.h"
#include "records/Shift.h"
#include "support/MenuFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/ReceiptFixtures.h"
#include "support/RecordRows.h"
#include "support/ShiftFixtures.h"
#include "support/TestSupport.h"

#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

using Change = std::function<void(SyncEntityV2 &)>;
Q_DECLARE_METATYPE(Change)

namespace {

bool isSqlNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

std::unique_ptr<SyncEntityV2> blank(const QString &table)
{
    if (table == Receipt::staticTableName)
        return std::make_unique<Receipt>();
    if (table == ReceiptPayment::staticTableName)
        return std::make_unique<ReceiptPayment>();
    if (table == ReceiptItem::staticTableName)
        return std::make_unique<ReceiptItem>();
    if (table == ReceiptItemRecipeChange::staticTableName)
        return std::make_unique<ReceiptItemRecipeChange>();
    if (table == Shift::staticTableName)
        return std::make_unique<Shift>();
    if (table == Menu::staticTableName)
        return std::make_unique<Menu>();
    return nullptr;
}

std::unique_ptr<SyncEntityV2> filled(const QString &table, int n)
{
    if (table == Receipt::staticTableName)
        return std::make_unique<Receipt>(ReceiptFixtures::makeReceipt(n));
    if (table == ReceiptPayment::staticTableName)
        return std::make_unique<ReceiptPayment>(ReceiptFixtures::makePayment(n));
    if (table == ReceiptItem::staticTableName)
        return std::make_unique<ReceiptItem>(ReceiptFixtures::makeItem(n));
    if (table == ReceiptItemRecipeChange::staticTableName)
        return std::make_unique<ReceiptItemRecipeChange>(ReceiptFixtures::makeRecipeChange(n));
    if (table == Shift::staticTableName)
        return std::make_unique<Shift>(ShiftFixtures::makeShift(n));
    if (table == Menu::staticTableName)
        return std::make_unique<Menu>(MenuFixtures::makeMenu(n));
    return nullptr;
}

// The record as a peer rebuilds it from JSON: same values, nothing marked.
std::unique_ptr<SyncEntityV2> unmarkedCopy(const QString &table, int n)
{
    auto record = blank(table);
    record->fromJson(filled(table, n)->toJson());
    return record;
}

// The record's change body written straight from its fields, by its own type.
QByteArray bodyTextOf(const QString &table, const SyncEntityV2 &record)
{
    const auto text = [&record](const QMetaObject &meta, const void *gadget) {
        return ChangeBody::text(meta, gadget, record.changeMask(), record.uuid, record.created_at, record.updated_at);
    };
    if (table == Receipt::staticTableName)
        return text(Receipt::staticMetaObject, static_cast<const Receipt *>(&record));
    if (table == ReceiptItem::staticTableName)
        return text(ReceiptItem::staticMetaObject, static_cast<const ReceiptItem *>(&record));
    if (table == ReceiptItemRecipeChange::staticTableName)
        return text(ReceiptItemRecipeChange::staticMetaObject, static_cast<const ReceiptItemRecipeChange *>(&record));
    if (table == Shift::staticTableName)
        return text(Shift::staticMetaObject, static_cast<const Shift *>(&record));
    if (table == Menu::staticTableName)
        return text(Menu::staticMetaObject, static_cast<const Menu *>(&record));
    return {};
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestPropertyRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    std::unique_ptr<SyncEntityV2> readBack(const QString &table, const QString &uuid)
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

    // Column lists, and which columns a default record leaves NULL.
    void defaultRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("staticName");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("nullWhenEmpty");

        QTest::newRow("receipt")
            << "receipt" << Receipt::staticTableName
            << QStringList{"id", "legal_entity_id", "taxation", "shift_uuid", "order_uuid", "total_amount",
                           "reset_amount", "discount_base_sum", "discount_base_percent", "discount_amount",
                           "discount_id", "type", "is_paid", "is_fiscal", "is_printed", "waiting_correction",
                           "created_by", "created_at", "closed_at", "updated_at", "deleted_at", "uuid",
                           "created_at", "updated_at"}
            << QStringList{"id", "legal_entity_id", "taxation", "shift_uuid", "order_uuid", "discount_id", "type",
                           "created_by", "created_at", "closed_at", "updated_at", "deleted_at"};
        QTest::newRow("receipt_payment")
            << "receipt_payment" << ReceiptPayment::staticTableName
            << QStringList{"id", "payment_type_id", "receipt_uuid", "system_uuid", "amount", "created_by",
                           "created_at", "updated_at", "deleted_at", "terminal_uuid", "uuid", "created_at", "updated_at"}
            << QStringList{"id", "payment_type_id", "receipt_uuid", "system_uuid", "created_by", "created_at",
                           "updated_at", "deleted_at", "terminal_uuid"};
        QTest::newRow("receipt_item")
            << "receipt_item" << ReceiptItem::staticTableName
            << QStringList{"id", "receipt_uuid", "menu_id", "nomenclature_uuid", "menu_price", "price",
                           "discount_id", "discount_amount", "discount_receipt", "quantity", "expense_bonus",
                           "total", "replenishment_bonus", "created_by", "discount_base_sum",
                           "discount_base_percent", "in_work", "is_recipe_change", "recipe_id", "recipe_price",
                           "status", "return_uuid", "markcode", "rr_status", "rr_description", "lmchz_status",
                           "lmchz_description", "oism_status", "oism_description", "egais_status",
                           "egais_description", "comment", "deleted_reason", "is_writeoff", "created_at",
                           "updated_at", "deleted_at", "uuid", "created_at", "updated_at"}
            << QStringList{"id", "receipt_uuid", "menu_id", "nomenclature_uuid", "discount_id", "recipe_id",
                           "status", "return_uuid", "markcode", "rr_status", "rr_description", "lmchz_status",
                           "lmchz_description", "oism_status", "oism_description", "egais_status",
                           "egais_description", "comment", "deleted_reason", "created_at", "updated_at",
                           "deleted_at"};
        QTest::newRow("receipt_item_recipe_change")
            << "receipt_item_recipe_change" << ReceiptItemRecipeChange::staticTableName
            << QStringList{"id", "receipt_item_uuid", "base_price", "price", "discount_amount", "total",
                           "recipe_change_to_id", "discount_receipt_amount", "step_quantity", "quantity",
                           "is_removed", "removed_nomenclature_uuid", "removed_nomenclature_recipe_uuid",
                           "created_at", "updated_at", "deleted_at", "uuid", "created_at", "updated_at"}
            << QStringList{"id", "receipt_item_uuid", "recipe_change_to_id", "removed_nomenclature_uuid",
                           "removed_nomenclature_recipe_uuid", "created_at", "updated_at", "deleted_at"};
        QTest::newRow("shift")
            << "shift" << Shift::staticTableName
            << QStringList{"id", "parent_uuid", "type", "created_comment", "closed_comment", "created_amount",
                           "closed_amount", "number", "user_id", "is_fiscal", "created_by", "created_at",
                           "updated_at", "closed_at", "uuid", "created_at", "updated_at"}
            << QStringList{"id", "parent_uuid", "type", "created_comment", "closed_comment", "created_by",
                           "created_at", "updated_at", "closed_at"};
        QTest::newRow("menu")
            << "menu" << Menu::staticTableName
            << QStringList{"id", "category_id", "legal_entity_id", "name", "vat", "taxation", "price", "min_price",
                           "is_bulk", "is_active", "is_free_price", "sort_position", "nomenclature_id",
                           "department_id", "image", "icon", "icon_color", "description", "compound", "allergens",
                           "carbohydrate", "fat", "protein", "kilocalories", "measurement", "measurement_code",
                           "kkt_payment_object_id", "deleted_at", "is_favorite", "favorite_by", "favorite_at",
                           "is_stopped", "stopped_by", "stopped_at", "stopped_comment", "is_mod", "uuid",
                           "created_at", "updated_at"}
            << QStringList{"id", "category_id", "legal_entity_id", "name", "vat", "taxation", "min_price",
                           "nomenclature_id", "department_id", "image", "icon", "icon_color", "description",
                           "compound", "allergens", "measurement", "measurement_code", "kkt_payment_object_id",
                           "deleted_at", "favorite_by", "favorite_at", "stopped_by", "stopped_at",
                           "stopped_comment"};
    }
    void defaultRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, staticName);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, nullWhenEmpty);

        const auto record = blank(table);
        QCOMPARE(record->tableName(), table);
        QCOMPARE(staticName, table);
        QVERIFY(!record->isValid());
        QCOMPARE(record->changeMask(), 0ULL);
        QCOMPARE(record->columns(), columns);

        const QVariantList row = record->toRow();
        QCOMPARE(row.size(), columns.size());
        const int properties = columns.size() - 3;
        for (int i = 0; i < properties; ++i) {
            const QString &column = columns.at(i);
            QVERIFY2(isSqlNull(row.at(i)) == nullWhenEmpty.contains(column), qPrintable(column));
            if (!isSqlNull(row.at(i))) {
                // Amounts, flags and quantities: a real 0, never text.
                QVERIFY2(row.at(i).typeId() != QMetaType::QString, qPrintable(column));
                QCOMPARE(row.at(i).toDouble(), 0.0);
            }
        }
        // The key is never NULL and the trailing times are numbers.
        QVERIFY(!isSqlNull(row.at(properties)));
        QCOMPARE(row.at(properties).toString(), QString());
        for (int i = properties + 1; i < row.size(); ++i) {
            QVERIFY(!isSqlNull(row.at(i)));
            QCOMPARE(row.at(i).toLongLong(), 0LL);
        }

        const QJsonObject json = record->toJson();
        QCOMPARE(sorted(json.keys()), sorted(QSet<QString>(columns.cbegin(), columns.cend()).values()));
        for (const QString &column : columns.mid(0, properties)) {
            if (column == QLatin1String("created_at") || column == QLatin1String("updated_at"))
                continue;
            QVERIFY2(json.value(column).isNull() == nullWhenEmpty.contains(column), qPrintable(column));
        }
        QCOMPARE(json.value("uuid"), QJsonValue(""));
        QCOMPARE(json.value("created_at"), QJsonValue(0));
        QCOMPARE(json.value("updated_at"), QJsonValue(0));

        QCOMPARE(record->changedToJson(), (QJsonObject{{"uuid", ""}, {"created_at", 0}, {"updated_at", 0}}));
    }

    // Records that list their times among the properties name them twice, with one value.
    void listedTimes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("createdAt");
        QTest::addColumn<QList<int>>("updatedAt");
        QTest::newRow("receipt") << "receipt" << QList<int>{17, 22} << QList<int>{19, 23};
        QTest::newRow("receipt_payment") << "receipt_payment" << QList<int>{6, 11} << QList<int>{7, 12};
        QTest::newRow("receipt_item") << "receipt_item" << QList<int>{34, 38} << QList<int>{35, 39};
        QTest::newRow("receipt_item_recipe_change") << "receipt_item_recipe_change" << QList<int>{13, 17}
                                                    << QList<int>{14, 18};
        QTest::newRow("shift") << "shift" << QList<int>{11, 15} << QList<int>{12, 16};
        QTest::newRow("menu, not listed") << "menu" << QList<int>{37} << QList<int>{38};
    }
    void listedTimes()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, createdAt);
        QFETCH(QList<int>, updatedAt);

        auto record = unmarkedCopy(table, 3);
        const QStringList columns = record->columns();
        QCOMPARE(columns.count("created_at"), createdAt.size());
        QCOMPARE(columns.count("updated_at"), updatedAt.size());
        if (createdAt.size() == 1)
            QCOMPARE(QSet<QString>(columns.cbegin(), columns.cend()).size(), columns.size());

        record->set_created_at(5000000001LL);
        record->set_updated_at(5000000002LL);
        const QVariantList row = record->toRow();
        for (int position : createdAt) {
            QCOMPARE(columns.at(position), QStringLiteral("created_at"));
            QCOMPARE(row.at(position).toLongLong(), 5000000001LL);
        }
        for (int position : updatedAt) {
            QCOMPARE(columns.at(position), QStringLiteral("updated_at"));
            QCOMPARE(row.at(position).toLongLong(), 5000000002LL);
        }
        // Setting a listed time marks its property; the change JSON carries it once, as a number.
        const quint64 expectedMask = createdAt.size() == 2
            ? (quint64(1) << createdAt.first()) | (quint64(1) << updatedAt.first())
            : 0;
        QCOMPARE(record->changeMask(), expectedMask);
        QCOMPARE(record->changedToJson().size(), 3);
        QCOMPARE(record->changedToJson().value("created_at").toInteger(), 5000000001LL);
    }

    // A full record written to its real table reads back equal; its JSON rebuilds it.
    void storedAndRead_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *table : {"receipt", "receipt_payment", "receipt_item", "receipt_item_recipe_change",
                                  "shift", "menu"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void storedAndRead()
    {
        QFETCH(QString, table);
        const auto record = filled(table, 21);
        QString error;
        QVERIFY2(RecordRows::store(db(), *record, &error), qPrintable(error));

        const auto read = readBack(table, record->uuid);
        QVERIFY(read->isValid());
        QCOMPARE(read->changeMask(), 0ULL);
        QCOMPARE(read->toJson(), record->toJson());
        QCOMPARE(read->toRow(), record->toRow());

        auto rebuilt = blank(table);
        rebuilt->fromJson(record->toJson());
        QCOMPARE(rebuilt->changeMask(), 0ULL);
        QCOMPARE(rebuilt->toRow(), record->toRow());
        QCOMPARE(rebuilt->toJson(), record->toJson());
    }

    // Rows stored by other writers with NULLs and the table's own defaults.
    void sparseRowsRead()
    {
        QVERIFY(RecordRows::exec(db(), QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid) "
                                                      "VALUES ('sparse-r', 's', 'o')")));
        const Receipt receipt = RecordRows::read<Receipt>(db(), QStringLiteral("sparse-r"));
        QVERIFY(receipt.isValid());
        QCOMPARE(receipt.deleted_at, 0LL);
        QCOMPARE(receipt.discount_amount, 0);
        QCOMPARE(receipt.type, QString());
        QCOMPARE(receipt.is_paid, false);
        QCOMPARE(receipt.created_at, 0LL);

        QVERIFY(RecordRows::exec(db(), QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid) "
                                                      "VALUES ('sparse-i', 'r')")));
        const ReceiptItem item = RecordRows::read<ReceiptItem>(db(), QStringLiteral("sparse-i"));
        QCOMPARE(item.quantity, 1.0);
        QCOMPARE(item.is_writeoff, false);
        QCOMPARE(item.egais_status, QString());
        QCOMPARE(item.recipe_id, 0);

        // The menu keeps the unit code as text; the record reads it as a number.
        QVERIFY(RecordRows::exec(db(), QStringLiteral(
            "INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
            "created_at, updated_at, measurement_code, protein) "
            "VALUES (900, 'sparse-m', 'Чай', 9900, 0, 1, 0, 5, 1, 2, '796', 1.5)")));
        const Menu menu = RecordRows::read<Menu>(db(), 900, QStringLiteral("id"));
        QCOMPARE(menu.measurement_code, 796);
        QCOMPARE(menu.protein, 1.5);
        QCOMPARE(menu.is_mod, false);
        QCOMPARE(menu.is_stopped, false);
        QCOMPARE(menu.stopped_comment, QString());
    }

    // What a change through a setter puts into the change JSON and the row.
    void changedValue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<bool>("rowNull");

        QTest::newRow("receipt total 0")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_total_amount(0); })
            << "total_amount" << QJsonValue(0) << false;
        QTest::newRow("receipt discount 0")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_discount_amount(0); })
            << "discount_amount" << QJsonValue(0) << false;
        QTest::newRow("receipt percent 0")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_discount_base_percent(0); })
            << "discount_base_percent" << QJsonValue(0) << false;
        QTest::newRow("receipt discount id 0")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_discount_id(0); })
            << "discount_id" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("receipt not paid")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_is_paid(false); })
            << "is_paid" << QJsonValue(false) << false;
        QTest::newRow("receipt reopened")
            << "receipt" << Change([](SyncEntityV2 &r) { static_cast<Receipt &>(r).set_closed_at(0); })
            << "closed_at" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("payment amount 0")
            << "receipt_payment" << Change([](SyncEntityV2 &r) { static_cast<ReceiptPayment &>(r).set_amount(0); })
            << "amount" << QJsonValue(0) << false;
        QTest::newRow("payment without operation")
            << "receipt_payment"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptPayment &>(r).set_system_uuid(QString()); })
            << "system_uuid" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("item half portion")
            << "receipt_item" << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_quantity(0.5); })
            << "quantity" << QJsonValue(0.5) << false;
        QTest::newRow("item percent 0")
            << "receipt_item"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_discount_base_percent(0); })
            << "discount_base_percent" << QJsonValue(0) << false;
        QTest::newRow("item author 0")
            << "receipt_item" << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_created_by(0); })
            << "created_by" << QJsonValue(0) << false;
        QTest::newRow("item price 0")
            << "receipt_item" << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_price(0); })
            << "price" << QJsonValue(0) << false;
        QTest::newRow("item without recipe")
            << "receipt_item" << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_recipe_id(0); })
            << "recipe_id" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("item egais cleared")
            << "receipt_item"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_egais_status(QString()); })
            << "egais_status" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("item oism decision")
            << "receipt_item"
            << Change([](SyncEntityV2 &r) {
                   static_cast<ReceiptItem &>(r).set_oism_status(ReceiptItemOismStatus::DECISION_STATUS);
               })
            << "oism_status" << QJsonValue("decision") << false;
        QTest::newRow("item kept on write-off")
            << "receipt_item" << Change([](SyncEntityV2 &r) { static_cast<ReceiptItem &>(r).set_is_writeoff(false); })
            << "is_writeoff" << QJsonValue(false) << false;
        QTest::newRow("modifier added back")
            << "receipt_item_recipe_change"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItemRecipeChange &>(r).set_is_removed(false); })
            << "is_removed" << QJsonValue(false) << false;
        QTest::newRow("modifier step 0")
            << "receipt_item_recipe_change"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItemRecipeChange &>(r).set_step_quantity(0); })
            << "step_quantity" << QJsonValue(0) << false;
        QTest::newRow("modifier without choice")
            << "receipt_item_recipe_change"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItemRecipeChange &>(r).set_recipe_change_to_id(0); })
            << "recipe_change_to_id" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("modifier total 0")
            << "receipt_item_recipe_change"
            << Change([](SyncEntityV2 &r) { static_cast<ReceiptItemRecipeChange &>(r).set_total(0); })
            << "total" << QJsonValue(0) << false;
        QTest::newRow("general shift user 0")
            << "shift" << Change([](SyncEntityV2 &r) { static_cast<Shift &>(r).set_user_id(0); })
            << "user_id" << QJsonValue(0) << false;
        QTest::newRow("shift author 0")
            << "shift" << Change([](SyncEntityV2 &r) { static_cast<Shift &>(r).set_created_by(0); })
            << "created_by" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("shift empty drawer")
            << "shift" << Change([](SyncEntityV2 &r) { static_cast<Shift &>(r).set_closed_amount(0); })
            << "closed_amount" << QJsonValue(0) << false;
        QTest::newRow("shift number 0")
            << "shift" << Change([](SyncEntityV2 &r) { static_cast<Shift &>(r).set_number(0); })
            << "number" << QJsonValue(0) << false;
        QTest::newRow("dish released without comment")
            << "menu" << Change([](SyncEntityV2 &r) { static_cast<Menu &>(r).set_stopped_comment(QString()); })
            << "stopped_comment" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("dish free of charge")
            << "menu" << Change([](SyncEntityV2 &r) { static_cast<Menu &>(r).set_price(0); })
            << "price" << QJsonValue(0) << false;
        QTest::newRow("dish without minimum price")
            << "menu" << Change([](SyncEntityV2 &r) { static_cast<Menu &>(r).set_min_price(0); })
            << "min_price" << QJsonValue(QJsonValue::Null) << true;
    }
    void changedValue()
    {
        QFETCH(QString, table);
        QFETCH(Change, change);
        QFETCH(QString, key);
        QFETCH(QJsonValue, json);
        QFETCH(bool, rowNull);

        auto record = unmarkedCopy(table, 5);
        change(*record);
        const QJsonObject changed = record->changedToJson();
        QCOMPARE(sorted(changed.keys()), sorted({key, "uuid", "created_at", "updated_at"}));
        QCOMPARE(changed.value(key), json);
        QCOMPARE(record->toJson().value(key), json);
        const int column = record->columns().indexOf(key);
        QVERIFY(column >= 0);
        QCOMPARE(isSqlNull(record->toRow().at(column)), rowNull);
    }

    // The change JSON of the flows' usual edits carries exactly what they set.
    void changedKeysOfEdits_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("fromStored");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("new item") << "receipt_item" << false << Change([](SyncEntityV2 &r) {
            auto &item = static_cast<ReceiptItem &>(r);
            item.set_receipt_uuid(QStringLiteral("r-1"));
            item.set_menu_id(41);
            item.set_price(35000);
            item.set_quantity(1);
            item.set_total(35000);
        }) << QStringList{"receipt_uuid", "menu_id", "price", "quantity", "total"};
        QTest::newRow("payments written") << "receipt" << true << Change([](SyncEntityV2 &r) {
            auto &receipt = static_cast<Receipt &>(r);
            receipt.set_total_amount(150000);
            receipt.set_reset_amount(0);
            receipt.set_is_paid(false);
            receipt.set_closed_at(0);
            receipt.set_updated_at(1800000000);
        }) << QStringList{"total_amount", "reset_amount", "is_paid", "closed_at", "updated_at"};
        QTest::newRow("dish stopped") << "menu" << true << Change([](SyncEntityV2 &r) {
            auto &menu = static_cast<Menu &>(r);
            menu.set_is_stopped(true);
            menu.set_stopped_by(9);
            menu.set_stopped_at(1800000000);
            menu.set_stopped_comment(QStringLiteral("Нет в наличии"));
        }) << QStringList{"is_stopped", "stopped_by", "stopped_at", "stopped_comment"};
        QTest::newRow("dish made favourite") << "menu" << true << Change([](SyncEntityV2 &r) {
            auto &menu = static_cast<Menu &>(r);
            menu.set_is_favorite(true);
            menu.set_favorite_by(9);
            menu.set_favorite_at(1800000000);
        }) << QStringList{"is_favorite", "favorite_by", "favorite_at"};
        QTest::newRow("shift closed") << "shift" << true << Change([](SyncEntityV2 &r) {
            auto &shift = static_cast<Shift &>(r);
            shift.set_closed_at(1800000000);
            shift.set_closed_amount(0);
            shift.set_closed_comment(QString());
            shift.set_updated_at(1800000000);
        }) << QStringList{"closed_at", "closed_amount", "closed_comment", "updated_at"};
    }
    void changedKeysOfEdits()
    {
        QFETCH(QString, table);
        QFETCH(bool, fromStored);
        QFETCH(Change, change);
        QFETCH(QStringList, keys);

        static int n = 40;
        std::unique_ptr<SyncEntityV2> record = blank(table);
        if (fromStored) {
            const auto stored = filled(table, ++n);
            QString error;
            QVERIFY2(RecordRows::store(db(), *stored, &error), qPrintable(error));
            record = readBack(table, stored->uuid);
            QVERIFY(record->isValid());
        }
        change(*record);
        keys << "uuid" << "created_at" << "updated_at";
        keys.removeDuplicates();
        QCOMPARE(sorted(record->changedToJson().keys()), sorted(keys));
    }

    // A write of only the change sets the change JSON's columns but the key,
    // each with the value the whole row gives that column.
    void changedRowOfEdits_data() { changedKeysOfEdits_data(); }
    void changedRowOfEdits()
    {
        QFETCH(QString, table);
        QFETCH(bool, fromStored);
        QFETCH(Change, change);

        std::unique_ptr<SyncEntityV2> record = fromStored ? unmarkedCopy(table, 60) : blank(table);
        change(*record);
        const QStringList columns = record->changedColumns();
        QStringList keys = record->changedToJson().keys();
        keys.removeAll(QStringLiteral("uuid"));
        QCOMPARE(sorted(columns), sorted(keys));
        QVariantList values;
        record->appendChangedRow(values);
        QCOMPARE(values.size(), columns.size());
        const QStringList all = record->columns();
        const QVariantList row = record->toRow();
        for (int i = 0; i < columns.size(); ++i) {
            // A time listed among the properties is one column: its first place holds its value.
            const QVariant whole = row.at(all.indexOf(columns.at(i)));
            QVERIFY2(values.at(i) == whole && isSqlNull(values.at(i)) == isSqlNull(whole),
                     qPrintable(columns.at(i)));
        }
    }

    // An INTEGER column read into an int or a bool property takes what QVariant::convert makes of it.
    void integerColumnsNarrowedAsConverted_data()
    {
        QTest::addColumn<qlonglong>("stored");
        QTest::newRow("zero") << 0LL;
        QTest::newRow("negative") << -35000LL;
        QTest::newRow("largest int") << qlonglong(std::numeric_limits<int>::max());
        QTest::newRow("past int") << qlonglong(std::numeric_limits<int>::max()) + 7;
        QTest::newRow("below int") << qlonglong(std::numeric_limits<int>::min()) - 7;
        QTest::newRow("two") << 2LL;
    }
    void integerColumnsNarrowedAsConverted()
    {
        QFETCH(qlonglong, stored);
        QVERIFY(RecordRows::exec(db(), QStringLiteral("DELETE FROM receipt_item WHERE uuid = 'narrow'")));
        QVERIFY(RecordRows::exec(db(), QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, price, in_work) "
                                                      "VALUES ('narrow', 'r', %1, %1)")
                                           .arg(stored)));
        const ReceiptItem item = RecordRows::read<ReceiptItem>(db(), QStringLiteral("narrow"));
        QVariant asInt(stored);
        QVERIFY(asInt.convert(QMetaType::fromType<int>()));
        QVariant asBool(stored);
        QVERIFY(asBool.convert(QMetaType::fromType<bool>()));
        QCOMPARE(item.price, asInt.toInt());
        QCOMPARE(item.in_work, asBool.toBool());
    }

    // The body's text written straight from the fields is what QJsonDocument
    // writes of changedToJson(), and reads back as that object.
    void changeBodyTextAsWritten_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("fromStored");
        QTest::addColumn<Change>("change");
        // Whether the text is written from the fields; else the body is built as before.
        QTest::addColumn<bool>("written");
        const auto item = [](const std::function<void(ReceiptItem &)> &edit) {
            return Change([edit](SyncEntityV2 &r) { edit(static_cast<ReceiptItem &>(r)); });
        };
        QTest::newRow("discount spread") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_discount_receipt(1234);
            i.set_price(0);
            i.set_total(-5);
            i.set_updated_at(1800000000);
        }) << true;
        QTest::newRow("nothing marked") << "receipt_item" << true << item([](ReceiptItem &) {}) << true;
        QTest::newRow("zero as null, limits") << "receipt_item" << false << item([](ReceiptItem &i) {
            i.set_discount_id(0);
            i.set_menu_id(std::numeric_limits<int>::max());
            i.set_recipe_id(std::numeric_limits<int>::min());
            i.set_deleted_at(std::numeric_limits<qint64>::max());
        }) << true;
        QTest::newRow("reals") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_quantity(1.0 / 3.0);
            i.set_discount_base_percent(12.5);
        }) << true;
        QTest::newRow("whole reals") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_quantity(2.0);
            i.set_discount_base_percent(-9007199254740991.0);
        }) << true;
        QTest::newRow("huge real") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_discount_base_percent(1e17);
        }) << false;
        QTest::newRow("negative zero") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_quantity(-0.0);
        }) << true;
        QTest::newRow("not a number") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_quantity(std::numeric_limits<double>::quiet_NaN());
        }) << false;
        QTest::newRow("flags") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_in_work(true);
            i.set_is_writeoff(false);
        }) << true;
        QTest::newRow("texts to escape") << "receipt_item" << true << item([](ReceiptItem &i) {
            i.set_comment(QStringLiteral("\"Кот\" \\ / \t\n\x01 😀 €"));
            i.set_status(QStringLiteral("plain ascii"));
            i.set_markcode(QString());
            i.set_rr_status(QStringLiteral("\x7f"));
        }) << true;
        QTest::newRow("odd uuid") << "receipt_item" << false << Change([](SyncEntityV2 &r) {
            r.set_uuid(QStringLiteral("ключ \"1\""));
            r.set_created_at(0);
        }) << true;
        QTest::newRow("times listed as properties") << "receipt" << true << Change([](SyncEntityV2 &r) {
            auto &receipt = static_cast<Receipt &>(r);
            receipt.set_created_at(0);
            receipt.set_updated_at(7);
            receipt.set_discount_amount(0);
            receipt.set_is_paid(true);
        }) << true;
        QTest::newRow("modifier line") << "receipt_item_recipe_change" << true << Change([](SyncEntityV2 &r) {
            auto &line = static_cast<ReceiptItemRecipeChange &>(r);
            line.set_discount_receipt_amount(17);
            line.set_total(183);
            line.set_price(183);
        }) << true;
        QTest::newRow("every field") << "menu" << false << Change([](SyncEntityV2 &r) { r.markAllChanged(); }) << true;
        QTest::newRow("shift closed") << "shift" << true << Change([](SyncEntityV2 &r) {
            auto &shift = static_cast<Shift &>(r);
            shift.set_closed_at(1800000000);
            shift.set_closed_comment(QStringLiteral("Смена закрыта"));
        }) << true;
    }
    void changeBodyTextAsWritten()
    {
        QFETCH(QString, table);
        QFETCH(bool, fromStored);
        QFETCH(Change, change);
        QFETCH(bool, written);

        std::unique_ptr<SyncEntityV2> record = fromStored ? unmarkedCopy(table, 70) : blank(table);
        change(*record);
        const QByteArray text = bodyTextOf(table, *record);
        QCOMPARE(!text.isEmpty(), written);
        if (!written)
            return;
        const QJsonObject body = record->changedToJson();
        QCOMPARE(text, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QCOMPARE(ChangeBody::parsed(text), body);
    }

    void shiftIsOpened_data()
    {
        QTest::addColumn<qint64>("createdAt");
        QTest::addColumn<qint64>("closedAt");
        QTest::addColumn<bool>("opened");
        QTest::newRow("not started") << 0LL << 0LL << false;
        QTest::newRow("open") << 1700000000LL << 0LL << true;
        QTest::newRow("closed") << 1700000000LL << 1700030000LL << false;
        QTest::newRow("closed without start") << 0LL << 1700030000LL << false;
    }
    void shiftIsOpened()
    {
        QFETCH(qint64, createdAt);
        QFETCH(qint64, closedAt);
        QFETCH(bool, opened);
        Shift shift;
        shift.set_created_at(createdAt);
        shift.set_closed_at(closedAt);
        QCOMPARE(shift.isOpened(), opened);
        QCOMPARE(Shift().isOpened(), false);
    }

    // A favourite or stop-list write replaces the whole menu row: it must not
    // drop the dish's modifiers flag.
    void menuWriteKeepsModifiersFlag_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("clearedFlag");
        QTest::newRow("favourite") << Change([](SyncEntityV2 &r) {
            auto &menu = static_cast<Menu &>(r);
            menu.set_is_favorite(false);
            menu.set_favorite_by(0);
            menu.set_favorite_at(0);
        }) << "is_favorite";
        QTest::newRow("stop list") << Change([](SyncEntityV2 &r) {
            auto &menu = static_cast<Menu &>(r);
            menu.set_is_stopped(false);
            menu.set_stopped_by(0);
            menu.set_stopped_at(0);
            menu.set_stopped_comment(QString());
        }) << "is_stopped";
    }
    void menuWriteKeepsModifiersFlag()
    {
        QFETCH(Change, change);
        QFETCH(QString, clearedFlag);
        static int id = 700;
        ++id;
        const QString uuid = QStringLiteral("mod-%1").arg(id);
        // Written as the back office's exchange writes it, with is_mod set.
        QSqlQuery insert(db());
        insert.prepare(QStringLiteral(
            "INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, is_mod, sort_position, "
            "created_at, updated_at, is_favorite, favorite_by, is_stopped, stopped_by, stopped_comment) "
            "VALUES (?, ?, 'Пицца', 59000, 0, 1, 0, 1, 3, 10, 20, 1, 7, 1, 8, 'нет теста')"));
        insert.addBindValue(id);
        insert.addBindValue(uuid);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

        Menu menu = RecordRows::read<Menu>(db(), uuid);
        QCOMPARE(menu.is_mod, true);
        change(menu);
        QCOMPARE(menu.toRow().at(menu.columns().indexOf("is_mod")), QVariant(1LL));
        QVERIFY(!menu.changedToJson().contains("is_mod"));
        QString error;
        QVERIFY2(RecordRows::store(db(), menu, &error), qPrintable(error));

        QSqlQuery check(db());
        check.prepare(QStringLiteral("SELECT is_mod, %1, count(*) FROM menu WHERE id = ?").arg(clearedFlag));
        check.addBindValue(id);
        QVERIFY(check.exec() && check.next());
        QCOMPARE(check.value(0).toInt(), 1);
        QCOMPARE(check.value(1).toInt(), 0);
        QCOMPARE(check.value(2).toInt(), 1);

        // A peer's full JSON carries the flag both ways.
        Menu rebuilt;
        rebuilt.fromJson(menu.toJson());
        QCOMPARE(rebuilt.is_mod, true);
        rebuilt.fromJson(QJsonObject{{"is_mod", false}});
        QCOMPARE(rebuilt.is_mod, false);
    }

    // Lists and futures move records by copy and assignment: marks travel with them.
    void copiesKeepMarks()
    {
        ReceiptItemRecipeChange change;
        change.fromJson(ReceiptFixtures::makeRecipeChange(8).toJson());
        change.set_quantity(3);
        change.set_total(13500);

        QList<ReceiptItemRecipeChange> list(2);
        list[1] = change;
        list.move(1, 0);
        QCOMPARE(list.first().changedToJson(), change.changedToJson());
        QCOMPARE(list.first().changeMask(), change.changeMask());

        const QVariant variant = QVariant::fromValue(change);
        QCOMPARE(variant.value<ReceiptItemRecipeChange>().changedToJson(), change.changedToJson());

        const QFuture<Shift> future = QtFuture::makeReadyFuture(ShiftFixtures::makeShift(2));
        QCOMPARE(future.result().changedToJson(), ShiftFixtures::makeShift(2).changedToJson());
        for (const QVariant &value : {QVariant::fromValue(Receipt()), QVariant::fromValue(ReceiptPayment()),
                                      QVariant::fromValue(ReceiptItem()), QVariant::fromValue(Menu())})
            QVERIFY(value.isValid());
    }
};

QTEST_GUILESS_MAIN(TestPropertyRecords)
#include "tst_propertyrecords.moc"
