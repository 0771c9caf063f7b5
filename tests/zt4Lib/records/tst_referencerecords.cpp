#include "records/Barcode.h"
#include "records/Department.h"
#include "records/Discount.h"
#include "records/DiscountStep.h"
#include "records/FinanceCategory.h"
#include "records/Hall.h"
#include "records/LegalEntity.h"
#include "records/MenuCategories.h"
#include "records/Nomenclature.h"
#include "records/OrderDelivery.h"
#include "records/OrderStatus.h"
#include "records/PaymentType.h"
#include "records/PromoImage.h"
#include "records/Recipe.h"
#include "records/RecipeChange.h"
#include "records/RecipeChangeTo.h"
#include "records/Table.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

#define FIELD(name) {QStringLiteral(#name), QVariant::fromValue(r.name)}

// Every field of a record by name, for comparing with the expected values of a case.
QVariantMap fieldsOf(const LegalEntity &r)
{
    return {FIELD(id), FIELD(uuid), FIELD(parent_id), FIELD(type), FIELD(taxation), FIELD(name), FIELD(reverse_name),
            FIELD(inn), FIELD(kpp), FIELD(legal_address), FIELD(post_address), FIELD(created_at), FIELD(updated_at),
            FIELD(deleted_at)};
}
QVariantMap fieldsOf(const OrderStatus &r)
{
    return {FIELD(id), FIELD(name), FIELD(title), FIELD(color), FIELD(is_active), FIELD(created_at), FIELD(updated_at)};
}
QVariantMap fieldsOf(const PaymentType &r)
{
    return {FIELD(id),   FIELD(type),  FIELD(name),       FIELD(is_fiscal),  FIELD(is_active),
            FIELD(icon), FIELD(image), FIELD(created_at), FIELD(updated_at), FIELD(deleted_at)};
}
QVariantMap fieldsOf(const Hall &r)
{
    return {FIELD(id), FIELD(name)};
}
QVariantMap fieldsOf(const Table &r)
{
    return {FIELD(id),     FIELD(hall_id), FIELD(name),  FIELD(x),         FIELD(y),
            FIELD(width),  FIELD(height),  FIELD(shape), FIELD(max_guests)};
}
QVariantMap fieldsOf(const Department &r)
{
    return {FIELD(id), FIELD(name), FIELD(created_at), FIELD(updated_at), FIELD(deleted_at)};
}
QVariantMap fieldsOf(const FinanceCategory &r)
{
    return {FIELD(id),             FIELD(parent_id),      FIELD(name),       FIELD(is_active),
            FIELD(allow_replenishment), FIELD(allow_expense), FIELD(allow_transfer), FIELD(created_at),
            FIELD(updated_at),     FIELD(deleted_at)};
}
QVariantMap fieldsOf(const Barcode &r)
{
    return {FIELD(id), FIELD(menu_id), FIELD(barcode), FIELD(created_at), FIELD(updated_at), FIELD(deleted_at)};
}
QString isoOrEmpty(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}
QVariantMap fieldsOf(const PromoImage &r)
{
    return {FIELD(uuid),
            FIELD(name),
            FIELD(is_active),
            FIELD(image),
            FIELD(is_order_screen),
            FIELD(is_queue),
            {QStringLiteral("start_at"), isoOrEmpty(r.start_at)},
            {QStringLiteral("end_at"), isoOrEmpty(r.end_at)},
            {QStringLiteral("schedule"),
             r.schedule.isEmpty() ? QString()
                                  : QString::fromUtf8(QJsonDocument(r.schedule).toJson(QJsonDocument::Compact))},
            FIELD(created_by),
            {QStringLiteral("created_at"), isoOrEmpty(r.created_at)},
            {QStringLiteral("updated_at"), isoOrEmpty(r.updated_at)},
            {QStringLiteral("deleted_at"), isoOrEmpty(r.deleted_at)},
            FIELD(timeout)};
}
QVariantMap fieldsOf(const OrderDelivery &r)
{
    return {FIELD(id),          FIELD(uuid),        FIELD(order_uuid),        FIELD(arrivement_date),
            FIELD(additional_phone_numbers), FIELD(client_name), FIELD(phone_number), FIELD(pickup_code),
            FIELD(real_phone_number), FIELD(created_at), FIELD(updated_at),  FIELD(deleted_at)};
}
QVariantMap fieldsOf(const MenuCategories &r)
{
    return {FIELD(id),   FIELD(uuid),       FIELD(parent_id),        FIELD(name),       FIELD(image),     FIELD(icon),
            FIELD(icon_color), FIELD(background_color), FIELD(created_at), FIELD(updated_at), FIELD(deleted_at)};
}
QVariantMap fieldsOf(const Nomenclature &r)
{
    return {FIELD(id),
            FIELD(uuid),
            FIELD(category_id),
            FIELD(type),
            FIELD(name),
            FIELD(sale_specification),
            FIELD(default_quantity_gross),
            FIELD(default_quantity_net),
            FIELD(default_quantity),
            FIELD(default_quantity_writeoff),
            FIELD(default_cold_percent),
            FIELD(default_hot_percent),
            FIELD(description),
            FIELD(compound),
            FIELD(allergens),
            FIELD(carbohydrate),
            FIELD(fat),
            FIELD(protein),
            FIELD(kilocalories),
            FIELD(created_at),
            FIELD(updated_at),
            FIELD(deleted_at),
            FIELD(image),
            FIELD(measurement),
            FIELD(measurement_code)};
}
QVariantMap fieldsOf(const Recipe &r)
{
    return {FIELD(id),          FIELD(uuid),       FIELD(nomenclature_id), FIELD(recipe_size_id), FIELD(is_default),
            FIELD(name),        FIELD(price),      FIELD(quantity),        FIELD(active_from),    FIELD(active_to),
            FIELD(created_at),  FIELD(updated_at), FIELD(deleted_at),      FIELD(quantity_in),    FIELD(min_quantity_in),
            FIELD(step_quantity_in), FIELD(process_description)};
}
QVariantMap fieldsOf(const RecipeChange &r)
{
    return {FIELD(id),          FIELD(uuid),      FIELD(recipe_change_group_id), FIELD(nomenclature_recipe_id),
            FIELD(nomenclature_id), FIELD(is_required), FIELD(is_multiple),     FIELD(max_steps),
            FIELD(name),        FIELD(type),      FIELD(created_at),             FIELD(updated_at),
            FIELD(deleted_at)};
}
QVariantMap fieldsOf(const RecipeChangeTo &r)
{
    return {FIELD(id),       FIELD(recipe_change_id), FIELD(nomenclature_recipe_id), FIELD(nomenclature_id),
            FIELD(step_quantity), FIELD(step_max),    FIELD(step_min),               FIELD(is_sub_free),
            FIELD(price),    FIELD(created_at),       FIELD(updated_at),             FIELD(deleted_at)};
}
QVariantMap fieldsOf(const Discount &r)
{
    return {FIELD(id),        FIELD(type),      FIELD(name),      FIELD(percent),    FIELD(sum),
            FIELD(description), FIELD(entity),  FIELD(entity_io_type), FIELD(calc_type),
            {QStringLiteral("for"), r.for_},
            FIELD(is_active), FIELD(is_default), FIELD(is_steps), FIELD(created_at), FIELD(updated_at),
            FIELD(deleted_at)};
}
QVariantMap fieldsOf(const DiscountStep &r)
{
    return {FIELD(id),      FIELD(discount_id), FIELD(step),      FIELD(percent),
            FIELD(up_amount), FIELD(created_at), FIELD(updated_at)};
}

