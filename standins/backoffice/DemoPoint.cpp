#include "DemoPoint.h"

#include "BackofficeStore.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QList>

#include <algorithm>
#include <tuple>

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

// The delivery sources are one row holding an array.
QJsonObject configRow(const QString &key, const QJsonArray &value, qint64 now)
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

// A portion's food value, as the back office's technological card gives it.
struct FoodValue
{
    double kilocalories;
    double protein;
    double fat;
    double carbohydrate;
};

QJsonObject withFoodValue(QJsonObject row, const FoodValue &value)
{
    row.insert("kilocalories", value.kilocalories);
    row.insert("protein", value.protein);
    row.insert("fat", value.fat);
    row.insert("carbohydrate", value.carbohydrate);
    return row;
}

// The stock item a dish of its own is made of.
QJsonObject dishStock(int id, const char *name)
{
    return {{"id", id},
            {"uuid", uuid('n', id)},
            {"category_id", QJsonValue::Null},
            {"type", "dish"},
            {"name", QString::fromUtf8(name)},
            {"measurement", "шт"},
            {"measurement_code", "0"},
            {"sale_specification", "simple"}};
}

// A dish sold from the stock item with its own id; drinks (category 4) go to
// the bar and are sold by the bar's legal entity.
QJsonObject menuRow(int id, const char *name, int category, int department, int price, const char *measurement)
{
    const bool drink = category == 4;
    return {{"id", id},
            {"uuid", uuid('d', id)},
            {"category_id", category},
            {"department_id", department},
            {"name", QString::fromUtf8(name)},
            {"vat", drink ? "none" : "vat20"},
            {"taxation", drink ? "usn_income" : "osn"},
            {"price", price},
            {"min_price", QJsonValue::Null},
            {"is_bulk", false},
            {"is_active", true},
            {"is_free_price", false},
            {"is_mod", false},
            {"sort_position", id * 10},
            {"measurement", QString::fromUtf8(measurement)},
            {"measurement_code", "0"},
            {"nomenclature_id", id},
            {"legal_entity_id", drink ? barLegalEntityId : 1},
            {"kkt_payment_object_id", 1}};
}

} // namespace

QJsonObject terminalRecord(const QString &terminalUuid)
{
    if (terminalUuid == secondTerminalUuid)
        return {{"user_id", 101}, {"name", "Бар"}, {"is_master", false}};
    return {{"user_id", 100}, {"name", "Касса 1"}, {"is_master", true}};
}

QJsonObject pointRecordNaming(QJsonObject point, const QString &mainTerminalUuid)
{
    if (!mainTerminalUuid.isEmpty())
        point.insert("main_terminal_uuid", mainTerminalUuid);
    return point;
}

