#include "ReceiptPaymentCommand.h"

#include "CommandTransaction.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

const QString kCash = QStringLiteral("cash");
const QString kCashless = QStringLiteral("cashless");
const QString kValue = QStringLiteral("value");
const QString kType = QStringLiteral("type");
const QString kReceiptUuid = QStringLiteral("receiptUuid");

qint64 valueOf(const QJsonObject &payment)
{
    return payment.value(kValue).toInteger(0);
}

// What each payment really pays against due, by input position: cashless
// first (the card is charged exactly what was entered), then the rest in
// input order, cash capped at what is still due (the excess is change).
// Payments of other types, and those after the due is met, pay nothing and
// are left out (-1). A cashless payment above what is still due is refused:
// the card would be charged money the receipt does not take.
QList<qint64> settle(const QJsonArray &payments, qint64 due)
{
    QList<int> order;
    for (int i = 0; i < payments.size(); ++i) {
        if (payments.at(i).toObject().value(kType).toString() == kCashless)
            order.prepend(i);
        else
            order.append(i);
    }
    // Cashless ones placed in front, last entered first, as the page lists them.
    QList<qint64> paid(payments.size(), -1);
    qint64 left = due;
    for (const int i : std::as_const(order)) {
        if (left == 0)
            break;
        const QJsonObject payment = payments.at(i).toObject();
        const qint64 value = valueOf(payment);
        const QString type = payment.value(kType).toString();
        if (type == kCashless) {
            if (value > left) {
                throw TextException(QObject::tr("Сумма безналичной оплаты больше суммы к оплате"),
                                    QObject::tr("К оплате %1, безналичными %2").arg(left).arg(value));
            }
            paid[i] = value;
            left -= value;
        } else if (type == kCash) {
            paid[i] = std::min(value, left);
            left -= paid[i];
        }
    }
    return paid;
}

// The order in which settle() visits the payments, for single-receipt output.
QList<int> settledOrder(const QJsonArray &payments)
{
    QList<int> order;
    for (int i = 0; i < payments.size(); ++i) {
        if (payments.at(i).toObject().value(kType).toString() == kCashless)
            order.prepend(i);
        else
            order.append(i);
    }
    return order;
}

QJsonObject share(const QJsonObject &payment, const QString &receiptUuid, qint64 value)
{
    QJsonObject out = payment;
    out.insert(kValue, value);
    out.insert(kReceiptUuid, receiptUuid);
    return out;
}

} // namespace

ReceiptPaymentCommand::ReceiptPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_egais(services.docsInBoxEgaisService),
      m_receiptStore(&env->receiptModel),
      m_paymentStore(&env->receiptPaymentModel)
{
}

