#include "PaidReceiptGuard.h"

#include "BackofficeStore.h"
#include "PaidTwice.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace {

const QString kOrder = QStringLiteral("order");
const QString kReceipt = QStringLiteral("receipt");
const QString kItem = QStringLiteral("receipt_item");
const QString kChange = QStringLiteral("receipt_item_recipe_change");
const QString kPayment = QStringLiteral("receipt_payment");
const QString kUuid = QStringLiteral("uuid");

// The figures and links of a settled receipt's rows.
const QHash<QString, QStringList> &fixedColumns()
{
    static const QHash<QString, QStringList> columns{
        {kReceipt, {"order_uuid", "total_amount", "reset_amount", "discount_id", "discount_amount",
                    "discount_base_percent", "discount_base_sum"}},
        {kItem, {"receipt_uuid", "menu_id", "recipe_id", "menu_price", "price", "recipe_price", "discount_id",
                 "discount_amount", "discount_receipt", "quantity", "total", "discount_base_percent",
                 "discount_base_sum"}},
        {kChange, {"receipt_item_uuid", "base_price", "price", "discount_amount", "discount_receipt_amount",
                   "quantity", "step_quantity", "total", "is_removed"}},
        {kPayment, {"receipt_uuid", "payment_type_id", "amount"}},
    };
    return columns;
}

bool isSet(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isString())
        return !value.toString().isEmpty() && value.toString() != QLatin1String("0");
    return value.isDouble() && value.toDouble() != 0.0;
}

bool sameValue(const QJsonValue &received, const QJsonValue &stored)
{
    if (received.isString() || stored.isString())
        return received.toVariant().toString() == stored.toVariant().toString();
    const double a = received.isBool() ? double(received.toBool()) : received.toDouble(0.0);
    const double b = stored.isBool() ? double(stored.toBool()) : stored.toDouble(0.0);
    return std::fabs(a - b) < 1e-9;
}

QString uuidKey(const QString &uuid)
{
    return uuid.isEmpty() ? QString() : QStringLiteral("uuid:") + uuid;
}

} // namespace

PaidReceiptGuard::PaidReceiptGuard(const BackofficeStore &store, const QJsonObject &body)
    : m_store(store)
{
    for (const QJsonValue &value : store.rows(kReceipt)) {
        const QJsonObject receipt = value.toObject();
        if (isSet(receipt.value(QStringLiteral("is_paid"))) || isSet(receipt.value(QStringLiteral("is_fiscal")))) {
            m_settled.insert(receipt.value(kUuid).toString());
            m_settledOrders.insert(receipt.value(QStringLiteral("order_uuid")).toString());
        }
    }
    for (const QJsonValue &value : body.value(kReceipt).toArray()) {
        const QJsonObject receipt = value.toObject();
        const QString uuid = receipt.value(kUuid).toString();
        if (uuid.isEmpty() || m_settled.contains(uuid)
            || !(isSet(receipt.value(QStringLiteral("is_paid"))) || isSet(receipt.value(QStringLiteral("is_fiscal")))))
            continue;
        m_paying.insert(uuid);
        QString order = receipt.value(QStringLiteral("order_uuid")).toString();
        if (order.isEmpty())
            order = store.row(kReceipt, uuidKey(uuid)).value_or(QJsonObject()).value(QStringLiteral("order_uuid")).toString();
        m_payingOrders.insert(order);
    }
    // A receipt paid here and by the request's terminal, which had not heard
    // of it: the version the terminals' rule gives stands here too.
    QHash<QString, QList<QJsonObject>> bodyPayments;
    for (const QJsonValue &value : body.value(kPayment).toArray()) {
        const QJsonObject payment = value.toObject();
        const QString receipt = payment.value(QStringLiteral("receipt_uuid")).toString();
        if (m_settled.contains(receipt) && !isSet(payment.value(QStringLiteral("deleted_at"))))
            bodyPayments[receipt].append(payment);
    }
    for (auto it = bodyPayments.cbegin(); it != bodyPayments.cend(); ++it) {
        QHash<QString, QJsonObject> live;
        for (const QJsonValue &value : store.rows(kPayment)) {
            const QJsonObject payment = value.toObject();
            if (payment.value(QStringLiteral("receipt_uuid")).toString() == it.key()
                && !isSet(payment.value(QStringLiteral("deleted_at"))))
                live.insert(payment.value(kUuid).toString(), payment);
        }
        QString requester;
        for (const QJsonObject &payment : *it) {
            live.insert(payment.value(kUuid).toString(), payment);
            if (requester.isEmpty())
                requester = payment.value(QStringLiteral("terminal_uuid")).toString();
        }
        QList<PaidTwice::Payer> payers;
        for (const QJsonObject &payment : std::as_const(live))
            PaidTwice::count(payers, payment.value(QStringLiteral("terminal_uuid")).toString(),
                             payment.value(QStringLiteral("created_at")).toInteger(),
                             payment.value(QStringLiteral("amount")).toInteger());
        if (requester.isEmpty() || PaidTwice::versionOf(payers) != requester)
            continue;
        m_paying.insert(it.key());
        m_payingOrders.insert(store.row(kReceipt, uuidKey(it.key())).value_or(QJsonObject()).value(QStringLiteral("order_uuid")).toString());
    }
    m_settledOrders.remove(QString());
    m_payingOrders.remove(QString());
    for (const QJsonValue &value : body.value(kItem).toArray()) {
        const QJsonObject item = value.toObject();
        m_itemReceipts.insert(item.value(kUuid).toString(), item.value(QStringLiteral("receipt_uuid")).toString());
    }
}

