#pragma once

#include "flows/DiscountReceiptFlow.h"
#include "flows/FlowFactory.h"
#include "flows/FreeDiscountItemFlow.h"
#include "flows/FreeDiscountReceiptFlow.h"
#include "flows/FreePriceItemFlow.h"
#include "flows/ReadyDiscountItemFlow.h"
#include "flows/UndoDiscountItemFlow.h"
#include "flows/UndoDiscountReceiptFlow.h"
#include "support/FlowTestCase.h"
#include "support/ItemFlowFixtures.h"
#include "support/MathFixtures.h"
#include "support/OrderFixtures.h"
#include "support/RecordingEgaisService.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariantMap>

#include <memory>

// What the discount flow tests share: a core over a migrated point database
// with one current order of two full receipts holding a piece dish in three
// lines (333 each), a dish with two modifier lines (300 + 50 + 30) and a removed ingredient, a weighed
// dish (0.5 kg at 120 ₽), a marked dish (500 ₽, minimum 300 ₽) and a strong
// alcohol (250 ₽); ready discounts; and the discount flows routed through a
// recording EGAIS integrator. Call setUpDiscounts() in init() and
// tearDownDiscounts() in cleanup().
class DiscountFlowTestCase : public FlowTestCase
{
protected:
    static inline const QString kOrder = QStringLiteral("o1");
    static inline const QString kOtherOrder = QStringLiteral("o2");

    enum : int {
        Simple = 1, // stock items
        StrongAlcohol = 3,
        PieceDish = 101,
        ModDish = 102,
        WeighedDish = 103,
        MarkedDish = 104,
        Vodka = 105,
        ReadyTen = 21, // 10 %, stored 1000
        ReadyTwelveAndHalf = 22, // stored 1250
        ReadyBelowOne = 23, // stored 99
        ReadyFixed = 24, // 150 ₽
        ReadyHundred = 25, // 1 ₽
        ReadyFive = 26, // 5 kopecks
        OtherCase = 27, // calc_type "Percent", 7 ₽
        ClientSimple = 28, // a client's simple programme
        ClientBonus = 29, // a client's programme of another type
    };

    bool setUpDiscounts()
    {
        using namespace ItemFlowFixtures;
        if (!renew())
            return false;
        logIn();
        const bool ok = openShift() && addOrder(kOrder, 1) && addOrder(kOtherOrder, 2)
            && insert("nomenclature", with(nomenclature(Simple, "n-simple"), {{"sale_specification", "simple"}}))
            && insert("nomenclature",
                      with(nomenclature(StrongAlcohol, "n-strong"), {{"sale_specification", "strong_alcohol"}}))
            && insert("menu", menu(PieceDish, 333, false, {{"nomenclature_id", Simple}}))
            && insert("menu", menu(ModDish, 300, false, {{"nomenclature_id", Simple}}))
            && insert("menu", menu(WeighedDish, 12000, true, {{"nomenclature_id", Simple}}))
            && insert("menu", menu(MarkedDish, 50000, false, {{"nomenclature_id", Simple}, {"min_price", 30000}}))
            && insert("menu", menu(Vodka, 25000, false, {{"nomenclature_id", StrongAlcohol}}))
            && insert("receipt", receipt("r1", kOrder, {{"legal_entity_id", 1}}))
            && insert("receipt", receipt("r2", kOrder, {{"legal_entity_id", 2}}))
            && insert("receipt_item", item("i-p1", "r1", PieceDish, 333, 1, {{"created_at", kCreated + 1}}))
            && insert("receipt_item", item("i-p2", "r1", PieceDish, 333, 1, {{"created_at", kCreated + 2}}))
            && insert("receipt_item", item("i-p3", "r1", PieceDish, 333, 1, {{"created_at", kCreated + 3}}))
            && insert("receipt_item",
                      item("i-m1", "r1", ModDish, 300, 1, {{"is_recipe_change", 1}, {"price", 380}, {"total", 380}}))
            && insert("receipt_item_recipe_change", line("l-m1", "i-m1", 1, 50, 1))
            && insert("receipt_item_recipe_change", line("l-m2", "i-m1", 1, 30, 1))
            && insert("receipt_item_recipe_change", line("l-m3", "i-m1", 0, 0, 0, {{"is_removed", 1}}))
            && insert("receipt_item", item("i-w1", "r2", WeighedDish, 12000, 0.5))
            && insert("receipt_item", item("i-k1", "r2", MarkedDish, 50000, 1, {{"markcode", "0104600000000000215kod"}}))
            && insert("receipt_item", item("i-v1", "r2", Vodka, 25000, 1))
            && insert("discount", discount(ReadyTen, "ready", "percent", 1000, 0))
            && insert("discount", discount(ReadyTwelveAndHalf, "ready", "percent", 1250, 0))
            && insert("discount", discount(ReadyBelowOne, "ready", "percent", 99, 0))
            && insert("discount", discount(ReadyFixed, "ready", "sum", 0, 15000))
            && insert("discount", discount(ReadyHundred, "ready", "sum", 0, 100))
            && insert("discount", discount(ReadyFive, "ready", "sum", 0, 5))
            && insert("discount", discount(OtherCase, "ready", "Percent", 1000, 700))
            && insert("discount", discount(ClientSimple, "client_simple", "percent", 500, 0))
            && insert("discount", discount(ClientBonus, "client_bonus", "percent", 500, 0));
        if (!ok || !MathFixtures::loadModels(env()))
            return false;
        selectOrder(kOrder);
        useRecordingIntegrator();
        return true;
    }

