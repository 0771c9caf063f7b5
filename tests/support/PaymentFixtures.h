#pragma once

#include "flows/PaymentCommand/IPaymentCommand.h"
#include "support/FlowTestCase.h"
#include "support/RecordingMockKktDevice.h"
#include "support/SellFixtures.h"

#include <QJsonArray>
#include <QJsonObject>

// What the payment tests share: a point with a logged-in user, an open shift,
// one legal entity served by the simulated register, the menu and payment
// types of SellFixtures, and orders whose sale receipts hold plain lines.
class PaymentTestCase : public FlowTestCase
{
protected:
    static constexpr int kLegalEntity = 7;
    static inline const QString kInn = QStringLiteral("7701234567");

    // The point as above; without a register the legal entity has none, and
    // without fiscalShift the shift is opened with its fiscal switch off.
    bool preparePoint(bool withRegister = true, bool fiscalShift = true)
    {
        logIn();
        if (!openShift(kShift, fiscalShift) || !SellFixtures::addReferences(db()))
            return false;
        if (!exec(QStringLiteral("UPDATE payment_type SET is_fiscal = 1, is_active = 1")))
            return false;
        if (!addLegalEntity(kLegalEntity, QStringLiteral("ООО «Ромашка»"), kInn))
            return false;
        if (withRegister)
            m_register = addRegister(kLegalEntity, QStringLiteral("kkt-demo"), QStringLiteral("Демо"));
        return true;
    }

    bool addLegalEntity(int id, const QString &name, const QString &inn)
    {
        return insert(QStringLiteral("legal_entity"), {{QStringLiteral("id"), id},
                                                       {QStringLiteral("uuid"), QStringLiteral("le-%1").arg(id)},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("inn"), inn}}) &&
               TestSupport::waitFor(env().legalEntityModel.update());
    }

    // A simulated register serving the legal entity, keeping what it is asked.
    RecordingMockKktDevice *addRegister(int legalEntity, const QString &uuid, const QString &name)
    {
        auto *device = new RecordingMockKktDevice(uuid, name, legalEntity);
        core().kktService()->factory()->adopt(device);
        return device;
    }

    // A live sale receipt of the order with one soup line per total.
    bool addSale(const QString &order, const QString &receipt, const QList<int> &totals,
                 const QString &taxation = QStringLiteral("osn"))
    {
        if (!insert(QStringLiteral("receipt"), {{QStringLiteral("uuid"), receipt},
                                                {QStringLiteral("order_uuid"), order},
                                                {QStringLiteral("shift_uuid"), kShift},
                                                {QStringLiteral("legal_entity_id"), kLegalEntity},
                                                {QStringLiteral("taxation"), taxation},
                                                {QStringLiteral("type"), QStringLiteral("full")},
                                                {QStringLiteral("created_at"), 1700000100},
                                                {QStringLiteral("updated_at"), 1700000100}}))
            return false;
        for (int n = 0; n < totals.size(); ++n) {
            SellFixtures::LineRow line;
            line.uuid = QStringLiteral("%1-line-%2").arg(receipt).arg(n);
            line.receipt = receipt;
            line.price = totals.at(n);
            line.total = totals.at(n);
            line.menuPrice = totals.at(n);
            if (!SellFixtures::addLine(db(), line))
                return false;
        }
        return true;
    }

    // An order of the open shift, made current.
    bool selectNewOrder(const QString &uuid, int number = 1, const QString &client = QString())
    {
        QVariantMap more;
        if (!client.isEmpty())
            more.insert(QStringLiteral("client_uuid"), client);
        if (!addOrder(uuid, number, kShift, more))
            return false;
        Order order;
        order.uuid = uuid;
        order.number = number;
        order.shift_uuid = kShift;
        order.client_uuid = client;
        order.updated_at = 1700000000 + number;
        env().order.set(order);
        return true;
    }

    static QJsonObject cash(int value, bool fiscal = true)
    {
        return {{QStringLiteral("typeId"), SellFixtures::Cash},
                {QStringLiteral("type"), QStringLiteral("cash")},
                {QStringLiteral("enableFiskal"), fiscal},
                {QStringLiteral("value"), value}};
    }
    static QJsonObject card(int value, int typeId = SellFixtures::Card)
    {
        return {{QStringLiteral("typeId"), typeId},
                {QStringLiteral("type"), QStringLiteral("cashless")},
                {QStringLiteral("enableFiskal"), true},
                {QStringLiteral("value"), value}};
    }

    // The sale flow's argument object as the payment page sends it.
    static QJsonObject payArgs(const QJsonArray &payments, const QString &receipt = QString(), int bonus = 0,
                               int change = 0)
    {
        return {{QStringLiteral("payment"), payments},
                {QStringLiteral("receiptUuid"), receipt},
                {QStringLiteral("bonusCount"), bonus},
                {QStringLiteral("change"), change},
                {QStringLiteral("type"), true},
                {QStringLiteral("phone"), QString()},
                {QStringLiteral("email"), QString()}};
    }

    // A command's up() or down() answer as texts; "unfinished" when it never came.
    static QStringList answerOf(QFuture<FlowResult> future)
    {
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
            return {QStringLiteral("unfinished")};
        QStringList texts;
        for (const QJSValue &value : future.result())
            texts << value.toString();
        return texts;
    }

    // "flag flag flag" of a receipt: is_paid, is_fiscal, is_printed.
    QString flagsOf(const QString &receipt) const
    {
        return scalar(QStringLiteral("SELECT is_paid || ' ' || is_fiscal || ' ' || is_printed FROM receipt WHERE uuid = ?"),
                      {receipt})
            .toString();
    }

    int fiscalCount(const QString &receipt) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE receipt_uuid = ?"), {receipt}).toInt();
    }

    // Live payments as "receipt type amount", in receipt, amount, then type order.
    QStringList livePayments() const
    {
        return rows(QStringLiteral("SELECT receipt_uuid || ' ' || payment_type_id || ' ' || amount FROM receipt_payment "
                                   "WHERE deleted_at IS NULL ORDER BY receipt_uuid, amount, payment_type_id"));
    }

    RecordingMockKktDevice *m_register = nullptr;
};