QString PaidReceiptGuard::receiptOf(const QString &table, const QJsonObject &row, const QJsonObject &stored) const
{
    if (table == kReceipt)
        return row.value(kUuid).toString();
    if (table == kChange) {
        QString item = stored.value(QStringLiteral("receipt_item_uuid")).toString();
        if (item.isEmpty())
            item = row.value(QStringLiteral("receipt_item_uuid")).toString();
        const QString receipt =
            m_store.row(kItem, uuidKey(item)).value_or(QJsonObject()).value(QStringLiteral("receipt_uuid")).toString();
        return receipt.isEmpty() ? m_itemReceipts.value(item) : receipt;
    }
    if (table == kItem || table == kPayment) {
        const QString receipt = stored.value(QStringLiteral("receipt_uuid")).toString();
        return receipt.isEmpty() ? row.value(QStringLiteral("receipt_uuid")).toString() : receipt;
    }
    return {};
}

QString PaidReceiptGuard::receiptKeyOf(const QString &table, const QJsonObject &row) const
{
    // A line moved into a paid receipt: that receipt is the one to hear of.
    const QString target = table == kItem ? row.value(QStringLiteral("receipt_uuid")).toString() : QString();
    if (m_settled.contains(target))
        return uuidKey(target);
    const QJsonObject stored = m_store.row(table, uuidKey(row.value(kUuid).toString())).value_or(QJsonObject());
    return uuidKey(receiptOf(table, row, stored));
}

PaidReceiptGuard::Verdict PaidReceiptGuard::judge(const QString &table, const QJsonObject &row, QString *why) const
{
    const QString uuid = row.value(kUuid).toString();
    if (uuid.isEmpty() || (table != kOrder && !fixedColumns().contains(table)))
        return Verdict::Write;
    const QJsonObject stored = m_store.row(table, uuidKey(uuid)).value_or(QJsonObject());
    const bool known = !stored.isEmpty();
    const auto lowered = [&](const char *flag) {
        const QString column = QString::fromLatin1(flag);
        return row.contains(column) && !isSet(row.value(column)) && isSet(stored.value(column));
    };
    const auto removes = [&] {
        return isSet(row.value(QStringLiteral("deleted_at"))) && !isSet(stored.value(QStringLiteral("deleted_at")));
    };

    if (table == kOrder) {
        if (m_payingOrders.contains(uuid))
            return Verdict::WriteWhateverAge;
        if (!known || !m_settledOrders.contains(uuid))
            return Verdict::Write;
        if (lowered("is_paid") || lowered("is_closed"))
            *why = QStringLiteral("it reopens an order paid here");
        else if (removes())
            *why = QStringLiteral("it removes an order paid here");
        return why->isEmpty() ? Verdict::Write : Verdict::Refuse;
    }

    const QString receipt = receiptOf(table, row, stored);
    // A terminal's removal of a line it never sent here: nothing to keep.
    if (!known && receipt.isEmpty() && (table == kItem || table == kChange)
        && isSet(row.value(QStringLiteral("deleted_at")))) {
        *why = QStringLiteral("it removes a line never held here");
        return Verdict::Refuse;
    }
    // A line moved into a paid receipt is a line added to it.
    if (table == kItem && known) {
        const QString target = row.value(QStringLiteral("receipt_uuid")).toString();
        if (!target.isEmpty() && target != receipt && m_settled.contains(target)) {
            *why = QStringLiteral("it adds a line to a receipt paid here");
            return Verdict::Refuse;
        }
    }
    if (m_paying.contains(receipt))
        return Verdict::WriteWhateverAge;
    if (!m_settled.contains(receipt))
        return Verdict::Write;
    *why = settledFault(table, row, stored, receipt);
    return why->isEmpty() ? Verdict::Write : Verdict::Refuse;
}

QString PaidReceiptGuard::settledFault(const QString &table, const QJsonObject &row, const QJsonObject &stored,
                                       const QString &receipt) const
{
    const bool known = !stored.isEmpty();
    const bool removes =
        isSet(row.value(QStringLiteral("deleted_at"))) && !isSet(stored.value(QStringLiteral("deleted_at")));
    if (table == kReceipt) {
        for (const char *flag : {"is_paid", "is_fiscal"}) {
            const QString column = QString::fromLatin1(flag);
            if (row.contains(column) && !isSet(row.value(column)) && isSet(stored.value(column)))
                return QStringLiteral("it unpays a receipt paid here");
        }
    } else if (!known) {
        // A line that arrives removed changes no figure of the receipt.
        if ((table == kItem || table == kChange) && !isSet(row.value(QStringLiteral("deleted_at"))))
            return QStringLiteral("it adds a line to a receipt paid here");
        // A payment of the payer's own comes with its receipt.
        return {};
    }
    if (removes) {
        if (table == kItem && uncovered(receipt, stored))
            return {};
        return QStringLiteral("it removes a row of a receipt paid here");
    }
    for (const QString &column : fixedColumns().value(table)) {
        if (row.contains(column) && !sameValue(row.value(column), stored.value(column)))
            return QStringLiteral("it changes %1 of a receipt paid here").arg(column);
    }
    return {};
}

bool PaidReceiptGuard::uncovered(const QString &receipt, const QJsonObject &line) const
{
    // The receipt's live lines exceed what was paid by this line at least:
    // it came after the payment, which never covered it.
    const qint64 paid =
        m_store.row(kReceipt, uuidKey(receipt)).value_or(QJsonObject()).value(QStringLiteral("total_amount")).toInteger();
    qint64 lines = 0;
    for (const QJsonValue &value : m_store.rows(kItem)) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("receipt_uuid")).toString() == receipt
            && !isSet(item.value(QStringLiteral("deleted_at"))))
            lines += item.value(QStringLiteral("total")).toInteger();
    }
    return lines - line.value(QStringLiteral("total")).toInteger() >= paid;
}
