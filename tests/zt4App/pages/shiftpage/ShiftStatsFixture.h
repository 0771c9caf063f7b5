#pragma once

#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QString>

// One shift's money, worked out by hand: paid, unpaid, return and deleted
// receipts; open, paid, removed and cancelled orders; lines without a
// department, of a missing dish and deleted;
// cash, cashless, bonus, "Cash" and missing payment types; cash transactions
// of each type, in another letter case and deleted. A second, closed shift
// holds one sale and one deposit; a third has nothing.
namespace ShiftStatsFixture {

inline QString busy()
{
    return TestSupport::fixtureUuid('s', 1);
}
inline QString other()
{
    return TestSupport::fixtureUuid('s', 2);
}
inline QString empty()
{
    return TestSupport::fixtureUuid('s', 3);
}
inline QString receipt(int n)
{
    return TestSupport::fixtureUuid('r', n);
}

// The busy shift's figures.
constexpr int kDepartmentTotal = 15000; // Кухня 10000 + Бар 5000
constexpr int kReceiptCount = 4;        // the paid r1, r3, r5, r7; not the unpaid r2 nor the removed r4
constexpr int kOrderCount = 1;          // o1 open; o2 paid, o3 removed, o4 cancelled
constexpr int kRevenue = 14950;         // payments of paid sales 17950 less the return's 3000
constexpr int kCash = 10000;            // paid; not the 5000 on the unpaid receipt
constexpr int kCashless = 7950;         // Карта 7000, Бонусы 300, Касса 2 400, missing type 250
constexpr int kReplenishment = 50000;
constexpr int kExpense = 15000; // 12000 + 3000
// The other shift's.
constexpr int kOtherRevenue = 77777;
constexpr int kOtherReplenishment = 11111;

inline bool fill(const ReferenceFixtures::ReferenceDb &db)
{
    const QVariant null;
    bool ok = true;
    ok &= db.add("user_general", {{"id", 4}, {"firstname", "Ольга"}, {"lastname", "Смирнова"}});
    ok &= db.add("shift", {{"uuid", busy()}, {"number", 7}, {"created_by", 4}, {"created_at", 1000}});
    ok &= db.add("shift", {{"uuid", other()}, {"number", 6}, {"created_by", 4}, {"created_at", 500},
                           {"closed_at", 900}});
    ok &= db.add("shift", {{"uuid", empty()}, {"number", 5}, {"created_by", 9}, {"created_at", 100},
                           {"closed_at", 400}});

    ok &= db.add("department", {{"id", 1}, {"name", "Кухня"}});
    ok &= db.add("department", {{"id", 2}, {"name", "Бар"}});
    ok &= db.add("department", {{"id", 3}, {"name", "Склад"}});
    ok &= db.add("menu", {{"id", 1}, {"name", "Суп"}, {"department_id", 1}});
    ok &= db.add("menu", {{"id", 2}, {"name", "Пиво"}, {"department_id", 2}});
    ok &= db.add("menu", {{"id", 3}, {"name", "Вода"}, {"department_id", 3}});
    ok &= db.add("menu", {{"id", 4}, {"name", "Хлеб"}, {"department_id", null}});

    const auto order = [&](const QString &uuid, const QString &shift, int paid, int closed, const QVariant &deleted) {
        ok &= db.add("order", {{"uuid", uuid}, {"shift_uuid", shift}, {"is_paid", paid}, {"is_closed", closed},
                               {"deleted_at", deleted}});
    };
    order("o1", busy(), 0, 0, null);
    order("o2", busy(), 1, 1, null);
    order("o3", busy(), 0, 0, 800);
    order("o4", busy(), 0, 1, null);
    order("o9", other(), 1, 1, null);

    const auto receiptRow = [&](int n, const QString &shift, const QString &order, const QString &type, int paid,
                                const QVariant &deleted) {
        ok &= db.add("receipt", {{"uuid", receipt(n)}, {"shift_uuid", shift}, {"order_uuid", order},
                                 {"type", type}, {"is_paid", paid}, {"deleted_at", deleted}});
    };
    receiptRow(1, busy(), "o1", "full", 1, null);
    receiptRow(2, busy(), "o1", "full", 0, null);
    receiptRow(3, busy(), "o2", "return", 1, null);
    receiptRow(4, busy(), "o3", "full", 1, 800);
    receiptRow(5, busy(), "o4", "full", 1, null);
    receiptRow(6, other(), "o9", "full", 1, null);
    receiptRow(7, busy(), "o1", "full", 1, null);

    const auto line = [&](int receiptNo, const QVariant &menu, int total, const QVariant &deleted = QVariant()) {
        ok &= db.add("receipt_item", {{"receipt_uuid", receipt(receiptNo)}, {"menu_id", menu}, {"total", total},
                                      {"deleted_at", deleted}});
    };
    line(1, 1, 10000);
    line(1, 2, 5000);
    line(1, 4, 700);
    line(1, 3, 0);
    line(1, 1, 99999, 800);
    line(2, 1, 4000);
    line(3, 1, 3000);
    line(4, 1, 8000);
    line(6, 1, 77777);
    line(7, 99, 1200);

    ok &= db.add("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"icon", "cash.svg"}});
    ok &= db.add("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"icon", "card.svg"}});
    ok &= db.add("payment_type", {{"id", 3}, {"type", "bonus"}, {"name", "Бонусы"}, {"icon", "bonus.svg"}});
    ok &= db.add("payment_type", {{"id", 4}, {"type", "Cash"}, {"name", "Касса 2"}, {"icon", "cash.svg"}});
    ok &= db.add("payment_type", {{"id", 5}, {"type", "cashless"}, {"name", "Карта"}, {"icon", "card.svg"}});
    ok &= db.add("payment_type", {{"id", 6}, {"type", "cashless"}, {"name", "СБП"}, {"icon", "sbp.svg"}});
    const auto payment = [&](int receiptNo, int type, int amount, const QVariant &deleted = QVariant()) {
        ok &= db.add("receipt_payment", {{"receipt_uuid", receipt(receiptNo)}, {"payment_type_id", type},
                                         {"amount", amount}, {"deleted_at", deleted}});
    };
    payment(1, 1, 10000);
    payment(1, 2, 5700);
    payment(7, 2, 1200);
    payment(2, 1, 5000);
    payment(3, 1, 3000);
    payment(4, 1, 8000);
    payment(1, 1, 9999, 800);
    payment(1, 3, 300);
    payment(1, 4, 400);
    payment(1, 77, 250);
    payment(1, 5, 100);
    payment(6, 1, 77777);
    payment(1, 6, 0);

    const auto transaction = [&](const QString &shift, const QString &type, int amount, bool fiscal,
                                 const QVariant &deleted = QVariant()) {
        ok &= db.add("shift_transaction", {{"shift_uuid", shift}, {"type", type}, {"amount", amount},
                                           {"is_fiscal", fiscal ? 1 : 0}, {"deleted_at", deleted}});
    };
    transaction(busy(), "replenishment", 50000, true);
    transaction(busy(), "expense", 12000, true);
    transaction(busy(), "expense", 3000, false);
    transaction(busy(), "Expense", 700, false);
    transaction(busy(), "expense", 999, true, 800);
    transaction(other(), "replenishment", 11111, false);
    return ok;
}

} // namespace ShiftStatsFixture
