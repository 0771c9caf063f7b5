#pragma once

#include "records/Order.h"
#include "support/FlowTestCase.h"
#include "support/MathFixtures.h"

#include <QJsonArray>
#include <QJsonObject>

// What the receipt-item flow tests share: a core over a migrated point
// database with a small menu (a plain dish, a weighed dish, draught, strong
// and light alcohol, a dish of another legal entity, a dish without stock
// item), recipes, modifier options, a 15 % ready discount, a logged-in user,
// an open general shift and a current order; and writers for receipts, lines
// and kegs. Call setUpCore() in init() and drop() in cleanup().
class ItemFlowTestCase : public FlowTestCase
{
protected:
    static inline const QString kOrder = TestSupport::fixtureUuid('o', 1);

    enum : int {
        Dish = 10, // plain dish, 200 ₽, legal entity 1, "osn"
        Beer = 11, // draught, 300 ₽ a litre
        Vodka = 12, // strong alcohol
        Cider = 13, // light alcohol
        OtherEntityDish = 14, // legal entity 2
        Weighed = 15, // sold by weight, 123.45 ₽ a kilo
        NoStockItem = 16, // its stock item does not exist
        OtherTaxDish = 17, // legal entity 1, "usn"
        SideDish = 18, // plain dish, 100 ₽
        FlatRecipe = 5, // 10 ₽, quantity_in 0
        HalfRecipe = 6, // 10 ₽, quantity_in 0.5
        ChangeOption = 11, // option of a "change" modifier
        AddOption = 12, // option of an "add" modifier
        FreeRemoval = 13, // option of an "add" modifier, taking it away is free
        ReadyPercent = 7, // 15 %
        ReadySum = 8, // 50 ₽ off the order
    };

    bool setUpCore()
    {
        if (!renew())
            return false;
        logIn();
        if (!openShift() || !addOrder(kOrder, 41))
            return false;
        Order order;
        order.uuid = kOrder;
        order.number = 41;
        env().order.set(order);
        return addReferences() && MathFixtures::loadModels(env());
    }

    bool addStockItem(int id, const QString &saleSpecification)
    {
        return insert(QStringLiteral("nomenclature"), {{QStringLiteral("id"), id},
                                                       {QStringLiteral("uuid"), nomenclatureUuid(id)},
                                                       {QStringLiteral("name"), QStringLiteral("n%1").arg(id)},
                                                       {QStringLiteral("sale_specification"), saleSpecification},
                                                       {QStringLiteral("created_at"), 1700000000},
                                                       {QStringLiteral("updated_at"), 1700000000}});
    }

    static QString nomenclatureUuid(int id) { return TestSupport::fixtureUuid('e', id); }

    bool addDish(int id, int price, int nomenclatureId, int legalEntity = 1, const QString &taxation = QStringLiteral("osn"),
                 bool bulk = false)
    {
        return insert(QStringLiteral("menu"), {{QStringLiteral("id"), id},
                                               {QStringLiteral("uuid"), TestSupport::fixtureUuid('m', id)},
                                               {QStringLiteral("name"), QStringLiteral("Блюдо %1").arg(id)},
                                               {QStringLiteral("price"), price},
                                               {QStringLiteral("is_bulk"), bulk},
                                               {QStringLiteral("is_active"), true},
                                               {QStringLiteral("is_free_price"), false},
                                               {QStringLiteral("sort_position"), id},
                                               {QStringLiteral("nomenclature_id"), nomenclatureId},
                                               {QStringLiteral("legal_entity_id"), legalEntity},
                                               {QStringLiteral("taxation"), taxation},
                                               {QStringLiteral("created_at"), 1700000000},
                                               {QStringLiteral("updated_at"), 1700000000}});
    }