    void tearDownDiscounts()
    {
        drop();
        restoreFlowTable();
        m_egais.reset();
    }

    void selectOrder(const QString &uuid) { env().order.set(OrderFixtures::readOrder(db(), uuid)); }

    RecordingEgaisService &egais() const { return *m_egais; }

    // The flows of the table as the core builds them, with the core's own integrator.
    static void useCoreIntegrator() { routeFlows(nullptr); }

    // The stored row, as column → value.
    QVariantMap row(const QString &table, const QString &uuid) const
    {
        return ItemFlowFixtures::rowOf(db(), table, QStringLiteral("uuid"), uuid);
    }
    int intOf(const QString &table, const QString &uuid, const QString &column) const
    {
        return row(table, uuid).value(column).toInt();
    }

    // The tables of the queued changes, oldest first.
    QStringList queuedTables() const { return rows(QStringLiteral("SELECT name FROM sync ORDER BY rowid")); }

    // The queued change of one row (the last one), empty when none.
    QJsonObject queuedBody(const QString &table, const QString &uuid) const
    {
        QJsonObject found;
        for (const QJsonObject &body : queued(table)) {
            if (body.value(QStringLiteral("uuid")).toString() == uuid)
                found = body;
        }
        return found;
    }

    // A receipt discount already on the order's receipts, as the ready
    // receipt discount leaves it, so that the engine spreads it again.
    bool putReceiptDiscount(int discountId, int basePercent, int baseSum)
    {
        return exec(QStringLiteral("UPDATE receipt SET discount_id = ?, discount_base_percent = ?, "
                                   "discount_base_sum = ? WHERE order_uuid = ?"),
                    {discountId == 0 ? QVariant() : QVariant(discountId), basePercent, baseSum, kOrder});
    }

private:
    template <typename Flow>
    static FlowFactory::Creator creator(IDocsInBoxEgaisService *egais)
    {
        return [egais](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
            if (!egais)
                return new Flow(env, services, args);
            AppServices routed = services;
            routed.docsInBoxEgaisService = egais;
            return new Flow(env, routed, args);
        };
    }

    // The core's integrator joins with its own work; until then the flows of
    // the table take the recording one in its place.
    static void routeFlows(IDocsInBoxEgaisService *egais)
    {
        FlowFactory::add(QStringLiteral("change_discount_receipt_item"), creator<ReadyDiscountItemFlow>(egais));
        FlowFactory::add(QStringLiteral("change_free_discount_receipt_item"), creator<FreeDiscountItemFlow>(egais));
        FlowFactory::add(QStringLiteral("change_discount_receipt"), creator<DiscountReceiptFlow>(egais));
        FlowFactory::add(QStringLiteral("change_free_discount_receipt"), creator<FreeDiscountReceiptFlow>(egais));
        FlowFactory::add(QStringLiteral("change_free_price_item"), creator<FreePriceItemFlow>(egais));
        FlowFactory::add(QStringLiteral("undo_discount_receipt"), creator<UndoDiscountReceiptFlow>(egais));
        FlowFactory::add(QStringLiteral("undo_discount_item"), creator<UndoDiscountItemFlow>(egais));
    }

    void useRecordingIntegrator()
    {
        m_egais = std::make_unique<RecordingEgaisService>();
        routeFlows(m_egais.get());
    }

    static void restoreFlowTable() { useCoreIntegrator(); }

    std::unique_ptr<RecordingEgaisService> m_egais;
};
