#pragma once

#include "app/AppCore.h"
#include "flows/CreatePaymentFlow.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/DbTestSupport.h"
#include "support/LedgerAcquiringService.h"
#include "support/SellFixtures.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// The payment the crash test cuts short, shared by the test and the child
// process it kills: one order of two sale receipts (300 and 700 kopecks) on
// two legal entities, each served by a simulated register, paid in cash or
// half by card.
namespace PaymentCrashScenario {

inline const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-0000000000c1");
inline const QString kOrder = QStringLiteral("0d000000-0000-4000-8000-0000000000c1");
inline const QString kReceiptA = QStringLiteral("a0000000-0000-4000-8000-0000000000c1");
inline const QString kReceiptB = QStringLiteral("b0000000-0000-4000-8000-0000000000c2");
constexpr int kLegalEntity = 7;
constexpr int kLegalEntityB = 8;
constexpr int kUser = 7;

inline bool seed(const QSqlDatabase &db)
{
    using SellFixtures::exec;
    bool ok = SellFixtures::addReferences(db) && exec(db, QStringLiteral("UPDATE payment_type SET is_fiscal = 1, is_active = 1")) &&
              exec(db, QStringLiteral("INSERT INTO legal_entity (id, uuid, name, inn) VALUES (?, 'le-7', 'ООО', '7701234567')"),
                   {kLegalEntity}) &&
              exec(db, QStringLiteral("INSERT INTO legal_entity (id, uuid, name, inn) VALUES (?, 'le-8', 'ИП', '770123456789')"),
                   {kLegalEntityB}) &&
              exec(db, QStringLiteral("INSERT INTO shift (uuid, type, number, is_fiscal, created_at) "
                                      "VALUES (?, 'general', 1, 1, 1700000000)"),
                   {kShift}) &&
              exec(db, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) VALUES (?, 1, ?, 1700000001, 1700000001)"),
                   {kOrder, kShift});
    int n = 0;
    for (const auto &[receipt, total] : {std::pair{kReceiptA, 300}, std::pair{kReceiptB, 700}}) {
        ok = ok && exec(db,
                        QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, taxation, type, "
                                       "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'full', 1700000100, 1700000100)"),
                        {receipt, kOrder, kShift, n == 0 ? kLegalEntity : kLegalEntityB,
                         n == 0 ? QStringLiteral("osn") : QStringLiteral("usn")});
        SellFixtures::LineRow line;
        line.uuid = receipt + QStringLiteral("-line");
        line.receipt = receipt;
        line.price = line.total = line.menuPrice = total;
        ok = ok && SellFixtures::addLine(db, line);
        ++n;
    }
    return ok;
}

// The terminal as the cashier left it: logged in, fiscal shift open, the order
// selected, a Kassatka register at each of the two addresses given, or else a
// simulated register serving each legal entity (none without registers).
// With secondShared, the second register's row has no terminal user: the point's terminals share it.
inline void enter(AppCore &core, const QStringList &registers = {}, bool simulated = true, bool secondShared = false)
{
    AppEnv *env = core.env();
    User user;
    user.id = kUser;
    user.firstname = QStringLiteral("Анна");
    // The cashier holds every right: the scenario is about the crash, not the rights.
    user.access = QString(20, QLatin1Char('a'));
    env->user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.is_fiscal = true;
    shift.created_at = 1700000000;
    env->generalShift.set(shift);
    Order order;
    order.uuid = kOrder;
    order.number = 1;
    order.shift_uuid = kShift;
    order.updated_at = 1700000001;
    env->order.set(order);
    if (registers.size() == 2) {
        for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
            auto *device = new Kassatka::KktDevice(
                QJsonObject{{QStringLiteral("address"), registers.at(legalEntity == kLegalEntity ? 0 : 1)}});
            device->uuid = QStringLiteral("kkt-kassatka-%1").arg(legalEntity);
            device->name = QStringLiteral("Бар %1").arg(legalEntity);
            device->legal_entity_id = legalEntity;
            // This terminal's own registers: a row of no terminal user is one the point's terminals share.
            device->terminal_user_id = secondShared && legalEntity == kLegalEntityB ? 0 : kUser;
            core.kktService()->factory()->adopt(device);
        }
        return;
    }
    if (!simulated)
        return;
    for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
        auto *device = new Mock::KktDevice(QJsonObject{});
        device->uuid = QStringLiteral("kkt-demo-%1").arg(legalEntity);
        device->name = QStringLiteral("Демо %1").arg(legalEntity);
        device->legal_entity_id = legalEntity;
        core.kktService()->factory()->adopt(device);
    }
}