#undef FIELD

struct Read
{
    QString tableName;
    bool valid = false;
    QVariantMap fields;
};

template <typename R>
Read readAs(const QSqlQuery *query)
{
    R record;
    if (query)
        record.fromRow(*query);
    return {record.tableName(), record.isValid(), fieldsOf(record)};
}

// A record of the table's type, filled from the query's row (default-constructed without one).
Read readRecord(const QString &table, const QSqlQuery *query)
{
    static const QHash<QString, Read (*)(const QSqlQuery *)> readers{
        {"legal_entity", &readAs<LegalEntity>},     {"order_status", &readAs<OrderStatus>},
        {"payment_type", &readAs<PaymentType>},     {"hall", &readAs<Hall>},
        {"table", &readAs<Table>},                  {"department", &readAs<Department>},
        {"finance_category", &readAs<FinanceCategory>}, {"barcode", &readAs<Barcode>},
        {"promo_image", &readAs<PromoImage>},       {"order_delivery", &readAs<OrderDelivery>},
        {"menu_category", &readAs<MenuCategories>}, {"nomenclature", &readAs<Nomenclature>},
        {"recipe", &readAs<Recipe>},                {"recipe_change", &readAs<RecipeChange>},
        {"recipe_change_to", &readAs<RecipeChangeTo>}, {"discount", &readAs<Discount>},
        {"discount_step", &readAs<DiscountStep>}};
    return readers.value(table)(query);
}

