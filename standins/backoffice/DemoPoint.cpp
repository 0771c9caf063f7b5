#include "DemoPoint.h"

#include "BackofficeStore.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace DemoPoint {

namespace {

// Readable, stable uuids: the kind letter and the number fill it.
QString uuid(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// Config values are JSON texts in the terminal's table.
QJsonObject configRow(const QString &key, const QJsonObject &value, qint64 now)
{
    return {{"key", key},
            {"value", QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact))},
            {"updated_at", now}};
}

// One character per right, in the back office's fixed order: 'a' allowed,
// 'i' allowed with another user's PIN, 'd' denied.
const QString administratorAccess = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
const QString cashierAccess = QStringLiteral("aaaadadaaaiaaaaiiiaddddd");
const QString waiterAccess = QStringLiteral("ddadddddaaiidddiiddddddd");

struct Dish
{
    const char *name;
    int category;
    int department;
    int price;
};

} // namespace

void seed(BackofficeStore &store, qint64 now, int kassatkaPort, int brokerPort)
{
    const QJsonValue null(QJsonValue::Null);
    auto stamped = [now](QJsonObject row) {
        row.insert("created_at", now);
        row.insert("updated_at", now);
        if (!row.contains("deleted_at"))
            row.insert("deleted_at", QJsonValue::Null);
        return row;
    };

    store.put("config",
              configRow("point",
                        {{"id", pointId},
                         {"name", "Демо-кафе «Зентор»"},
                         {"address", "г. Москва, ул. Примерная, д. 1"},
                         {"timezone", "Europe/Moscow"},
                         {"is_module_finance", true},
                         // Dishes go to work: the kitchen and the bar each get their ticket.
                         {"is_send_to_work", true}},
                        now),
              now);
    store.put("config",
              configRow("terminal", {{"user_id", 100}, {"name", "Касса 1"}, {"is_master", true}}, now), now);
    store.put("config",
              configRow("sync-config", {{"enabled", true}, {"http_sync_ms", httpSyncMs}, {"rows_to_sent", 100}}, now),
              now);
    // The run command's broker for the exchange between the point's terminals.
    store.put("config",
              configRow("mqtt-config",
                        {{"enabled", true},
                         {"host", "127.0.0.1"},
                         {"port", brokerPort},
                         {"login", "demo"},
                         {"password", "demo"},
                         {"offline_check_timeout", 5000}},
                        now),
              now);

    store.put("legal_entity",
              stamped({{"id", 1},
                       {"uuid", uuid('e', 1)},
                       {"parent_id", null},
                       {"type", "ooo"},
                       {"taxation", "osn"},
                       {"name", "ООО «Демо»"},
                       {"reverse_name", "Демо ООО"},
                       {"inn", "7707083893"},
                       {"kpp", "770701001"},
                       {"legal_address", "г. Москва, ул. Примерная, д. 1"},
                       {"post_address", "г. Москва, ул. Примерная, д. 1"}}),
              now);

    // The bar sells the drinks under its own name, through one register for the whole point:
    // a register row with no terminal user is loaded by every terminal.
    store.put("legal_entity",
              stamped({{"id", barLegalEntityId},
                       {"uuid", uuid('e', barLegalEntityId)},
                       {"parent_id", null},
                       {"type", "ip"},
                       {"taxation", "usn_income"},
                       {"name", "Бар"},
                       {"reverse_name", "Бар"},
                       {"inn", "500100732259"},
                       {"kpp", null},
                       {"legal_address", "г. Москва, ул. Примерная, д. 1"},
                       {"post_address", "г. Москва, ул. Примерная, д. 1"}}),
              now);
    const QJsonObject barRegister{{"type", "kassatka"},
                                  {"name", "Касса бара"},
                                  {"legal_entity_id", barLegalEntityId},
                                  {"address", QStringLiteral("http://127.0.0.1:%1").arg(kassatkaPort)}};
    store.put("kkt",
              stamped({{"uuid", uuid('k', 1)},
                       {"terminal_user_id", null},
                       {"type", "kassatka"},
                       {"name", "Касса бара"},
                       {"legal_entity_id", barLegalEntityId},
                       {"data", QString::fromUtf8(QJsonDocument(barRegister).toJson(QJsonDocument::Compact))}}),
              now);

    store.put("payment_type",
              stamped({{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"is_fiscal", 1}, {"is_active", 1},
                       {"icon", "qrc:/icons/payment/cash.svg"}, {"image", null}}),
              now);
    store.put("payment_type",
              stamped({{"id", 2}, {"type", "cashless"}, {"name", "Банковская карта"}, {"is_fiscal", 1},
                       {"is_active", 1}, {"icon", "qrc:/icons/payment/card.svg"}, {"image", null}}),
              now);

    const QList<std::pair<QString, QString>> statuses = {
        {"created", "Создан"}, {"in_work", "Готовится"}, {"ready", "Готов"}, {"closed", "Закрыт"}};
    const QStringList colors = {"#2196f3", "#ff9800", "#4caf50", "#9e9e9e"};
    for (int i = 0; i < statuses.size(); ++i) {
        store.put("order_status",
                  {{"id", i + 1}, {"name", statuses.at(i).first}, {"title", statuses.at(i).second},
                   {"color", colors.at(i)}, {"is_active", 1}, {"created_at", now}, {"updated_at", now}},
                  now);
    }

    store.put("department", stamped({{"id", 1}, {"name", "Кухня"}}), now);
    store.put("department", stamped({{"id", 2}, {"name", "Бар"}}), now);

    store.put("kkt_payment_object",
              {{"id", 1}, {"system_code", "1"}, {"system_name", "commodity"}, {"name", "Товар"},
               {"created_at", now}, {"updated_at", now}},
              now);

    // Main hall: eight rectangular tables in two rows; terrace: four round ones (the plan draws "rectangle" and "ellipse").
    store.put("hall", stamped({{"id", 1}, {"name", "Основной зал"}}), now);
    store.put("hall", stamped({{"id", 2}, {"name", "Веранда"}}), now);
    for (int n = 1; n <= 12; ++n) {
        const bool main = n <= 8;
        const int place = main ? n - 1 : n - 9;
        store.put("table",
                  stamped({{"id", n},
                           {"hall_id", main ? 1 : 2},
                           {"name", main ? QString::number(n) : QStringLiteral("В%1").arg(n - 8)},
                           {"x", 40 + (place % 4) * 180},
                           {"y", 40 + (place / 4) * 180},
                           {"width", 120},
                           {"height", 120},
                           {"shape", main ? "rectangle" : "ellipse"},
                           {"max_guests", main ? 4 : 2}}),
                  now);
    }

    const QStringList categories = {"Горячее", "Супы", "Салаты", "Напитки"};
    for (int i = 0; i < categories.size(); ++i) {
        store.put("menu_category",
                  stamped({{"id", i + 1},
                           {"uuid", uuid('c', i + 1)},
                           {"parent_id", null},
                           {"name", categories.at(i)},
                           {"image", null},
                           {"icon", null},
                           {"icon_color", null},
                           {"background_color", null}}),
                  now);
    }

    // Prices in kopecks; drinks go to the bar and are sold by the bar's legal entity.
    const Dish dishes[] = {
        {"Стейк из говядины", 1, 1, 89000}, {"Котлета по-киевски", 1, 1, 52000},
        {"Паста карбонара", 1, 1, 46000},   {"Борщ", 2, 1, 32000},
        {"Солянка", 2, 1, 35000},           {"Суп-лапша", 2, 1, 27000},
        {"Цезарь с курицей", 3, 1, 42000},  {"Оливье", 3, 1, 29000},
        {"Греческий салат", 3, 1, 34000},   {"Морс клюквенный", 4, 2, 15000},
        {"Чай чёрный", 4, 2, 12000},        {"Капучино", 4, 2, 18000},
    };
    int n = 0;
    for (const Dish &dish : dishes) {
        ++n;
        // Every dish is made of a stock item of its own, which the sale reads.
        store.put("nomenclature",
                  stamped({{"id", n},
                           {"uuid", uuid('n', n)},
                           {"category_id", null},
                           {"type", "dish"},
                           {"name", QString::fromUtf8(dish.name)},
                           {"measurement", "шт"},
                           {"measurement_code", "0"},
                           {"sale_specification", null}}),
                  now);
        store.put("menu",
                  stamped({{"id", n},
                           {"uuid", uuid('d', n)},
                           {"category_id", dish.category},
                           {"department_id", dish.department},
                           {"name", QString::fromUtf8(dish.name)},
                           {"vat", dish.category == 4 ? "none" : "vat20"},
                           {"taxation", dish.category == 4 ? "usn_income" : "osn"},
                           {"price", dish.price},
                           {"min_price", null},
                           {"is_bulk", false},
                           {"is_active", true},
                           {"is_free_price", false},
                           {"is_mod", false},
                           {"sort_position", n * 10},
                           {"measurement", "шт"},
                           {"measurement_code", "0"},
                           {"nomenclature_id", n},
                           {"legal_entity_id", dish.category == 4 ? barLegalEntityId : 1},
                           {"kkt_payment_object_id", 1}}),
                  now);
    }

    struct Person
    {
        int id;
        const char *firstname;
        const char *lastname;
        const char *role;
        QString pin;
        QString access;
    };
    const Person people[] = {
        {1, "Анна", "Администраторова", "Администратор", administratorPin, administratorAccess},
        {2, "Кирилл", "Кассиров", "Кассир", cashierPin, cashierAccess},
        {3, "Ольга", "Официантова", "Официант", waiterPin, waiterAccess},
    };
    for (const Person &person : people) {
        store.put("user_general",
                  stamped({{"id", person.id},
                           {"firstname", QString::fromUtf8(person.firstname)},
                           {"lastname", QString::fromUtf8(person.lastname)},
                           {"patronymic", null},
                           {"pin", person.pin},
                           {"role_description", QString::fromUtf8(person.role)},
                           {"access", person.access},
                           {"email", null},
                           {"phone_number", null},
                           {"is_active", true},
                           {"inn", null},
                           {"tip_code", null}}),
                  now);
    }
}

} // namespace DemoPoint
