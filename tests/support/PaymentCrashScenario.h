#pragma once

#include "app/AppCore.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/DbTestSupport.h"
#include "support/SellFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>

// The payment the crash test cuts short, shared by the test and the child
// process it kills: one order of two sale receipts (300 and 700 kopecks) on
// the legal entity of a simulated register, paid in cash.
namespace PaymentCrashScenario {

inline const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-0000000000c1");
inline const QString kOrder = QStringLiteral("0d000000-0000-4000-8000-0000000000c1");
inline const QString kReceiptA = QStringLiteral("a0000000-0000-4000-8000-0000000000c1");
inline const QString kReceiptB = QStringLiteral("b0000000-0000-4000-8000-0000000000c2");
constexpr int kLegalEntity = 7;
constexpr int kUser = 7;

inline bool seed(const QSqlDatabase &db)
{
    using SellFixtures::exec;
    bool ok = SellFixtures::addReferences(db) && exec(db, QStringLiteral("UPDATE payment_type SET is_fiscal = 1, is_active = 1")) &&
              exec(db, QStringLiteral("INSERT INTO legal_entity (id, uuid, name, inn) VALUES (?, 'le-7', 'ООО', '7701234567')"),
                   {kLegalEntity}) &&
              exec(db, QStringLiteral("INSERT INTO shift (uuid, type, number, created_at) VALUES (?, 'general', 1, 1700000000)"),
                   {kShift}) &&
              exec(db, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) VALUES (?, 1, ?, 1700000001, 1700000001)"),
                   {kOrder, kShift});
    int n = 0;
    for (const auto &[receipt, total] : {std::pair{kReceiptA, 300}, std::pair{kReceiptB, 700}}) {
        ok = ok && exec(db,
                        QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, taxation, type, "
                                       "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'full', 1700000100, 1700000100)"),
                        {receipt, kOrder, kShift, kLegalEntity, n == 0 ? QStringLiteral("osn") : QStringLiteral("usn")});
        SellFixtures::LineRow line;
        line.uuid = receipt + QStringLiteral("-line");
        line.receipt = receipt;
        line.price = line.total = line.menuPrice = total;
        ok = ok && SellFixtures::addLine(db, line);
        ++n;
    }
    return ok;
}

// The terminal as the cashier left it: logged in, shift open, the order
// selected, the simulated register serving the legal entity.
inline void enter(AppCore &core)
{
    AppEnv *env = core.env();
    User user;
    user.id = kUser;
    user.firstname = QStringLiteral("Анна");
    env->user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.created_at = 1700000000;
    env->generalShift.set(shift);
    Order order;
    order.uuid = kOrder;
    order.number = 1;
    order.shift_uuid = kShift;
    order.updated_at = 1700000001;
    env->order.set(order);
    auto *device = new Mock::KktDevice(QJsonObject{});
    device->uuid = QStringLiteral("kkt-demo");
    device->name = QStringLiteral("Демо");
    device->legal_entity_id = kLegalEntity;
    core.kktService()->factory()->adopt(device);
}

// Cash for the whole order, or half of it by card.
inline QJsonObject payment(bool card = false)
{
    const QJsonObject cash{{QStringLiteral("typeId"), SellFixtures::Cash},
                           {QStringLiteral("type"), QStringLiteral("cash")},
                           {QStringLiteral("enableFiskal"), true},
                           {QStringLiteral("value"), card ? 500 : 1000}};
    const QJsonObject cashless{{QStringLiteral("typeId"), SellFixtures::Card},
                               {QStringLiteral("type"), QStringLiteral("cashless")},
                               {QStringLiteral("enableFiskal"), true},
                               {QStringLiteral("value"), 500}};
    const QJsonArray payments = card ? QJsonArray{cash, cashless} : QJsonArray{cash};
    return {{QStringLiteral("payment"), payments},  {QStringLiteral("receiptUuid"), QString()},
            {QStringLiteral("bonusCount"), 0},            {QStringLiteral("change"), 0},
            {QStringLiteral("type"), true},               {QStringLiteral("phone"), QString()},
            {QStringLiteral("email"), QString()}};
}

// The return page's request: the first receipt's line given back whole.
inline QJsonObject returnOfA()
{
    const QJsonObject row{{QStringLiteral("uuid"), kReceiptA + QStringLiteral("-line")},
                          {QStringLiteral("menu_id"), SellFixtures::Soup},
                          {QStringLiteral("recipe_id"), 0},
                          {QStringLiteral("is_bulk"), false},
                          {QStringLiteral("qty"), 1.0},
                          {QStringLiteral("is_writeoff"), false}};
    return {{QStringLiteral("receipt_uuid"), kReceiptA}, {QStringLiteral("items"), QJsonArray{row}}};
}

} // namespace PaymentCrashScenario
