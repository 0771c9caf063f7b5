#include "ReturnReceiptPaymentCommand.h"

#include "flows/PaymentCommand/CommandTransaction.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "records/Client.h"
#include "records/Nomenclature.h"
#include "records/Order.h"
#include "services/fiscalKktService/FiscalTasks.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool flag(const QJsonObject &row, const QString &key)
{
    return row.value(key).toBool(false);
}

int whole(const QJsonObject &row, const QString &key)
{
    // The page sends numbers as doubles; a part of a unit counts for nothing.
    return int(row.value(key).toDouble(0));
}

} // namespace

ReturnReceiptPaymentCommand::ReturnReceiptPaymentCommand(AppEnv *env, const AppServices &services,
                                                         const QJsonObject &args)
    : ReturnCommand(env, services, args)
{
}

QString ReturnReceiptPaymentCommand::alreadyReturnedText()
{
    return QObject::tr("Позиция уже возвращена");
}

QString ReturnReceiptPaymentCommand::notInReceiptText()
{
    return QObject::tr("Позиция не найдена в чеке");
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

QList<int> ReturnReceiptPaymentCommand::shares(const QList<int> &paid, int returnTotal)
{
    qint64 sum = 0;
    for (const int amount : paid)
        sum += amount;
    QList<int> out;
    if (sum == 0) {
        out.fill(0, paid.size());
        return out;
    }
    qint64 given = 0;
    for (const int amount : paid) {
        const float share = float(amount) / float(sum) * float(returnTotal);
        const int value = int(std::round(share));
        out.append(value);
        given += value;
    }
    if (!out.isEmpty() && given != returnTotal)
        out[0] += int(returnTotal - given);
    return out;
}

QList<ReceiptItem> ReturnReceiptPaymentCommand::soldLines(const QJsonObject &row, const QString &orderUuid)
{
    const QString uuid = row.value(QStringLiteral("uuid")).toString();
    const ReceiptItem sold = logicService->receiptItem(uuid).item().result();
    const Nomenclature nomenclature = logicService->menu(sold.menu_id).nomenclature().result();
    const bool byCount = !sold.is_recipe_change && !flag(row, QStringLiteral("is_bulk")) && sold.markcode.isEmpty() &&
                         nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_SIMPLE;
    // Sold lines of the order that no live return line gives back yet.
    const QList<ReceiptItem> open = logicService->order(orderUuid).notReturnItems(Receipt::TYPE_FULL).result();
    if (!byCount) {
        // Returned whole: the very line of the row, once, and only while it stands sold in this receipt.
        if (sold.uuid.isEmpty() || sold.deleted_at != 0 || sold.receipt_uuid != m_baseUuid)
            throw TextException(notInReceiptText(), uuid);
        const bool stillSold = std::any_of(open.cbegin(), open.cend(),
                                           [&uuid](const ReceiptItem &item) { return item.uuid == uuid; });
        if (m_taken.contains(uuid) || !stillSold)
            throw TextException(alreadyReturnedText(), uuid);
        m_taken.insert(uuid);
        return {sold};
    }

    const int menuId = whole(row, QStringLiteral("menu_id"));
    const int recipeId = whole(row, QStringLiteral("recipe_id"));
    const int wanted = whole(row, QStringLiteral("qty"));
    QList<ReceiptItem> taken;
    if (wanted <= 0)
        return taken;
    for (const ReceiptItem &item : open) {
        if (taken.size() >= wanted)
            break;
        if (item.menu_id != menuId || item.recipe_id != recipeId || item.deleted_at != 0 ||
            item.receipt_uuid != m_baseUuid || !item.return_uuid.isEmpty() || m_taken.contains(item.uuid))
            continue;
        m_taken.insert(item.uuid);
        taken.append(item);
    }
    // Nothing of the dish is left to give back: it was returned already.
    if (taken.isEmpty())
        throw TextException(alreadyReturnedText(), uuid);
    return taken;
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
    m_taken.clear();

    const ReceiptLogic base = logicService->receipt(m_baseUuid);
    const QList<ReceiptPayment> basePayments = base.listPayment().result();
    const Receipt sale = base.receipt().result();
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
    if (args.value(kPaidTwice).toBool()) {
        // The guest's bonuses and spending stand with the payment that stays.
        receipt.set_total_amount(takePaidTwice(sale, receipt.uuid, basePayments));
    } else {
        const Order order = logicService->order(sale.order_uuid).order().result();
        client = logicService->client(order.client_uuid).client().result();
        const QJsonArray rows = args.value(QStringLiteral("items")).toArray();
        int total = 0;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const bool writeOff = flag(row, QStringLiteral("is_writeoff"));
            for (const ReceiptItem &sold : soldLines(row, sale.order_uuid)) {
                const ReceiptItem line = returnLine(sold, receipt.uuid, writeOff);
                total += line.total;
                bonusBack += sold.expense_bonus - sold.replenishment_bonus;
                spentBack += sold.total;
                m_items.append(line);
            }
        }
        receipt.set_total_amount(total);

        QList<int> paid;
        for (const ReceiptPayment &payment : basePayments)
            paid.append(payment.amount);
        const QList<int> amounts = shares(paid, total);
        for (qsizetype i = 0; i < basePayments.size(); ++i)
            m_payments.append(returnPayment(basePayments.at(i), receipt.uuid, amounts.at(i)));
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