QFuture<FlowResult> ReceiptPaymentCommand::up()
{
    ZT_LOG(QStringLiteral("ReceiptPaymentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return pay(); });
}

QFuture<FlowResult> ReceiptPaymentCommand::down()
{
    ZT_LOG(QStringLiteral("ReceiptPaymentCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return undo(); });
}

QJsonArray ReceiptPaymentCommand::spreadOverOne(const QJsonArray &payments, const QString &receiptUuid, qint64 due)
{
    const QList<qint64> paid = settle(payments, due);
    QJsonArray out;
    for (const int i : settledOrder(payments)) {
        if (paid.at(i) >= 0)
            out.append(share(payments.at(i).toObject(), receiptUuid, paid.at(i)));
    }
    return out;
}

QJsonArray ReceiptPaymentCommand::spreadOverMany(const QJsonArray &payments, const QList<QPair<QString, qint64>> &dues,
                                                 const QHash<QString, QSet<int>> &charged)
{
    QList<QPair<QString, qint64>> receipts = dues;
    std::sort(receipts.begin(), receipts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    qint64 total = 0;
    for (const auto &receipt : std::as_const(receipts))
        total += receipt.second;
    const QList<qint64> paid = settle(payments, total);

    QList<QList<qint64>> shares(payments.size(), QList<qint64>(receipts.size(), 0));
    // What each receipt still takes once the card payments placed first have their shares.
    QList<qint64> room;
    for (const auto &receipt : std::as_const(receipts))
        room << receipt.second;
    // A card payment entered again goes only to the receipts its type has not
    // charged yet, when they take it: each receipt's card share is charged once.
    QList<bool> placed(payments.size(), false);
    for (int i = 0; i < payments.size() && !charged.isEmpty(); ++i) {
        const QJsonObject payment = payments.at(i).toObject();
        if (paid.at(i) <= 0 || payment.value(kType).toString() != kCashless)
            continue;
        const int type = payment.value(QStringLiteral("typeId")).toInt();
        QList<int> open;
        qint64 openRoom = 0;
        bool excluded = false;
        for (int r = 0; r < receipts.size(); ++r) {
            if (charged.value(receipts.at(r).first).contains(type)) {
                excluded = true;
            } else if (room.at(r) > 0) {
                open << int(r);
                openRoom += room.at(r);
            }
        }
        if (!excluded || openRoom < paid.at(i))
            continue;
        qint64 before = 0;
        for (qsizetype k = 0; k < open.size(); ++k) {
            const int r = open.at(k);
            const qint64 upTo = k + 1 == open.size() ? paid.at(i) : before + paid.at(i) * room.at(r) / openRoom;
            shares[i][r] = upTo - before;
            before = upTo;
        }
        for (const int r : std::as_const(open))
            room[r] -= shares.at(i).at(r);
        placed[i] = true;
    }
    qint64 roomTotal = 0;
    for (const qint64 left : std::as_const(room))
        roomTotal += left;

    // shares[i][r]: payment i's share of receipt r. Every receipt but the
    // last gets its share rounded down, and the last takes the remainder, so
    // each payment's shares add up to it and a kopeck never moves to a
    // receipt in the middle (which may belong to another legal entity).
    int lastPaying = -1;
    qint64 settled = 0;
    for (int i = 0; i < payments.size(); ++i) {
        if (paid.at(i) < 0 || placed.at(i))
            continue;
        lastPaying = i;
        settled += paid.at(i);
        if (roomTotal == 0)
            continue;
        qint64 before = 0;
        for (int r = 0; r < receipts.size(); ++r) {
            const qint64 upTo = r + 1 == receipts.size() ? paid.at(i) : before + paid.at(i) * room.at(r) / roomTotal;
            shares[i][r] = upTo - before;
            before = upTo;
        }
    }
    // A payment that settles the whole due makes every receipt's shares add up
    // to its own due as well: the last payment takes each receipt's remainder.
    if (lastPaying >= 0 && roomTotal > 0 && settled == roomTotal) {
        QList<qint64> rest(receipts.size());
        bool fits = true;
        for (int r = 0; r < receipts.size(); ++r) {
            qint64 others = 0;
            for (int i = 0; i < payments.size(); ++i) {
                if (i != lastPaying && paid.at(i) >= 0 && !placed.at(i))
                    others += shares.at(i).at(r);
            }
            rest[r] = room.at(r) - others;
            fits = fits && rest.at(r) >= 0;
        }
        if (fits)
            shares[lastPaying] = rest;
    }

    QJsonArray out;
    for (int r = 0; r < receipts.size(); ++r) {
        for (int i = 0; i < payments.size(); ++i) {
            if (paid.at(i) >= 0)
                out.append(share(payments.at(i).toObject(), receipts.at(r).first, shares.at(i).at(r)));
        }
    }
    return out;
}

QJsonArray ReceiptPaymentCommand::createJsonForPayment(QJsonArray payments)
{
    ZT_SCOPE("createJsonForPayment");
    const PaymentScope *scope = fixedScope();
    const QList<Receipt> receipts = receiptsToPay(scope ? QString() : m_receiptUuid);
    // Only the receipts of a sale cut short that have their fiscal document are left: nothing to pay.
    if (scope && receipts.isEmpty())
        return {};
    if ((scope || m_receiptUuid.isEmpty()) && receipts.size() == 1)
        m_receiptUuid = receipts.first().uuid;
    // A standing charge of a sale cut short has paid its part already.
    const auto keptOf = [scope](const QString &receipt) { return scope ? scope->keptByReceipt.value(receipt) : 0; };

    if (!m_receiptUuid.isEmpty()) {
        qint64 due = 0;
        for (const ReceiptItem &item : logicService->receipt(m_receiptUuid).items().result()) {
            if (item.receipt_uuid == m_receiptUuid && item.deleted_at == 0)
                due += item.total;
        }
        return spreadOverOne(payments, m_receiptUuid, std::max<qint64>(0, due - keptOf(m_receiptUuid)));
    }

    QHash<QString, qint64> dueOf;
    for (const Receipt &receipt : receipts)
        dueOf.insert(receipt.uuid, 0);
    for (const ReceiptItem &item : itemsToPay(QString())) {
        if (item.deleted_at == 0 && dueOf.contains(item.receipt_uuid))
            dueOf[item.receipt_uuid] += item.total;
    }
    QList<QPair<QString, qint64>> dues;
    for (auto it = dueOf.cbegin(); it != dueOf.cend(); ++it) {
        const qint64 kept = keptOf(it.key());
        // A receipt its standing charges pay in full gets no share.
        if (kept > 0 && it.value() <= kept)
            continue;
        dues.append({it.key(), it.value() - kept});
    }
    return spreadOverMany(payments, dues, scope ? scope->keptTypesByReceipt : QHash<QString, QSet<int>>());
}

QJsonArray ReceiptPaymentCommand::withoutKeptCharges(const QJsonArray &payments, QHash<int, qint64> kept)
{
    // The card payment entered again is the one that was charged: it is not charged a second time.
    QJsonArray out;
    for (const QJsonValue &element : payments) {
        QJsonObject payment = element.toObject();
        const int type = payment.value(QStringLiteral("typeId")).toInt();
        const qint64 covered = std::min(valueOf(payment), kept.value(type));
        if (payment.value(kType).toString() == kCashless && covered > 0) {
            payment.insert(kValue, valueOf(payment) - covered);
            kept[type] -= covered;
        }
        out.append(payment);
    }
    return out;
}

bool ReceiptPaymentCommand::hasBlockItems()
{
    for (const Receipt &receipt : receiptsToPay(m_receiptUuid)) {
        if (logicService->receipt(receipt.uuid).hasBlockItems().result())
            return true;
    }
    return false;
}

FlowResult ReceiptPaymentCommand::pay()
{
    const PaymentScope *scope = fixedScope();
    // A sale cut short whose receipts all have their fiscal documents has nothing left to pay.
    if (scope && scope->receiptUuids.isEmpty()) {
        m_payments.clear();
        return {};
    }
    if (!scope || !scope->resumed) {
        const AccessResult access = businessAccessService->can(BusinessAccessService::PayOrder, QVariant());
        if (!access.allowed)
            return {QJSValue(QObject::tr("Невозможно оплатить заказ!")), QJSValue(access.message)};
    }

    m_payments.clear();
    m_receiptUuid = args.value(kReceiptUuid).toString();
    QJsonArray payments = args.value(QStringLiteral("payment")).toArray();
    for (QJsonValueRef element : payments) {
        QJsonObject payment = element.toObject();
        payment.insert(kReceiptUuid, m_receiptUuid);
        element = payment;
    }
    if (payments.isEmpty() && args.value(QStringLiteral("bonusCount")).toInteger(0) == 0)
        throw TextException(QObject::tr("Не выбран тип оплаты"), QString());
    if (hasBlockItems())
        throw TextException(QObject::tr("Присутствуют заблокированные позиции (ЕГАИС)"), QString());

    if (scope && !scope->keptByType.isEmpty()) {
        // What the cashier meant to pay: the change the page gave back is no part of it.
        qint64 entered = -args.value(QStringLiteral("change")).toInteger(0);
        for (const QJsonValue &payment : std::as_const(payments))
            entered += valueOf(payment.toObject());
        // Entered again for the whole order, or for the whole rest of an order
        // whose other receipts were paid alone before: what the card has charged
        // already is not charged twice. The page asks only for what is left, and
        // what is entered for that is all new money.
        if (entered >= scope->due)
            payments = withoutKeptCharges(payments, scope->keptByType);
        else if (entered >= scope->restDue)
            payments = withoutKeptCharges(payments, scope->restKeptByType);
    }
    const QJsonArray spread = createJsonForPayment(payments);
    const int userId = env->user.value().id;
    QList<ReceiptPayment> recorded;
    for (const QJsonValue &element : spread) {
        const QJsonObject payment = element.toObject();
        ReceiptPayment row;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        row.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
        row.set_created_by(userId);
        row.set_receipt_uuid(payment.value(kReceiptUuid).toString());
        row.set_amount(int(valueOf(payment)));
        row.set_created_at(now);
        row.set_updated_at(now);
        row.set_deleted_at(0);
        row.set_payment_type_id(payment.value(QStringLiteral("typeId")).toInt());
        row.set_terminal_uuid(env->terminalUuid.value());
        recorded.append(row);
    }
    // A share of nothing for a receipt that standing charges pay is no payment.
    if (scope && !scope->keptPayments.isEmpty()) {
        recorded.removeIf([scope](const ReceiptPayment &row) {
            return row.amount == 0 && scope->keptByReceipt.value(row.receipt_uuid) > 0;
        });
    }
    m_payments = recorded;
    return insertInDB();
}

FlowResult ReceiptPaymentCommand::insertInDB()
{
    ZT_SCOPE("insertInDB");
    const PaymentScope *scope = fixedScope();
    QList<ReceiptPayment> rows = m_payments;
    // The standing charges of a sale cut short stay and count in the paid sum.
    if (scope) {
        for (const Receipt &receipt : receiptsToPay(QString())) {
            if (scope->keptByReceipt.value(receipt.uuid) == 0)
                continue;
            ReceiptPayment kept;
            kept.receipt_uuid = receipt.uuid;
            kept.amount = int(scope->keptByReceipt.value(receipt.uuid));
            rows.append(kept);
        }
    }
    if (rows.isEmpty())
        return {};
    QList<Receipt> receipts;
    QHash<QString, qsizetype> at;
    for (const ReceiptPayment &payment : std::as_const(rows)) {
        if (!at.contains(payment.receipt_uuid)) {
            Receipt receipt = logicService->receipt(payment.receipt_uuid).receipt().result();
            // A share for a receipt that is not there must not create a row without a key.
            if (receipt.uuid.isEmpty())
                throw TextException(QObject::tr("Не удалось найти чек"), payment.receipt_uuid);
            receipt.total_amount = 0;
            at.insert(payment.receipt_uuid, receipts.size());
            receipts.append(receipt);
        }
        receipts[at.value(payment.receipt_uuid)].total_amount += payment.amount;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (Receipt &receipt : receipts) {
        receipt.set_total_amount(receipt.total_amount);
        receipt.set_reset_amount(0);
        receipt.set_is_paid(false);
        receipt.set_closed_at(0);
        receipt.set_updated_at(now);
    }
    CommandTransaction transaction;
    if (!m_payments.isEmpty())
        m_paymentStore->insert(m_payments).waitForFinished();
    m_receiptStore->insert(receipts).waitForFinished();
    transaction.commit();
    return {};
}

FlowResult ReceiptPaymentCommand::undo()
{
    const QJsonArray payments = args.value(QStringLiteral("payment")).toArray();
    if (payments.isEmpty() && args.value(QStringLiteral("bonusCount")).toInteger(0) > 0)
        return {};
    if (m_payments.isEmpty())
        return {};

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Receipt> receipts;
    QHash<QString, qsizetype> at;
    for (const ReceiptPayment &payment : std::as_const(m_payments)) {
        if (at.contains(payment.receipt_uuid))
            continue;
        Receipt receipt = logicService->receipt(payment.receipt_uuid).receipt().result();
        const PaymentScope *scope = fixedScope();
        receipt.set_total_amount(scope ? scope->keptByReceipt.value(receipt.uuid) : 0);
        receipt.set_reset_amount(0);
        receipt.set_is_paid(false);
        receipt.set_closed_at(0);
        receipt.set_updated_at(now);
        if (m_egais && logicService->receipt(receipt.uuid).needEgais().result()) {
            // Its outcome does not decide the undo: the payment goes either way.
            try {
                m_egais->returnOrder(receipt.uuid).waitForFinished();
            } catch (const AppException &e) {
                loggedFailure(e, "down");
            }
        }
        at.insert(payment.receipt_uuid, receipts.size());
        receipts.append(receipt);
    }
    QList<ReceiptPayment> removed = m_payments;
    for (ReceiptPayment &payment : removed) {
        payment.set_deleted_at(now);
        payment.set_updated_at(now);
    }
    CommandTransaction transaction;
    m_receiptStore->insert(receipts).waitForFinished();
    m_paymentStore->insert(removed).waitForFinished();
    transaction.commit();
    return {};
}