const QStringList kTables{"legal_entity", "order_status", "payment_type", "hall", "table", "department",
                          "finance_category", "barcode", "promo_image", "order_delivery", "menu_category",
                          "nomenclature", "recipe", "recipe_change", "recipe_change_to", "discount",
                          "discount_step"};

bool isEmptyValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Double:
        return value.toDouble() == 0.0;
    default:
        return value.toLongLong() == 0;
    }
}

// One case: a row stored in the table, and the fields it must give.
void addRow(const char *name, const QString &table, const QVariantMap &row, const QVariantMap &expected, bool valid)
{
    QTest::newRow(name) << table << row << expected << valid;
}

} // namespace

class TestReferenceRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    void addColumns()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<bool>("valid");
    }

    // Stores the row alone in its table and reads it back through the table's record.
    void checkStoredRow()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        QFETCH(QVariantMap, expected);
        QFETCH(bool, valid);
        QSqlQuery clear(db());
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM `%1`").arg(table)));
        QVERIFY2(RecordRows::insert(db(), table, row.keys(), row.values()), qPrintable(db().lastError().text()));
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM `%1`").arg(table)));
        QVERIFY(query.next());
        const Read read = readRecord(table, &query);
        QCOMPARE(read.tableName, table);
        QCOMPARE(read.valid, valid);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(read.fields.contains(it.key()), qPrintable(it.key()));
            const QVariant actual = read.fields.value(it.key());
            if (actual != it.value())
                QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                     .arg(it.key(), actual.toString(), it.value().toString())));
        }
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

    // A default record is empty and invalid; so is one read from a row that
    // has only its key: every column the row lacks reads empty.
    void emptyRecords_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : kTables)
            QTest::newRow(qPrintable(table)) << table;
    }
    void emptyRecords()
    {
        QFETCH(QString, table);
        const Read fresh = readRecord(table, nullptr);
        QCOMPARE(fresh.tableName, table);
        QVERIFY(!fresh.valid);
        for (auto it = fresh.fields.cbegin(); it != fresh.fields.cend(); ++it) {
            const bool trueByDefault = table == QLatin1String("payment_type") && it.key() == QLatin1String("is_active");
            QVERIFY2(isEmptyValue(it.value()) != trueByDefault, qPrintable(it.key()));
        }

        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 5 AS id, 'k-5' AS uuid")));
        QVERIFY(query.next());
        const Read keyOnly = readRecord(table, &query);
        QVERIFY(keyOnly.valid);
        for (auto it = keyOnly.fields.cbegin(); it != keyOnly.fields.cend(); ++it) {
            if (it.key() != QLatin1String("id") && it.key() != QLatin1String("uuid"))
                QVERIFY2(isEmptyValue(it.value()), qPrintable(it.key()));
        }
    }

    void pointRecords_data()
    {
        addColumns();
        addRow("legal entity", "legal_entity",
               {{"id", 3}, {"uuid", "le-3"}, {"parent_id", 1}, {"type", "ooo"}, {"taxation", "usn_income"},
                {"name", "ООО «Ромашка»"}, {"reverse_name", "Ромашка"}, {"inn", "7700000000"}, {"kpp", "770001001"},
                {"legal_address", "Москва, ул. Тверская, 1"}, {"post_address", "Москва, а/я 5"},
                {"created_at", 1700000000}, {"updated_at", 1700000100}, {"deleted_at", 5000000000LL}},
               {{"id", 3}, {"uuid", "le-3"}, {"parent_id", 1}, {"type", "ooo"}, {"taxation", "usn_income"},
                {"name", "ООО «Ромашка»"}, {"reverse_name", "Ромашка"}, {"inn", "7700000000"}, {"kpp", "770001001"},
                {"legal_address", "Москва, ул. Тверская, 1"}, {"post_address", "Москва, а/я 5"},
                {"created_at", 1700000000LL}, {"updated_at", 1700000100LL}, {"deleted_at", 5000000000LL}},
               true);
        addRow("legal entity without id", "legal_entity", {{"uuid", "le-x"}, {"name", "Без id"}},
               {{"id", 0}, {"parent_id", 0}, {"name", "Без id"}}, false);
        addRow("order status", "order_status",
               {{"id", 2}, {"name", "cooking"}, {"title", "Готовится"}, {"color", "#ff8800"}, {"is_active", 0},
                {"created_at", 10}, {"updated_at", 20}},
               {{"id", 2}, {"name", "cooking"}, {"title", "Готовится"}, {"color", "#ff8800"}, {"is_active", false},
                {"created_at", 10LL}, {"updated_at", 20LL}},
               true);
        addRow("order status, table's is_active", "order_status", {{"id", 4}, {"name", "created"}},
               {{"is_active", true}}, true);
        addRow("payment type", "payment_type",
               {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"is_fiscal", 1}, {"is_active", 1},
                {"icon", "qrc:/cash.svg"}, {"image", "cash.png"}, {"created_at", 1}, {"updated_at", 2},
                {"deleted_at", 3}},
               {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"is_fiscal", true}, {"is_active", true},
                {"icon", "qrc:/cash.svg"}, {"image", "cash.png"}, {"created_at", 1LL}, {"updated_at", 2LL},
                {"deleted_at", 3LL}},
               true);
        addRow("payment type, NULL is_active", "payment_type",
               {{"id", 2}, {"type", "card"}, {"name", "Карта"}, {"icon", "card.svg"}},
               {{"is_active", false}, {"is_fiscal", false}, {"image", ""}}, true);
        addRow("hall", "hall", {{"id", 1}, {"name", "Веранда"}, {"created_at", 5}}, {{"id", 1}, {"name", "Веранда"}},
               true);
        addRow("table", "table",
               {{"id", 12}, {"hall_id", 1}, {"name", "Стол 12"}, {"x", 12.5}, {"y", 3.25}, {"width", 2},
                {"height", 1.75}, {"shape", "ellipse"}, {"max_guests", 6}},
               {{"id", 12}, {"hall_id", 1}, {"name", "Стол 12"}, {"x", 12.5}, {"y", 3.25}, {"width", 2.0},
                {"height", 1.75}, {"shape", "ellipse"}, {"max_guests", 6}},
               true);
        addRow("department", "department",
               {{"id", 7}, {"name", "Бар"}, {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 7}, {"name", "Бар"}, {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}}, true);
        addRow("finance category", "finance_category",
               {{"id", 9}, {"parent_id", 4}, {"name", "Инкассация"}, {"is_active", 1}, {"allow_replenishment", 0},
                {"allow_expense", 1}, {"allow_transfer", 0}, {"allow_in_terminal", 1}, {"created_at", 100},
                {"updated_at", 200}},
               {{"id", 9}, {"parent_id", 4}, {"name", "Инкассация"}, {"is_active", true},
                {"allow_replenishment", false}, {"allow_expense", true}, {"allow_transfer", false},
                {"created_at", 100LL}, {"updated_at", 200LL}, {"deleted_at", 0LL}},
               true);
        addRow("barcode with leading zeros", "barcode",
               {{"id", 55}, {"menu_id", 301}, {"barcode", "0004600000017"}, {"created_at", 1}},
               {{"id", 55}, {"menu_id", 301}, {"barcode", "0004600000017"}, {"created_at", 1LL}}, true);
        addRow("order delivery", "order_delivery",
               {{"id", 8}, {"uuid", "d-8"}, {"order_uuid", "o-8"}, {"arrivement_date", 5000000000LL}, {"change", 500},
                {"additional_phone_numbers", "+79000000001, +79000000002"}, {"client_name", "Мария"},
                {"phone_number", "+79000000003"}, {"pickup_code", "A-17"}, {"real_phone_number", "+79000000004"},
                {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 8}, {"uuid", "d-8"}, {"order_uuid", "o-8"}, {"arrivement_date", 5000000000ULL},
                {"additional_phone_numbers", "+79000000001, +79000000002"}, {"client_name", "Мария"},
                {"phone_number", "+79000000003"}, {"pickup_code", "A-17"}, {"real_phone_number", "+79000000004"},
                {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}},
               true);
        addRow("order delivery, NULL arrival", "order_delivery", {{"id", 9}, {"uuid", "d-9"}},
               {{"arrivement_date", 0ULL}}, true);
        addRow("promo image", "promo_image",
               {{"uuid", "p-1"}, {"name", "Лето"}, {"image", "https://cdn.example/summer.png"}, {"is_queue", 0},
                {"start_at", "2024-05-01T10:00:00"}, {"end_at", "2024-06-01T10:00:00Z"},
                {"schedule", "{\"days\":[1,2,3],\"from\":\"10:00\"}"}, {"timeout", 15}, {"created_by", "17"},
                {"created_at", "2024-04-01T09:30:00+03:00"}},
               {{"uuid", "p-1"}, {"name", "Лето"}, {"is_active", true}, {"image", "https://cdn.example/summer.png"},
                {"is_order_screen", true}, {"is_queue", false}, {"start_at", "2024-05-01T10:00:00"},
                {"end_at", "2024-06-01T10:00:00Z"}, {"schedule", "{\"days\":[1,2,3],\"from\":\"10:00\"}"},
                {"timeout", 15}, {"created_by", 17}, {"created_at", "2024-04-01T09:30:00+03:00"},
                {"updated_at", ""}, {"deleted_at", ""}},
               true);
        addRow("promo image without uuid", "promo_image", {{"uuid", ""}, {"image", "x.png"}}, {{"uuid", ""}}, false);
        addRow("promo image, unreadable values", "promo_image",
               {{"uuid", "p-2"}, {"image", "y.png"}, {"start_at", "not a date"}, {"schedule", "[1,2]"},
                {"created_by", "admin"}},
               {{"start_at", ""}, {"end_at", ""}, {"schedule", ""}, {"created_by", 0}}, true);
    }
    void pointRecords() { checkStoredRow(); }

    void menuRecords_data()
    {
        addColumns();
        addRow("menu folder", "menu_category",
               {{"id", 20}, {"uuid", "mc-20"}, {"parent_id", "12"}, {"name", "Пиво"}, {"image", "beer.png"},
                {"icon", "beer"}, {"icon_color", "#ffcc00"}, {"background_color", "#222222"}, {"created_at", 1},
                {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 20}, {"uuid", "mc-20"}, {"parent_id", 12}, {"name", "Пиво"}, {"image", "beer.png"},
                {"icon", "beer"}, {"icon_color", "#ffcc00"}, {"background_color", "#222222"}, {"created_at", 1LL},
                {"updated_at", 2LL}, {"deleted_at", 3LL}},
               true);
        addRow("top folder, NULL parent", "menu_category", {{"id", 21}, {"uuid", "mc-21"}, {"name", "Кухня"}},
               {{"parent_id", 0}}, true);
        addRow("folder, parent not a number", "menu_category",
               {{"id", 22}, {"uuid", "mc-22"}, {"name", "Бар"}, {"parent_id", "root"}}, {{"parent_id", 0}}, true);
        addRow("nomenclature", "nomenclature",
               {{"id", 88}, {"uuid", "n-88"}, {"category_id", 4}, {"type", "recipe"}, {"name", "Светлое нефильтр."},
                {"default_quantity_gross", 500}, {"default_quantity_net", 480}, {"default_quantity", 1},
                {"default_quantity_writeoff", 2}, {"default_cold_percent", 5}, {"default_hot_percent", 7},
                {"protein", 0.5}, {"fat", 0.25}, {"carbohydrate", 4.75}, {"kilocalories", 42.5},
                {"description", "Описание"}, {"compound", "Вода, солод"}, {"allergens", "Глютен"},
                {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}, {"measurement", "л"},
                {"measurement_code", "112"}, {"image", "n.png"}, {"sale_specification", "keg_alcohol"}},
               {{"id", 88}, {"uuid", "n-88"}, {"category_id", 4}, {"type", "recipe"}, {"name", "Светлое нефильтр."},
                {"default_quantity_gross", 500}, {"default_quantity_net", 480}, {"default_quantity", 1},
                {"default_quantity_writeoff", 2}, {"default_cold_percent", 5}, {"default_hot_percent", 7},
                {"protein", 0.5}, {"fat", 0.25}, {"carbohydrate", 4.75}, {"kilocalories", 42.5},
                {"description", "Описание"}, {"compound", "Вода, солод"}, {"allergens", "Глютен"},
                {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}, {"measurement", "л"},
                {"measurement_code", "112"}, {"image", "n.png"}, {"sale_specification", "keg_alcohol"}},
               true);
        addRow("recipe", "recipe",
               {{"id", 5}, {"uuid", "r-5"}, {"nomenclature_id", 88}, {"is_default", 1}, {"name", "0,5 л"},
                {"recipe_size_id", 2}, {"price", 25000}, {"quantity", 0.5}, {"is_active", 1}, {"active_from", 1.5},
                {"active_to", 2.5}, {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}, {"min_quantity_in", 0.1},
                {"quantity_in", 1}, {"step_quantity_in", 0.05}, {"process_description", "Налить"}},
               {{"id", 5}, {"uuid", "r-5"}, {"nomenclature_id", 88}, {"is_default", true}, {"name", "0,5 л"},
                {"recipe_size_id", 2}, {"price", 25000}, {"quantity", 0.5}, {"active_from", 1.5},
                {"active_to", 2.5}, {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL},
                {"min_quantity_in", 0.1}, {"quantity_in", 1.0}, {"step_quantity_in", 0.05},
                {"process_description", "Налить"}},
               true);
        addRow("modifier", "recipe_change",
               {{"id", 30}, {"uuid", "rc-30"}, {"recipe_change_group_id", 3}, {"nomenclature_id", 90},
                {"nomenclature_recipe_id", 91}, {"is_active", 1}, {"is_required", 1}, {"is_multiple", 0},
                {"name", "Сироп"}, {"type", "add"}, {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3},
                {"max_steps", 3}},
               {{"id", 30}, {"uuid", "rc-30"}, {"recipe_change_group_id", 3}, {"nomenclature_id", 90},
                {"nomenclature_recipe_id", 91}, {"is_required", true}, {"is_multiple", false}, {"name", "Сироп"},
                {"type", "add"}, {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}, {"max_steps", 3}},
               true);
        addRow("modifier without step limit", "recipe_change", {{"id", 31}, {"type", "change"}},
               {{"max_steps", 0}, {"is_required", false}}, true);
        addRow("modifier option", "recipe_change_to",
               {{"id", 40}, {"recipe_change_id", 30}, {"nomenclature_id", 92}, {"nomenclature_recipe_id", 93},
                {"price", 5000}, {"step_quantity", 0.02}, {"step_max", 4}, {"step_min", 1}, {"is_sub_free", 1},
                {"is_active", 1}, {"by_writeoff", 1}, {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 40}, {"recipe_change_id", 30}, {"nomenclature_id", 92}, {"nomenclature_recipe_id", 93},
                {"price", 5000}, {"step_quantity", 0.02}, {"step_max", 4}, {"step_min", 1}, {"is_sub_free", true},
                {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}},
               true);
        addRow("discount", "discount",
               {{"id", 6}, {"type", "client_bonus"}, {"name", "Бонусы"}, {"percent", 1050}, {"sum", 0},
                {"description", "10,5 %"}, {"entity", "receipt"}, {"entity_io_type", "in"}, {"calc_type", "percent"},
                {"for", "client"}, {"is_active", 1}, {"is_default", 0}, {"is_steps", 1}, {"created_at", 1},
                {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 6}, {"type", "client_bonus"}, {"name", "Бонусы"}, {"percent", 1050}, {"sum", 0},
                {"description", "10,5 %"}, {"entity", "receipt"}, {"entity_io_type", "in"}, {"calc_type", "percent"},
                {"for", "client"}, {"is_active", true}, {"is_default", false}, {"is_steps", true},
                {"created_at", 1LL}, {"updated_at", 2LL}, {"deleted_at", 3LL}},
               true);
        addRow("discount, table's flags", "discount",
               {{"id", 7}, {"type", "simple"}, {"name", "Скидка"}, {"percent", 0}, {"sum", 10000}, {"description", ""},
                {"entity", "receipt"}, {"entity_io_type", "in"}, {"calc_type", "sum"}},
               {{"is_active", false}, {"is_default", false}, {"is_steps", false}, {"sum", 10000}, {"for", ""}},
               true);
        addRow("discount step", "discount_step",
               {{"id", 11}, {"discount_id", 6}, {"step", 2}, {"percent", 500}, {"up_amount", 1000000},
                {"created_at", 1}, {"updated_at", 2}, {"deleted_at", 3}},
               {{"id", 11}, {"discount_id", 6}, {"step", 2}, {"percent", 500}, {"up_amount", 1000000},
                {"created_at", 1LL}, {"updated_at", 2LL}},
               true);
    }
    void menuRecords() { checkStoredRow(); }

    // The object the customer displays receive.
    void promoImageJson()
    {
        QSqlQuery clear(db());
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM promo_image")));
        QVERIFY(RecordRows::insert(db(), QStringLiteral("promo_image"),
                                    {"uuid", "name", "image", "is_queue", "start_at", "schedule", "timeout",
                                     "created_by", "updated_at"},
                                    {"p-9", "Осень", "autumn.png", 0, "2024-09-01T08:00:00", "{\"days\":[6,7]}", 20,
                                     "3", "2024-08-30T12:00:00Z"}));
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM promo_image")));
        QVERIFY(query.next());
        PromoImage image;
        image.fromRow(query);
        QVERIFY(image.isValid());
        const QJsonObject expected{{"uuid", "p-9"},
                                   {"name", "Осень"},
                                   {"is_active", true},
                                   {"image", "autumn.png"},
                                   {"is_order_screen", true},
                                   {"is_queue", false},
                                   {"start_at", "2024-09-01T08:00:00"},
                                   {"end_at", ""},
                                   {"schedule", QJsonObject{{"days", QJsonArray{6, 7}}}},
                                   {"created_by", 3},
                                   {"created_at", ""},
                                   {"updated_at", "2024-08-30T12:00:00Z"},
                                   {"deleted_at", ""},
                                   {"timeout", 20}};
        QCOMPARE(image.toJson(), expected);
        QCOMPARE(PromoImage().toJson().value("schedule"), QJsonValue(QJsonObject()));
    }

    void nomenclaturePredicates_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("alcohol");
        QTest::addColumn<bool>("keg");
        QTest::addColumn<bool>("strong");
        QTest::addColumn<bool>("light");
        QTest::newRow("simple") << Nomenclature::SALE_SPECIFICATION_SIMPLE << false << false << false << false;
        QTest::newRow("cigarette") << Nomenclature::SALE_SPECIFICATION_CIGARETTE << false << false << false << false;
        QTest::newRow("light alcohol") << Nomenclature::SALE_SPECIFICATION_LIGHT_ALCOHOL << true << false << false
                                       << true;
        QTest::newRow("strong alcohol") << Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL << true << false << true
                                        << false;
        QTest::newRow("keg alcohol") << Nomenclature::SALE_SPECIFICATION_KEG_ALCOHOL << true << true << false << false;
        QTest::newRow("keg non-alcohol") << Nomenclature::SALE_SPECIFICATION_KEG_NON_ALCOHOL << false << true << false
                                         << false;
        QTest::newRow("other case") << QStringLiteral("Strong_Alcohol") << false << false << false << false;
        QTest::newRow("empty") << QString() << false << false << false << false;
    }
    void nomenclaturePredicates()
    {
        QFETCH(QString, word);
        QFETCH(bool, alcohol);
        QFETCH(bool, keg);
        QFETCH(bool, strong);
        QFETCH(bool, light);
        Nomenclature item;
        item.sale_specification = word;
        QCOMPARE(item.isAlcohol(), alcohol);
        QCOMPARE(item.isKeg(), keg);
        QCOMPARE(item.isStrongAlcohol(), strong);
        QCOMPARE(item.isLightAlcohol(), light);
    }

    void saleSpecificationWords()
    {
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_SIMPLE, QStringLiteral("simple"));
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_LIGHT_ALCOHOL, QStringLiteral("light_alcohol"));
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL, QStringLiteral("strong_alcohol"));
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_CIGARETTE, QStringLiteral("cigarette"));
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_KEG_ALCOHOL, QStringLiteral("keg_alcohol"));
        QCOMPARE(Nomenclature::SALE_SPECIFICATION_KEG_NON_ALCOHOL, QStringLiteral("keg_non_alcohol"));
    }
};

QTEST_GUILESS_MAIN(TestReferenceRecords)
#include "tst_referencerecords.moc"
