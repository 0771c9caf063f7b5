#include "ReturnReceiptPaymentCommand.h"

#include "ReturnPlan.h"

#include "flows/PaymentCommand/CommandTransaction.h"
#include "env/AppEnv.h"
#include "records/Client.h"
#include "records/Order.h"
#include "services/fiscalKktService/FiscalTasks.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QUuid>

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

ReturnReceiptPaymentCommand::ReturnReceiptPaymentCommand(AppEnv *env, const AppServices &services,
                                                         const QJsonObject &args)
    : ReturnCommand(env, services, args)
{
}

QFuture<FlowResult> ReturnReceiptPaymentCommand::up()
{
    ZT_LOG(QStringLiteral("ReturnReceiptPaymentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return build(); });
}

QFuture<FlowResult> ReturnReceiptPaymentCommand::down()
{
    ZT_LOG(QStringLiteral("ReturnReceiptPaymentCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return takeBack(); });
}

template <typename Row>
Row ReturnReceiptPaymentCommand::newRowOf(const Row &sale, const QString &returnUuid) const
{
    Row row = sale;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    row.set_id(0);
    row.set_uuid(newUuid());
    row.set_created_by(env->user.value().id);
    row.set_created_at(now);
    row.set_updated_at(now);
    row.set_receipt_uuid(returnUuid);
    return row;
}

ReceiptItem ReturnReceiptPaymentCommand::returnLine(const ReceiptItem &sold, const QString &returnUuid,
                                                   bool writeOff) const
{
    ReceiptItem line = newRowOf(sold, returnUuid);
    line.set_return_uuid(sold.uuid);
    line.set_is_writeoff(writeOff);
    return line;
}

FlowResult ReturnReceiptPaymentCommand::build()
{
    ZT_SCOPE("build");
    m_items.clear();
    m_payments.clear();

    const bool paidTwice = args.value(kPaidTwice).toBool();
    const ReturnPlan plan = ReturnPlan::of(logicService, m_baseUuid,
                                           paidTwice ? QJsonArray() : args.value(QStringLiteral("items")).toArray());
    const Receipt &sale = plan.sale;
    if (m_baseUuid.isEmpty() || sale.uuid.isEmpty())
        return {QJSValue(noReceiptText())};

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int userId = env->user.value().id;
    Receipt receipt;
    receipt.set_uuid(newUuid());
    receipt.set_id(0);
    receipt.set_is_paid(false);
    receipt.set_type(Receipt::TYPE_RETURN);
    receipt.set_order_uuid(sale.order_uuid);
    receipt.set_legal_entity_id(sale.legal_entity_id);
    receipt.set_shift_uuid(sale.shift_uuid);
    receipt.set_taxation(sale.taxation);
    receipt.set_closed_at(now);
    receipt.set_created_at(now);
    receipt.set_updated_at(now);
    receipt.set_created_by(userId);

    Client client;
    int bonusBack = 0;
    int spentBack = 0;
    if (paidTwice) {
        // The guest's bonuses and spending stand with the payment that stays.
        receipt.set_total_amount(takePaidTwice(sale, receipt.uuid, plan.payments));
    } else {
        const Order order = logicService->order(sale.order_uuid).order().result();
        client = logicService->client(order.client_uuid).client().result();
        bonusBack = plan.spentBonus - plan.earnedBonus;
        spentBack = plan.total;
        for (const ReturnPlan::Line &line : plan.lines)
            m_items.append(returnLine(line.sold, receipt.uuid, line.writeOff));
        receipt.set_total_amount(plan.total);
        for (qsizetype i = 0; i < plan.payments.size(); ++i)
            m_payments.append(returnPayment(plan.payments.at(i), receipt.uuid, plan.amounts.at(i)));
    }
    m_receipt = receipt;

    const bool withClient = client.isValid();
    if (withClient) {
        client.bonus_balance += bonusBack;
        client.total_spent -= spentBack;
        client.updated_at = now;
    }

    CommandTransaction transaction;
    env->receiptModel.insert(m_receipt).waitForFinished();
    env->receiptItemModel.insert(m_items).waitForFinished();
    env->receiptPaymentModel.insert(m_payments).waitForFinished();
    if (withClient)
        env->clientModel.insert(&client).waitForFinished();
    transaction.commit();

    m_written = true;
    m_clientUuid = withClient ? client.uuid : QString();
    m_bonusBack = withClient ? bonusBack : 0;
    m_spentBack = withClient ? spentBack : 0;
    m_return->returnReceiptUuid = m_receipt.uuid;
    return {};
}

int ReturnReceiptPaymentCommand::takePaidTwice(const Receipt &sale, const QString &returnUuid,
                                               const QList<ReceiptPayment> &salePayments)
{
    const QString terminal = env->terminalUuid.value();
    // What this terminal's register sold, not the version of the receipt that stood.
    QList<ReceiptItem> sold = FiscalTasks::soldLines(sale.uuid);
    if (sold.isEmpty())
        sold = logicService->receipt(sale.uuid).items().result();
    for (const ReceiptItem &line : std::as_const(sold)) {
        ReceiptItem back = returnLine(line, returnUuid, false);
        back.set_return_uuid(sale.uuid);
        m_items.append(back);
    }
    int total = 0;
    for (const ReceiptPayment &payment : salePayments) {
        // By name, as the bill's payers are told apart (PaidTwice).
        if (payment.terminal_uuid != terminal || payment.deleted_at != 0)
            continue;
        total += payment.amount;
        m_payments.append(returnPayment(payment, returnUuid, payment.amount));
    }
    return total;
}

ReceiptPayment ReturnReceiptPaymentCommand::returnPayment(const ReceiptPayment &paid, const QString &returnUuid,
                                                         int amount) const
{
    ReceiptPayment payment = newRowOf(paid, returnUuid);
    payment.set_amount(amount);
    payment.set_terminal_uuid(env->terminalUuid.value());
    return payment;
}

FlowResult ReturnReceiptPaymentCommand::takeBack()
{
    ZT_SCOPE("takeBack");
    // up() writes all or nothing: without its rows there is nothing to take back.
    if (!m_written)
        return {};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Receipt receipt = m_receipt;
    if (!receipt.is_paid) {
        receipt.set_deleted_at(now);
        receipt.set_updated_at(now);
    }
    QList<ReceiptItem> items = m_items;
    for (ReceiptItem &item : items) {
        item.set_deleted_at(now);
        item.set_updated_at(now);
    }
    QList<ReceiptPayment> payments = m_payments;
    for (ReceiptPayment &payment : payments) {
        payment.set_deleted_at(now);
        payment.set_updated_at(now);
    }
    // The bonuses are reversed by what up() moved, whatever else changed the client meanwhile.
    Client client;
    if (!m_clientUuid.isEmpty())
        client = logicService->client(m_clientUuid).client().result();

    CommandTransaction transaction;
    env->receiptModel.insert(receipt).waitForFinished();
    env->receiptItemModel.insert(items).waitForFinished();
    env->receiptPaymentModel.insert(payments).waitForFinished();
    if (client.isValid()) {
        client.bonus_balance -= m_bonusBack;
        client.total_spent += m_spentBack;
        client.updated_at = now;
        env->clientModel.insert(&client).waitForFinished();
    }
    transaction.commit();
    m_written = false;
    return {};
}