void seed(BackofficeStore &store, qint64 now, int kassatkaPort, int brokerPort, const QString &paymentSchema,
          int relayPort, int displayPort)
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
                         {"is_send_to_work", true},
                         {"payment_schema", paymentSchema}},
                        now),
              now);
    // The account's settings: the phone field's countries come as a JSON text,
    // Russia first, as the back office sends them.
    const QJsonArray countries{QJsonObject{{"code", "+7"}, {"title", "Россия"}, {"country", "ru"}},
                               QJsonObject{{"code", "+374"}, {"title", "Армения"}, {"country", "am"}},
                               QJsonObject{{"code", "+375"}, {"title", "Беларусь"}, {"country", "by"}}};
    store.put("config",
              configRow("common",
                        QJsonObject{{"available_phone_countries",
                                     QString::fromUtf8(QJsonDocument(countries).toJson(QJsonDocument::Compact))}},
                        now),
              now);
    store.put("config",
              configRow("terminal", terminalRecord(QString()), now), now);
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

    // Orders from the point's own site come in as delivery orders (see deliverToOpenShift).
    store.put("config",
              configRow("delivery-config",
                        QJsonArray{QJsonObject{{"source", deliverySource},
                                               {"title", "Сайт"},
                                               {"image", ""},
                                               {"is_active", true}}},
                        now),
              now);

    // Remote support goes through the run command's relay.
    store.put("config",
              configRow("remote-control-config",
                        {{"enabled", true},
                         {"host", QStringLiteral("http://127.0.0.1:%1").arg(relayPort)},
                         {"token", relayToken}},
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

    // A customer display at 127.0.0.1, shared by the point's terminals: the run command's zt4CustomerDisplaySim.
    QJsonObject display{{"ip_address", "127.0.0.1"}};
    if (displayPort != DemoPoint::displayPort)
        display.insert("port", displayPort);
    store.put("order_screen_app",
              stamped({{"uuid", displayUuid},
                       {"name", "Экран покупателя"},
                       {"terminal_user_id", null},
                       {"created_by", null},
                       {"data", QString::fromUtf8(
                                    QJsonDocument(display).toJson(QJsonDocument::Indented))}}),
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

    // The finance page's cash operations: one category to take cash out by, one to put it in by.
    const QList<std::tuple<int, const char *, bool>> financeCategories = {{1, "Хозяйственные расходы", false},
                                                                           {2, "Размен", true}};
    for (const auto &[id, name, deposit] : financeCategories) {
        store.put("finance_category",
                  stamped({{"id", id},
                           {"parent_id", null},
                           {"name", QString::fromUtf8(name)},
                           {"is_active", true},
                           {"allow_replenishment", deposit},
                           {"allow_expense", !deposit},
                           {"allow_transfer", false},
                           {"allow_in_terminal", true}}),
                  now);
    }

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
    const FoodValue values[] = {
        {520, 45, 37, 0},   {610, 32, 45, 18}, {680, 25, 30, 75},  {190, 8, 9, 20},
        {230, 14, 15, 9},   {160, 11, 5, 18},  {390, 24, 26, 14},  {320, 9, 26, 12},
        {250, 6, 22, 8},    {110, 0.1, 0, 27}, {2, 0.1, 0, 0.3},   {120, 6, 6, 10},
    };
    static_assert(std::size(values) == std::size(dishes));
    int n = 0;
    for (const Dish &dish : dishes) {
        ++n;
        // Every dish is made of a stock item of its own, which the sale reads.
        store.put("nomenclature", stamped(dishStock(n, dish.name)), now);
        store.put("menu",
                  stamped(withFoodValue(menuRow(n, dish.name, dish.category, dish.department, dish.price, "шт"),
                                        values[n - 1])),
                  now);
    }

    // The bar pours draught beer from two taps; one keg stands on the first.
    constexpr int beer = 13;
    store.put("nomenclature",
              stamped({{"id", beer},
                       {"uuid", uuid('n', beer)},
                       {"category_id", null},
                       {"type", "product"},
                       {"name", "Пиво светлое разливное"},
                       {"measurement", "л"},
                       {"measurement_code", "41"},
                       {"sale_specification", "keg_alcohol"}}),
              now);
    QJsonObject draught = withFoodValue(menuRow(beer, "Пиво светлое разливное", 4, 2, 30000, "л"), {430, 3, 0, 35});
    draught.insert("measurement_code", "41");
    store.put("menu", stamped(draught), now);
    for (int tap = 1; tap <= 2; ++tap)
        store.put("tap", stamped({{"id", tap}, {"name", QStringLiteral("Кран %1").arg(tap)}, {"created_by", 1}}), now);
    constexpr qint64 day = 24 * 3600;
    store.put("keg",
              stamped({{"id", 1},
                       {"uuid", uuid('g', 1)},
                       {"menu_id", beer},
                       {"nomenclature_id", beer},
                       {"quantity", 30},
                       {"used_quantity", 0},
                       {"tap_id", 1},
                       {"markcode", null},
                       {"rr_status", null},
                       {"rr_description", null},
                       {"produced_at", now - 5 * day},
                       {"opened_at", now},
                       {"expired_at", now + 60 * day},
                       {"rotted_at", now + 7 * day},
                       {"created_by", 1}}),
              now);

    // On sale: a point's day starts with the stop list its own staff make.
    constexpr int tunaSalad = 14;
    store.put("nomenclature", stamped(dishStock(tunaSalad, "Салат с тунцом")), now);
    store.put("menu", stamped(withFoodValue(menuRow(tunaSalad, "Салат с тунцом", 3, 1, 39000, "шт"), {280, 18, 19, 8})),
              now);

    // A burger in two sizes, with toppings to add.
    constexpr int burger = 15;
    store.put("nomenclature", stamped(dishStock(burger, "Бургер")), now);
    store.put("menu", stamped(withFoodValue(menuRow(burger, "Бургер", 1, 1, 45000, "шт"), {650, 32, 36, 48})), now);
    const QList<std::pair<QString, int>> sizes = {{"Стандартный", 0}, {"Двойной", 15000}};
    for (int i = 0; i < sizes.size(); ++i) {
        store.put("recipe",
                  stamped({{"id", i + 1},
                           {"uuid", uuid('r', i + 1)},
                           {"nomenclature_id", burger},
                           {"is_default", i == 0},
                           {"name", sizes.at(i).first},
                           {"recipe_size_id", null},
                           {"price", sizes.at(i).second},
                           {"quantity", 1},
                           {"is_active", true},
                           {"quantity_in", 1}}),
                  now);
    }
    store.put("recipe_change_group", stamped({{"id", 1}, {"uuid", uuid('m', 1)}, {"name", "Добавки к бургеру"}}), now);
    store.put("recipe_change_group_rule",
              stamped({{"id", 1}, {"recipe_change_group_id", 1}, {"include_menu_category_id", null},
                       {"include_menu_id", burger}, {"exclude_menu_id", null}}),
              now);
    store.put("recipe_change",
              stamped({{"id", 1},
                       {"uuid", uuid('m', 2)},
                       {"recipe_change_group_id", 1},
                       {"nomenclature_id", null},
                       {"nomenclature_recipe_id", null},
                       {"is_active", true},
                       {"is_required", false},
                       {"is_multiple", true},
                       {"name", "Добавки"},
                       {"type", "add"},
                       {"max_steps", 0}}),
              now);
    const QList<std::pair<QString, int>> toppings = {{"Сыр чеддер", 5000}, {"Бекон", 7000}};
    for (int i = 0; i < toppings.size(); ++i) {
        const int stock = 16 + i;
        QJsonObject product = dishStock(stock, toppings.at(i).first.toUtf8().constData());
        product.insert("type", "product");
        store.put("nomenclature", stamped(product), now);
        store.put("recipe_change_to",
                  stamped({{"id", i + 1},
                           {"recipe_change_id", 1},
                           {"nomenclature_id", stock},
                           {"nomenclature_recipe_id", null},
                           {"price", toppings.at(i).second},
                           {"step_quantity", 1},
                           {"step_max", 3},
                           {"step_min", 0},
                           {"is_sub_free", false},
                           {"is_active", true},
                           {"by_writeoff", false}}),
                  now);
    }

    // Bottled beer: light alcohol, whose GTIN the integrator stand-in lists under its uuid.
    constexpr int bottledBeer = 18;
    QJsonObject bottle = dishStock(bottledBeer, "Пиво светлое бутылочное");
    bottle.insert("type", "product");
    bottle.insert("sale_specification", "light_alcohol");
    store.put("nomenclature", stamped(bottle), now);
    store.put("menu",
              stamped(withFoodValue(menuRow(bottledBeer, "Пиво светлое бутылочное", 4, 2, 22000, "шт"), {215, 1.5, 0, 18})),
              now);

    // A dish sold at the price the waiter agrees with the guest, never under its minimum.
    constexpr int banquet = 19;
    store.put("nomenclature", stamped(dishStock(banquet, "Банкетное блюдо")), now);
    QJsonObject freePrice = menuRow(banquet, "Банкетное блюдо", 1, 1, 150000, "шт");
    freePrice.insert("is_free_price", true);
    freePrice.insert("min_price", 100000);
    store.put("menu", stamped(freePrice), now);

    // Ready discounts: one for the whole order, one for a single line.
    const QList<std::tuple<int, const char *, const char *, int, int, const char *>> discounts = {
        // Percents are hundredths: 1000 is 10 %.
        {1, "Гость заведения", "percent", 1000, 0, "receipt"},
        {2, "Комплимент от шефа", "sum", 0, 10000, "receipt_item"},
    };
    for (const auto &[id, name, calc, percent, sum, target] : discounts) {
        store.put("discount",
                  stamped({{"id", id},
                           {"type", "simple"},
                           {"name", QString::fromUtf8(name)},
                           {"percent", percent},
                           {"sum", sum},
                           {"description", ""},
                           {"entity", "discount"},
                           {"entity_io_type", "out"},
                           {"calc_type", calc},
                           {"for", target},
                           {"is_active", true},
                           {"is_default", false},
                           {"is_steps", false}}),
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

    // Bottled beer carries a marking code on its label: the waiter scans it when adding the bottle.
    store.put("kkt_payment_object",
              {{"id", 2}, {"system_code", "31"}, {"system_name", "excise_marked"}, {"name", "Подакцизный товар с маркировкой"},
               {"created_at", now}, {"updated_at", now}},
              now);
    constexpr int bottled = 20;
    store.put("nomenclature", stamped(dishStock(bottled, "Пиво бутылочное")), now);
    QJsonObject scanned = withFoodValue(menuRow(bottled, "Пиво бутылочное", 4, 2, 25000, "шт"), {215, 1.5, 0, 18});
    scanned.insert("kkt_payment_object_id", 2);
    store.put("menu", stamped(scanned), now);

    // A salad weighed on the scale and sold in grams: the weighing dialog shows grams for code 163.
    constexpr int weighed = 21;
    store.put("nomenclature", stamped(dishStock(weighed, "Салат весовой")), now);
    // Its food value per 100 g, as cards of dishes sold by weight give it.
    QJsonObject byWeight = withFoodValue(menuRow(weighed, "Салат весовой", 3, 1, 60, "г"), {120, 5, 8, 6});
    byWeight.insert("is_bulk", true);
    byWeight.insert("measurement_code", "163");
    store.put("menu", stamped(byWeight), now);
}

void seedCardTerminals(BackofficeStore &store, qint64 now, int sberPort)
{
    const QJsonObject address{{"interface", "tcp/ip"}, {"ip", "127.0.0.1"}, {"ip_port", QString::number(sberPort)}};
    for (const QJsonValue &value : store.rows("legal_entity")) {
        const QJsonObject entity = value.toObject();
        const int id = entity.value("id").toInt();
        store.put("acquiring",
                  {{"uuid", uuid('a', id)},
                   {"terminal_user_id", QJsonValue::Null},
                   {"name", QStringLiteral("Сбер %1").arg(entity.value("name").toString())},
                   {"type", "sber"},
                   {"data", QString::fromUtf8(QJsonDocument(address).toJson(QJsonDocument::Compact))},
                   {"legal_entity_id", id},
                   {"payment_type_id", 2},
                   {"created_at", now},
                   {"updated_at", now},
                   {"deleted_at", QJsonValue::Null}},
                  now);
    }
}

namespace {

// Whether the site's order has come to the point already.
bool siteOrdered(const BackofficeStore &store)
{
    for (const QJsonValue &value : store.rows("order")) {
        if (value.toObject().value("source").toString() == deliverySource)
            return true;
    }
    return false;
}

} // namespace

bool deliverToOpenShift(BackofficeStore &store, const QJsonArray &shifts, qint64 now)
{
    const auto config = store.row("config", QStringLiteral("key:delivery-config"));
    if (!config)
        return false;
    bool active = false;
    for (const QJsonValue &source : QJsonDocument::fromJson(config->value("value").toString().toUtf8()).array())
        active = active || source.toObject().value("is_active").toBool();
    // One guest ordered once: the order comes to the first open shift and never again.
    if (!active || siteOrdered(store))
        return false;
    const QJsonValue null = QJsonValue::Null;
    for (const QJsonValue &value : shifts) {
        const QJsonObject shift = value.toObject();
        const QString shiftUuid = shift.value("uuid").toString();
        if (shiftUuid.isEmpty() || shift.value("type").toString() != QLatin1String("general")
            || shift.value("closed_at").toVariant().toLongLong() != 0)
            continue;
        // Its rows keep uuids made from the shift's.
        const auto made = [&shiftUuid](const char *kind) { return QLatin1String(kind) + shiftUuid.mid(2); };
        const QString orderUuid = made("de");
        const QString receiptUuid = made("d0");
        // The guest ordered a pasta and two Caesar salads on the site, to pay on delivery: no money
        // was taken and no register fiscalised anything, so the order holds an open receipt of its
        // dishes that the cashier pays through the point's own register and card terminal or cash.
        // No user of the point made the order; the site numbers its orders itself, from 1001.
        const QList<std::tuple<QString, int, int, int>> lines{
            {made("d1"), 3, 46000, 1},
            {made("d2"), 7, 42000, 2},
        };
        int total = 0;
        for (const auto &[lineUuid, menuId, price, quantity] : lines) {
            total += price * quantity;
            store.put("receipt_item",
                      {{"uuid", lineUuid},
                       {"receipt_uuid", receiptUuid},
                       {"menu_id", menuId},
                       {"recipe_id", null},
                       {"menu_price", price},
                       {"price", price},
                       {"recipe_price", 0},
                       {"quantity", quantity},
                       {"discount_amount", 0},
                       {"discount_receipt", 0},
                       {"total", price * quantity},
                       {"in_work", 0},
                       {"created_by", null},
                       {"created_at", now},
                       {"updated_at", now},
                       {"deleted_at", null}},
                      now);
        }
        store.put("receipt",
                  {{"uuid", receiptUuid},
                   {"shift_uuid", shiftUuid},
                   {"order_uuid", orderUuid},
                   {"legal_entity_id", 1},
                   {"taxation", "osn"},
                   {"type", "full"},
                   {"is_fiscal", 0},
                   {"is_printed", 0},
                   {"is_paid", 0},
                   {"waiting_correction", 0},
                   {"total_amount", total},
                   {"reset_amount", 0},
                   {"discount_amount", 0},
                   {"created_by", null},
                   {"created_at", now},
                   {"closed_at", null},
                   {"updated_at", now},
                   {"deleted_at", null}},
                  now);
        store.put("order",
                  {{"uuid", orderUuid},
                   {"shift_uuid", shiftUuid},
                   {"number", 1001},
                   {"status", "created"},
                   {"is_delivery", 1},
                   {"source", deliverySource},
                   {"is_paid", 0},
                   {"is_closed", 0},
                   {"number_guests", 3},
                   {"comment", "Позвонить за 10 минут"},
                   {"table_id", null},
                   {"created_by", null},
                   {"created_at", now},
                   {"updated_at", now},
                   {"deleted_at", null}},
                  now);
        return true;
    }
    return false;
}

} // namespace DemoPoint