    bool addReferences()
    {
        return addStockItem(1, QStringLiteral("simple")) && addStockItem(2, QStringLiteral("keg_alcohol"))
            && addStockItem(3, QStringLiteral("strong_alcohol")) && addStockItem(4, QStringLiteral("light_alcohol"))
            && addDish(Dish, 20000, 1) && addDish(Beer, 30000, 2) && addDish(Vodka, 25000, 3)
            && addDish(Cider, 18000, 4) && addDish(OtherEntityDish, 20000, 1, 2)
            && addDish(Weighed, 12345, 1, 1, QStringLiteral("osn"), true) && addDish(NoStockItem, 5000, 99)
            && addDish(OtherTaxDish, 20000, 1, 1, QStringLiteral("usn")) && addDish(SideDish, 10000, 1)
            && insert(QStringLiteral("recipe"), {{QStringLiteral("id"), FlatRecipe},
                                                 {QStringLiteral("uuid"), TestSupport::fixtureUuid('c', FlatRecipe)},
                                                 {QStringLiteral("nomenclature_id"), 1},
                                                 {QStringLiteral("price"), 1000},
                                                 {QStringLiteral("quantity_in"), 0},
                                                 {QStringLiteral("created_at"), 1700000000},
                                                 {QStringLiteral("updated_at"), 1700000000}})
            && insert(QStringLiteral("recipe"), {{QStringLiteral("id"), HalfRecipe},
                                                 {QStringLiteral("uuid"), TestSupport::fixtureUuid('c', HalfRecipe)},
                                                 {QStringLiteral("nomenclature_id"), 1},
                                                 {QStringLiteral("price"), 1000},
                                                 {QStringLiteral("quantity_in"), 0.5},
                                                 {QStringLiteral("created_at"), 1700000000},
                                                 {QStringLiteral("updated_at"), 1700000000}})
            && insert(QStringLiteral("recipe_change"), {{QStringLiteral("id"), 1}, {QStringLiteral("type"), QStringLiteral("change")}})
            && insert(QStringLiteral("recipe_change"), {{QStringLiteral("id"), 2}, {QStringLiteral("type"), QStringLiteral("add")}})
            && insert(QStringLiteral("recipe_change_to"), {{QStringLiteral("id"), ChangeOption}, {QStringLiteral("recipe_change_id"), 1}})
            && insert(QStringLiteral("recipe_change_to"), {{QStringLiteral("id"), AddOption}, {QStringLiteral("recipe_change_id"), 2}})
            && insert(QStringLiteral("recipe_change_to"), {{QStringLiteral("id"), FreeRemoval},
                                                           {QStringLiteral("recipe_change_id"), 2},
                                                           {QStringLiteral("is_sub_free"), true}})
            && insert(QStringLiteral("discount"), {{QStringLiteral("id"), ReadyPercent},
                                                   {QStringLiteral("type"), QStringLiteral("ready")},
                                                   {QStringLiteral("name"), QStringLiteral("15 %")},
                                                   {QStringLiteral("percent"), 1500},
                                                   {QStringLiteral("sum"), 0},
                                                   {QStringLiteral("description"), QStringLiteral("Готовая скидка")},
                                                   {QStringLiteral("entity"), QStringLiteral("receipt")},
                                                   {QStringLiteral("entity_io_type"), QStringLiteral("out")},
                                                   {QStringLiteral("calc_type"), QStringLiteral("percent")},
                                                   {QStringLiteral("is_active"), true}})
            && insert(QStringLiteral("discount"), {{QStringLiteral("id"), ReadySum},
                                                   {QStringLiteral("type"), QStringLiteral("ready")},
                                                   {QStringLiteral("name"), QStringLiteral("50 ₽")},
                                                   {QStringLiteral("percent"), 0},
                                                   {QStringLiteral("sum"), 5000},
                                                   {QStringLiteral("description"), QStringLiteral("Готовая скидка")},
                                                   {QStringLiteral("entity"), QStringLiteral("receipt")},
                                                   {QStringLiteral("entity_io_type"), QStringLiteral("out")},
                                                   {QStringLiteral("calc_type"), QStringLiteral("sum")},
                                                   {QStringLiteral("is_active"), true}});
    }

    // A sale receipt of the current order for legal entity 1, "osn".
    bool addReceipt(const QString &uuid, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("uuid"), uuid);
        if (!row.contains(QStringLiteral("order_uuid")))
            row.insert(QStringLiteral("order_uuid"), kOrder);
        row.insert(QStringLiteral("shift_uuid"), kShift);
        if (!row.contains(QStringLiteral("type")))
            row.insert(QStringLiteral("type"), QStringLiteral("full"));
        if (!row.contains(QStringLiteral("legal_entity_id")))
            row.insert(QStringLiteral("legal_entity_id"), 1);
        if (!row.contains(QStringLiteral("taxation")))
            row.insert(QStringLiteral("taxation"), QStringLiteral("osn"));
        row.insert(QStringLiteral("created_at"), 1700000010);
        row.insert(QStringLiteral("updated_at"), 1700000010);
        return insert(QStringLiteral("receipt"), row);
    }

    // A one-unit line of a dish; `more` overrides any column. Lines are told
    // apart by their creation time (`age`: higher is newer).
    bool addLine(const QString &uuid, const QString &receipt, int menuId, int price, int age,
                 const QVariantMap &more = {})
    {
        QVariantMap row{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("receipt_uuid"), receipt},
                        {QStringLiteral("menu_id"), menuId},
                        {QStringLiteral("menu_price"), price},
                        {QStringLiteral("price"), price},
                        {QStringLiteral("total"), price},
                        {QStringLiteral("quantity"), 1},
                        {QStringLiteral("discount_amount"), 0},
                        {QStringLiteral("discount_receipt"), 0},
                        {QStringLiteral("recipe_price"), 0},
                        {QStringLiteral("created_at"), 1700000100 + age},
                        {QStringLiteral("updated_at"), 1700000100 + age}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return insert(QStringLiteral("receipt_item"), row);
    }

    bool addKeg(const QString &uuid, double quantity, double used, const QVariantMap &more = {})
    {
        QVariantMap row{{QStringLiteral("uuid"), uuid},
                        {QStringLiteral("menu_id"), int(Beer)},
                        {QStringLiteral("quantity"), quantity},
                        {QStringLiteral("used_quantity"), used},
                        {QStringLiteral("markcode"), QStringLiteral("0104600000000000215kegcode")},
                        {QStringLiteral("rr_status"), QStringLiteral("success")},
                        {QStringLiteral("rr_description"), QStringLiteral("ok")},
                        {QStringLiteral("updated_at"), 1700000000}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return insert(QStringLiteral("keg"), row);
    }

    // The current order as paid; the environment takes an order as new by its update time.
    void payCurrentOrder()
    {
        Order order = env().order.value();
        order.is_paid = true;
        order.updated_at += 1;
        env().order.set(order);
    }

    // Marking through the integrator switched on for one legal entity.
    void enableIntegratorMarking(int legalEntityId)
    {
        DocsInBoxConfig config;
        config.instances.insert(legalEntityId, DocsInBoxConfig::InstanceConfig({}, {}, false, false, true));
        env().docsInBoxConfig.set(config);
    }

    QVariant column(const QString &table, const QString &name, const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM `%2` WHERE uuid = ?").arg(name, table), {uuid});
    }

    qlonglong count(const QString &sql, const QVariantList &values = {}) const
    {
        return scalar(sql, values).toLongLong();
    }

    // The uuids of the entries queued for a table, oldest first.
    QStringList queuedUuids(const QString &table) const
    {
        QStringList uuids;
        for (const QJsonObject &body : queued(table))
            uuids << body.value(QStringLiteral("uuid")).toString();
        return uuids;
    }
};
