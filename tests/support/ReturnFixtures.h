#pragma once

#include "support/ReferenceFixtures.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A paid order part of which was returned already, for the return screen's
// lists and page. Figures are worked by hand in the comments.
//
// Order "o-ret": receipts, oldest first:
// - "r-main": paid sale of "ООО «Ромашка»", taxation "osn", total_amount
//   240233 after 600 of spent bonuses (base amount 240833). Lines:
//   soup (simple, recipe 0) s1 3333, s2 3333 (bonus spent 100), s3 3334 (its
//   return line is deleted), s4 3333 (returned by a live line); soup of
//   recipe 7 sb 5000; weighed cheese ch 0.35 kg 24500 (bonus spent 500,
//   stored write-off on); marked wine w1, w2 90000 each; a soup with
//   modifiers md 4000; pizza sold as "light_alcohol" p1, p2 7000 each; a
//   deleted soup line dl. Accrued bonuses: 100 on s1..s3, 600 on w1, w2.
//   Payments: cash 200000 (fiscal), card 40233, a deleted cash payment and a
//   payment of a missing payment type.
// - "r-tea": paid sale without a known legal entity, two teas t1, t2 of 2000,
//   paid 4000 by card.
// - not returnable: "r-unpaid", "r-deleted", "r-back" (the return receipt
//   that gives s4 back), "r-gone" (its only line is returned), "r-dead" (only
//   deleted lines).
// Order "o-other", oldest first: "r-bonus" (one soup of 3333, no payment,
// 300 spent), "r-none" (no payment, no bonus), "r-empty" (a payment, no line).
namespace ReturnFixtures {

inline const QString kOrder = QStringLiteral("o-ret");
inline const QString kOtherOrder = QStringLiteral("o-other");
inline const QString kMain = QStringLiteral("r-main");
inline const QString kTea = QStringLiteral("r-tea");

enum Menu { Soup = 1, Cheese = 2, Wine = 3, Pizza = 4, Tea = 5 };

inline bool receipt(const ReferenceFixtures::ReferenceDb &db, const QString &uuid, const QVariantMap &more)
{
    QVariantMap row{{"uuid", uuid}, {"order_uuid", kOrder}, {"type", "full"}, {"is_paid", 1},
                    {"legal_entity_id", 1}, {"taxation", "osn"}, {"total_amount", 0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return db.add("receipt", row);
}

inline bool line(const ReferenceFixtures::ReferenceDb &db, const QString &uuid, const QString &receiptUuid, int menu,
                 int total, qint64 createdAt, const QVariantMap &more = {})
{
    QVariantMap row{{"uuid", uuid},      {"receipt_uuid", receiptUuid}, {"menu_id", menu},
                    {"recipe_id", 0},    {"quantity", 1},               {"total", total},
                    {"price", total},    {"created_at", createdAt},     {"is_writeoff", 0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return db.add("receipt_item", row);
}

inline bool payment(const ReferenceFixtures::ReferenceDb &db, const QString &uuid, const QString &receiptUuid,
                    int type, int amount, qint64 createdAt, const QVariantMap &more = {})
{
    QVariantMap row{{"uuid", uuid},
                    {"receipt_uuid", receiptUuid},
                    {"payment_type_id", type},
                    {"amount", amount},
                    {"created_at", createdAt}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return db.add("receipt_payment", row);
}

inline bool fill(const ReferenceFixtures::ReferenceDb &db)
{
    bool ok = db.add("legal_entity", {{"id", 1}, {"name", "ООО «Ромашка»"}});
    ok = ok && db.add("kkt_payment_object", {{"id", 1}, {"system_code", "1"}, {"system_name", "commodity"}});
    ok = ok && db.add("kkt_payment_object", {{"id", 31}, {"system_code", "31"}, {"system_name", "marked"}});
    ok = ok && db.add("nomenclature", {{"id", 1}, {"sale_specification", "simple"}});
    ok = ok && db.add("nomenclature", {{"id", 2}, {"sale_specification", "light_alcohol"}});
    ok = ok && db.add("menu", {{"id", Soup}, {"name", "Борщ"}, {"nomenclature_id", 1}, {"kkt_payment_object_id", 1},
                               {"measurement", "шт"}});
    ok = ok && db.add("menu", {{"id", Cheese}, {"name", "Сыр"}, {"is_bulk", 1}, {"nomenclature_id", 1},
                               {"measurement", "кг"}});
    ok = ok && db.add("menu", {{"id", Wine}, {"name", "Вино"}, {"nomenclature_id", 1}, {"kkt_payment_object_id", 31},
                               {"measurement", "шт"}});
    ok = ok && db.add("menu", {{"id", Pizza}, {"name", "Пицца"}, {"nomenclature_id", 2}, {"measurement", "шт"}});
    ok = ok && db.add("menu", {{"id", Tea}, {"name", "Чай"}, {"nomenclature_id", 1}, {"measurement", "шт"}});
    ok = ok && db.add("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"icon", "cash.svg"},
                                       {"is_fiscal", 1}});
    ok = ok && db.add("payment_type", {{"id", 2}, {"type", "card"}, {"name", "Карта"}, {"icon", "card.svg"},
                                       {"is_fiscal", 0}});

    ok = ok && receipt(db, kMain, {{"total_amount", 240233}, {"created_at", 100}});
    ok = ok && line(db, "s1", kMain, Soup, 3333, 10, {{"replenishment_bonus", 100}});
    ok = ok && line(db, "s2", kMain, Soup, 3333, 11, {{"expense_bonus", 100}, {"replenishment_bonus", 100}});
    ok = ok && line(db, "s3", kMain, Soup, 3334, 12, {{"replenishment_bonus", 100}});
    ok = ok && line(db, "s4", kMain, Soup, 3333, 9);
    ok = ok && line(db, "sb", kMain, Soup, 5000, 13, {{"recipe_id", 7}});
    ok = ok && line(db, "ch", kMain, Cheese, 24500, 14,
                    {{"quantity", 0.35}, {"price", 70000}, {"expense_bonus", 500}, {"is_writeoff", 1}});
    ok = ok && line(db, "w1", kMain, Wine, 90000, 15, {{"replenishment_bonus", 600}});
    ok = ok && line(db, "w2", kMain, Wine, 90000, 16, {{"replenishment_bonus", 600}});
    ok = ok && line(db, "md", kMain, Soup, 4000, 17, {{"is_recipe_change", 1}});
    ok = ok && line(db, "p1", kMain, Pizza, 7000, 18);
    ok = ok && line(db, "p2", kMain, Pizza, 7000, 19);
    ok = ok && line(db, "dl", kMain, Soup, 3333, 8,
                    {{"expense_bonus", 9999}, {"replenishment_bonus", 9999}, {"deleted_at", 50}});
    ok = ok && payment(db, "pay-cash", kMain, 1, 200000, 101, {{"id", 11}});
    ok = ok && payment(db, "pay-card", kMain, 2, 40233, 102, {{"id", 12}});
    ok = ok && payment(db, "pay-void", kMain, 1, 240233, 100, {{"id", 13}, {"deleted_at", 103}});
    ok = ok && payment(db, "pay-lost", kMain, 99, 1000, 104, {{"id", 14}});

    ok = ok && receipt(db, kTea, {{"total_amount", 4000}, {"legal_entity_id", 77}, {"created_at", 200}});
    ok = ok && line(db, "t1", kTea, Tea, 2000, 20);
    ok = ok && line(db, "t2", kTea, Tea, 2000, 21);
    ok = ok && payment(db, "pay-tea", kTea, 2, 4000, 201, {{"id", 21}});

    ok = ok && receipt(db, "r-unpaid", {{"is_paid", 0}, {"created_at", 50}});
    ok = ok && line(db, "u1", "r-unpaid", Soup, 3333, 30);
    ok = ok && receipt(db, "r-deleted", {{"deleted_at", 300}, {"created_at", 51}});
    ok = ok && line(db, "e1", "r-deleted", Soup, 3333, 31);
    ok = ok && receipt(db, "r-gone", {{"created_at", 52}});
    ok = ok && line(db, "f1", "r-gone", Soup, 3333, 32);
    ok = ok && receipt(db, "r-dead", {{"created_at", 53}});
    ok = ok && line(db, "g1", "r-dead", Soup, 3333, 33, {{"deleted_at", 60}});
    ok = ok && receipt(db, "r-back", {{"type", "return"}, {"created_at", 54}});
    ok = ok && line(db, "x4", "r-back", Soup, 3333, 40, {{"return_uuid", "s4"}});
    ok = ok && line(db, "x3", "r-back", Soup, 3334, 41, {{"return_uuid", "s3"}, {"deleted_at", 42}});
    ok = ok && line(db, "xf", "r-back", Soup, 3333, 43, {{"return_uuid", "f1"}});

    ok = ok && receipt(db, "r-bonus", {{"order_uuid", kOtherOrder}, {"created_at", 300}});
    ok = ok && line(db, "b1", "r-bonus", Soup, 3333, 50, {{"expense_bonus", 300}});
    ok = ok && receipt(db, "r-none", {{"order_uuid", kOtherOrder}, {"created_at", 301}});
    ok = ok && line(db, "n1", "r-none", Soup, 3333, 51);
    ok = ok && receipt(db, "r-empty", {{"order_uuid", kOtherOrder}, {"created_at", 302}});
    ok = ok && payment(db, "pay-empty", "r-empty", 1, 1000, 52, {{"id", 31}});
    return ok;
}

} // namespace ReturnFixtures