// The payment page's request: this much in cash and this much by card (none
// when 0), for the whole order or for one receipt.
inline QJsonObject paymentOf(int cashValue, int cardValue, const QString &receiptUuid = QString())
{
    const QJsonObject cash{{QStringLiteral("typeId"), SellFixtures::Cash},
                           {QStringLiteral("type"), QStringLiteral("cash")},
                           {QStringLiteral("enableFiskal"), true},
                           {QStringLiteral("value"), cashValue}};
    const QJsonObject cashless{{QStringLiteral("typeId"), SellFixtures::Card},
                               {QStringLiteral("type"), QStringLiteral("cashless")},
                               {QStringLiteral("enableFiskal"), true},
                               {QStringLiteral("value"), cardValue}};
    const QJsonArray payments = cardValue > 0 ? QJsonArray{cash, cashless} : QJsonArray{cash};
    return {{QStringLiteral("payment"), payments},  {QStringLiteral("receiptUuid"), receiptUuid},
            {QStringLiteral("bonusCount"), 0},            {QStringLiteral("change"), 0},
            {QStringLiteral("type"), true},               {QStringLiteral("phone"), QString()},
            {QStringLiteral("email"), QString()}};
}

// Cash for the whole order, or half of it by card.
inline QJsonObject payment(bool card = false)
{
    return card ? paymentOf(500, 500) : paymentOf(1000, 0);
}

// The first receipt paid alone, half by card; then the rest of the order, the second receipt, half by card.
inline QJsonObject paymentOfA()
{
    return paymentOf(150, 150, kReceiptA);
}
inline QJsonObject paymentOfTheRest()
{
    return paymentOf(350, 350);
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

// The cashier's answer to the question about the card operation left "sent"
// (the oldest one), as the terminal's ledger tells it: yes when the ledger
// holds an operation of that kind, receipt and amount that no payment row
// carries and, for a purchase, that no refund gave back.
inline bool answerFromLedger(const QSqlDatabase &db, const QString &ledgerPath)
{
    QSqlQuery sent(db);
    if (!sent.exec(QStringLiteral("SELECT type, receipt_uuid, amount FROM card_operation WHERE state = 'sent' "
                                  "ORDER BY created_at, rowid LIMIT 1")) ||
        !sent.next())
        return false;
    const QString type = sent.value(0).toString();
    const QList<LedgerAcquiringService::Entry> entries = LedgerAcquiringService::read(ledgerPath);
    QStringList refunded;
    for (const auto &entry : entries) {
        if (entry.operation == QLatin1String("refund"))
            refunded << entry.systemUuid;
    }
    for (const auto &entry : entries) {
        if (entry.operation != type || entry.receiptUuid != sent.value(1).toString() ||
            entry.amount != sent.value(2).toInt())
            continue;
        const bool purchase = type == QLatin1String("purchase");
        if (purchase && refunded.contains(entry.systemUuid))
            continue;
        // The stand-in answers a refund with the sale's operation and "-r".
        const QString stored = purchase ? entry.systemUuid : entry.systemUuid + QStringLiteral("-r");
        QSqlQuery carried(db);
        carried.prepare(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ?"));
        carried.addBindValue(stored);
        if (carried.exec() && carried.next() && carried.value(0).toInt() == 0)
            return true;
    }
    return false;
}

// Runs a payment or a return flow on the core through that card terminal, to
// its answer: the flow's texts, empty when it paid.
template <typename Flow>
inline QStringList run(AppCore &core, IAcquiringService *acquiring, const QJsonObject &args)
{
    AppServices services = core.services();
    services.acquiringService = acquiring;
    Flow flow(core.env(), services, args);
    QFuture<FlowResult> done = flow.run();
    if (!TestSupport::waitFor(done, 30000))
        return {QStringLiteral("no answer in 30 s")};
    QStringList answer;
    try {
        for (const QJSValue &value : done.result())
            answer << value.toString();
    } catch (const AppException &e) {
        answer << e.message() << e.description();
    }
    TestSupport::settlePoolWork();
    return answer;
}

// Runs the payment page's payment on the core through that card terminal, to
// its answer: the flow's texts, empty when it paid.
inline QStringList pay(AppCore &core, IAcquiringService *acquiring, const QJsonObject &args)
{
    return run<CreatePaymentFlow>(core, acquiring, args);
}

} // namespace PaymentCrashScenario
