#include "PaidReceiptGuard.h"

#include "BackofficeStore.h"
#include "services/received/PaidReceiptColumns.h"
#include "services/received/PaidTwice.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <utility>

namespace {

const QString kOrder = QStringLiteral("order");
const QString kReceipt = QStringLiteral("receipt");
const QString kItem = QStringLiteral("receipt_item");
const QString kChange = QStringLiteral("receipt_item_recipe_change");
const QString kPayment = QStringLiteral("receipt_payment");
const QString kUuid = QStringLiteral("uuid");

// The figures and links of a settled receipt's rows, as the terminal judges them.
const QHash<QString, QStringList> &fixedColumns()
{
    return PaidReceiptColumns::all();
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

PaidReceiptGuard::PaidReceiptGuard(const BackofficeStore &store, const QJsonObject &body, const QString &requester)
    : PaidReceiptGuard(StoredRows{[&store](const QString &table) { return store.rows(table); },
                                  [&store](const QString &table, const QString &key) {
                                      return store.row(table, key).value_or(QJsonObject());
                                  }},
                       body, requester)
{
}

PaidReceiptGuard::PaidReceiptGuard(StoredRows stored, const QJsonObject &body, const QString &requester)
    : m_store(std::move(stored)), m_requester(requester)
{
    for (const QJsonValue &value : m_store.all(kReceipt)) {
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
            order = m_store.one(kReceipt, uuidKey(uuid)).value(QStringLiteral("order_uuid")).toString();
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
        for (const QJsonValue &value : m_store.all(kPayment)) {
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
        m_payingOrders.insert(m_store.one(kReceipt, uuidKey(it.key())).value(QStringLiteral("order_uuid")).toString());
    }
    m_settledOrders.remove(QString());
    m_payingOrders.remove(QString());
    QHash<QString, QList<QJsonObject>> settledLines;
    for (const QJsonValue &value : body.value(kItem).toArray()) {
        const QJsonObject item = value.toObject();
        m_itemReceipts.insert(item.value(kUuid).toString(), item.value(QStringLiteral("receipt_uuid")).toString());
        const QString receipt = receiptOf(kItem, item, m_store.one(kItem, uuidKey(item.value(kUuid).toString())));
        if (m_settled.contains(receipt))
            settledLines[receipt] << item;
    }
    for (auto it = settledLines.cbegin(); it != settledLines.cend(); ++it) {
        if (mendsToPayment(it.key(), it.value()))
            m_mending.insert(it.key());
    }
}

bool PaidReceiptGuard::mendsToPayment(const QString &receipt, const QList<QJsonObject> &lines) const
{
    const qint64 paid = m_store.one(kReceipt, uuidKey(receipt)).value(QStringLiteral("total_amount")).toInteger();
    QHash<QString, QJsonObject> received;
    for (const QJsonObject &line : lines)
        received.insert(line.value(kUuid).toString(), line);
    qint64 stored = 0;
    qint64 mended = 0;
    for (const QJsonValue &value : m_store.all(kItem)) {
        const QJsonObject item = value.toObject();
        const QString uuid = item.value(kUuid).toString();
        if (item.value(QStringLiteral("receipt_uuid")).toString() != receipt)
            continue;
        QJsonObject laid = item;
        const QJsonObject line = received.value(uuid);
        for (auto column = line.constBegin(); column != line.constEnd(); ++column)
            laid.insert(column.key(), column.value());
        received.remove(uuid);
        if (!isSet(item.value(QStringLiteral("deleted_at"))))
            stored += item.value(QStringLiteral("total")).toInteger();
        if (laid.value(QStringLiteral("receipt_uuid")).toString() == receipt && !isSet(laid.value(QStringLiteral("deleted_at"))))
            mended += laid.value(QStringLiteral("total")).toInteger();
    }
    // Lines new here or held in another receipt are never the payer's mending: they are added lines.
    if (!received.isEmpty() || mended != paid)
        return false;
    return stored != paid || (!m_requester.isEmpty() && payerOf(receipt) == m_requester);
}

QString PaidReceiptGuard::payerOf(const QString &receipt) const
{
    QList<PaidTwice::Payer> payers;
    for (const QJsonValue &value : m_store.all(kPayment)) {
        const QJsonObject payment = value.toObject();
        if (payment.value(QStringLiteral("receipt_uuid")).toString() == receipt
            && !isSet(payment.value(QStringLiteral("deleted_at"))))
            PaidTwice::count(payers, payment.value(QStringLiteral("terminal_uuid")).toString(),
                             payment.value(QStringLiteral("created_at")).toInteger(),
                             payment.value(QStringLiteral("amount")).toInteger());
    }
    return payers.size() == 1 ? payers.first().terminal : PaidTwice::versionOf(payers);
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
            m_store.one(kItem, uuidKey(item)).value(QStringLiteral("receipt_uuid")).toString();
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
    const QJsonObject stored = m_store.one(table, uuidKey(row.value(kUuid).toString()));
    return uuidKey(receiptOf(table, row, stored));
}

PaidReceiptGuard::Verdict PaidReceiptGuard::judge(const QString &table, const QJsonObject &row, QString *why) const
{
    const Verdict verdict = judged(table, row, why);
    if (verdict != Verdict::Refuse || (table != kOrder && table != kReceipt))
        return verdict;
    const QJsonValue time = row.value(QStringLiteral("updated_at"));
    const QJsonValue storedTime = m_store.one(table, uuidKey(row.value(kUuid).toString())).value(QStringLiteral("updated_at"));
    return time.isDouble() && storedTime.isDouble() && time.toInteger() < storedTime.toInteger() ? Verdict::Earlier
                                                                                                 : verdict;
}

PaidReceiptGuard::Verdict PaidReceiptGuard::judged(const QString &table, const QJsonObject &row, QString *why) const
{
    const QString uuid = row.value(kUuid).toString();
    if (uuid.isEmpty() || (table != kOrder && !fixedColumns().contains(table)))
        return Verdict::Write;
    const QJsonObject stored = m_store.one(table, uuidKey(uuid));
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
        if (!why->isEmpty())
            return Verdict::Refuse;
        // Its paid receipt proves the close, whatever the age of the open row it meets.
        const auto raised = [&](const char *flag) {
            const QString column = QString::fromLatin1(flag);
            return isSet(row.value(column)) && !isSet(stored.value(column));
        };
        return raised("is_paid") || raised("is_closed") ? Verdict::WriteWhateverAge : Verdict::Write;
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
    if (m_paying.contains(receipt) || (table == kItem && known && m_mending.contains(receipt)))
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
    // A late line leaves for a receipt of its own as it would leave removed: the sale stays.
    const bool leaves = table == kItem && known && row.contains(QStringLiteral("receipt_uuid"))
        && row.value(QStringLiteral("receipt_uuid")).toString() != receipt;
    if ((removes || leaves) && table == kItem && uncovered(receipt, stored))
        return {};
    if (removes)
        return QStringLiteral("it removes a row of a receipt paid here");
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
        m_store.one(kReceipt, uuidKey(receipt)).value(QStringLiteral("total_amount")).toInteger();
    qint64 lines = 0;
    for (const QJsonValue &value : m_store.all(kItem)) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("receipt_uuid")).toString() == receipt
            && !isSet(item.value(QStringLiteral("deleted_at"))))
            lines += item.value(QStringLiteral("total")).toInteger();
    }
    return lines - line.value(QStringLiteral("total")).toInteger() >= paid;
}

QStringList PaidReceiptGuard::linesOf(const QString &receiptKey) const
{
    QStringList lines;
    if (receiptKey.isEmpty())
        return lines;
    for (const QJsonValue &value : m_store.all(kItem)) {
        const QJsonObject item = value.toObject();
        if (uuidKey(item.value(QStringLiteral("receipt_uuid")).toString()) == receiptKey)
            lines << uuidKey(item.value(kUuid).toString());
    }
    return lines;
}
