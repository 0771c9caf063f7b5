#include "PaidClaim.h"

#include "db/AsyncSQLQuery.h"
#include "models/HeardRows.h"
#include "records/PaymentTerminal.h"

#include <QJsonArray>
#include <QSqlQuery>

#include <algorithm>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

const QString kReceipt = QStringLiteral("receipt");
const QString kItem = QStringLiteral("receipt_item");
const QString kPayment = QStringLiteral("receipt_payment");
const QString kFiscal = QStringLiteral("receipt_fiscal");
const QString kUuid = QStringLiteral("uuid");
const QString kReceiptUuid = QStringLiteral("receipt_uuid");
const QString kDeletedAt = QStringLiteral("deleted_at");

bool isSet(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : (value.isDouble() ? value.toDouble() != 0.0 : false);
}

bool claimsSettled(const QJsonObject &row)
{
    return isSet(row.value(QStringLiteral("is_paid"))) || isSet(row.value(QStringLiteral("is_fiscal")));
}

// A received row's column where it carries one, else the stored value.
qint64 laid(const QJsonObject &row, const QString &column, qint64 stored)
{
    const auto found = row.constFind(column);
    return found == row.constEnd() || found->isNull() ? stored : found->toInteger(stored);
}

// The received rows of a receipt, laid over its stored ones, by uuid: whether
// each is live, and what it counts.
struct Counted
{
    bool known = false;
    bool live = false;
    qint64 amount = 0;
    // Written on this terminal, as the change queue holds it.
    bool own = false;
};

// Live as the row says where it says, else as stored; a new row is live.
bool liveAfter(const QJsonObject &row, const Counted &stored)
{
    const auto found = row.constFind(QStringLiteral("deleted_at"));
    if (found != row.constEnd())
        return !isSet(*found);
    return !stored.known || stored.live;
}

} // namespace

PaidClaim::PaidClaim(const QJsonObject &tables, SenderPolicy policy) : m_tables(tables), m_policy(std::move(policy)) {}

const QHash<QString, QJsonObject> &PaidClaim::received(const QString &table)
{
    auto found = m_received.find(table);
    if (found == m_received.end()) {
        QHash<QString, QJsonObject> rows;
        for (const QJsonValue &value : m_tables.value(table).toArray()) {
            const QJsonObject row = value.toObject();
            const QString uuid = row.value(kUuid).toString();
            if (uuid.isEmpty() || (table == kPayment && !sendersPayment(uuid, row)))
                continue;
            rows.insert(uuid, row);
        }
        found = m_received.insert(table, rows);
    }
    return *found;
}

bool PaidClaim::sendersPayment(const QString &uuid, const QJsonObject &row) const
{
    const QString named = row.value(QStringLiteral("terminal_uuid")).toString();
    if (m_policy.relaysEveryTerminalsPayments() || PaymentTerminal::mayBe(named, m_policy.terminal()))
        return true;
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT 1 FROM receipt_payment WHERE uuid = ?"), {uuid});
    return query.next();
}

QJsonObject PaidClaim::storedReceipt(const QString &receiptUuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT order_uuid, ifnull(is_paid, 0), ifnull(is_fiscal, 0), ifnull(total_amount, 0), "
                       "ifnull(type, '') FROM receipt WHERE uuid = ?"),
        {receiptUuid});
    if (!query.next())
        return {};
    return {{QStringLiteral("order_uuid"), query.value(0).toString()},
            {QStringLiteral("settled"), query.value(1).toBool() || query.value(2).toBool()},
            {QStringLiteral("total_amount"), query.value(3).toLongLong()},
            {QStringLiteral("type"), query.value(4).toString()}};
}

PaidClaim::Sums PaidClaim::sums(const QString &receiptUuid)
{
    Sums sums;
    // The rows of one table for the receipt: the stored ones, and the
    // received ones that belong to it laid over them; `whole` gets the
    // received whole rows that are the payer's word, `ownRows` those that are
    // this terminal's own coming back.
    const auto count = [&](const QString &table, const QString &storedSql,
                           const std::function<Counted(const QJsonObject &, const Counted &)> &lay, QSet<QString> *whole,
                           QSet<QString> *ownRows) {
        QHash<QString, Counted> stored;
        QSqlQuery query = AsyncSQLQuery::execHere(storedSql, {receiptUuid});
        while (query.next())
            stored.insert(query.value(0).toString(),
                          {true, query.value(2).toLongLong() == 0, query.value(1).toLongLong(), query.value(3).toBool()});
        query.finish();
        QHash<QString, Counted> rows;
        for (auto it = received(table).cbegin(); it != received(table).cend(); ++it) {
            const auto here = stored.constFind(it.key());
            const QString target = it->contains(kReceiptUuid) ? it->value(kReceiptUuid).toString()
                                                              : (here != stored.cend() ? receiptUuid : QString());
            if (target != receiptUuid) {
                // Moved out of the receipt.
                stored.remove(it.key());
                continue;
            }
            const Counted row = lay(*it, here != stored.cend() ? *here : Counted());
            rows.insert(it.key(), row);
            // A whole row of the receipt is the payer's, unless the back
            // office answers this terminal's own row back as it holds it.
            const bool own = m_policy.repeatsOwnRows() && here != stored.cend() && here->own && here->live == row.live
                && here->amount == row.amount;
            // So is a line stored in the receipt that the row carries by its changed columns alone:
            // the payer's sale queues a line it made by what it changes, as it went whole when made.
            if (it->contains(kReceiptUuid) || (table == kItem && here != stored.cend()))
                (own ? ownRows : whole)->insert(it.key());
        }
        return std::make_pair(stored, rows);
    };

    QSet<QString> payersLines;
    QSet<QString> ownLines;
    const auto [storedLines, receivedLines] = count(
        kItem,
        QStringLiteral("SELECT uuid, ifnull(total, 0) - ifnull(expense_bonus, 0), ifnull(deleted_at, 0), "
                       "EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = i.uuid) FROM receipt_item i WHERE receipt_uuid = ?"),
        [](const QJsonObject &row, const Counted &stored) {
            // Stored figures stand for the columns the row does not carry.
            const qint64 bonus = row.contains(QStringLiteral("expense_bonus"))
                ? row.value(QStringLiteral("expense_bonus")).toInteger()
                : 0;
            const qint64 money = row.contains(QStringLiteral("total")) ? row.value(QStringLiteral("total")).toInteger() - bonus
                                                                       : stored.amount;
            return Counted{true, liveAfter(row, stored), money, stored.own};
        },
        &payersLines, &ownLines);
    if (!m_payersLines.contains(receiptUuid))
        m_payersLines.insert(receiptUuid, payersLines);
    // The payer's lines: those its message carries whole, or those stored where it carries none.
    const auto due = [&sums](const Counted &line) {
        if (line.live) {
            sums.due += line.amount;
            ++sums.lines;
        }
    };
    // The back office answers a paid receipt with only lines written here, the payer's among
    // them as it paid them, or with none (it holds them as this terminal sent them): which of
    // this terminal's lines it paid, its payments and paid total tell; those it holds and the
    // payment did not cover came too late. A receipt nobody claims paid owes all its lines.
    const bool anyOwn = !ownLines.isEmpty()
        || std::any_of(storedLines.cbegin(), storedLines.cend(), [](const Counted &line) { return line.own && line.live; });
    const bool ownOnly = m_policy.repeatsOwnRows() && payersLines.isEmpty() && anyOwn
        && isSet(received(kReceipt).value(receiptUuid).value(QStringLiteral("is_paid")));
    if (payersLines.isEmpty() && !ownOnly) {
        for (const Counted &line : storedLines)
            due(line);
    } else if (ownOnly) {
        for (auto it = storedLines.cbegin(); it != storedLines.cend(); ++it) {
            const auto carried = receivedLines.constFind(it.key());
            const Counted &line = carried == receivedLines.cend() ? *it : *carried;
            if (it->own)
                sums.own += line.live ? line.amount : 0;
            else
                due(line);
        }
    } else {
        for (const QString &uuid : std::as_const(payersLines))
            due(receivedLines.value(uuid));
        // This terminal's own lines the payer may never have had: carried back, or stored and not carried.
        for (const QString &uuid : std::as_const(ownLines))
            sums.own += receivedLines.value(uuid).live ? receivedLines.value(uuid).amount : 0;
        for (auto it = storedLines.cbegin(); it != storedLines.cend(); ++it) {
            if (it->own && it->live && !receivedLines.contains(it.key()))
                sums.own += it->amount;
        }
    }

    const auto liveSum = [](const QHash<QString, Counted> &stored, const QHash<QString, Counted> &rows) {
        qint64 sum = 0;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (!rows.contains(it.key()) && it->live)
                sum += it->amount;
        }
        for (const Counted &row : rows) {
            if (row.live)
                sum += row.amount;
        }
        return sum;
    };
    QSet<QString> wholePayments;
    const auto [storedPayments, receivedPayments] = count(
        kPayment,
        QStringLiteral("SELECT uuid, ifnull(amount, 0), ifnull(deleted_at, 0) FROM receipt_payment WHERE receipt_uuid = ?"),
        [](const QJsonObject &row, const Counted &stored) {
            return Counted{true, liveAfter(row, stored), laid(row, QStringLiteral("amount"), stored.amount)};
        },
        &wholePayments, &wholePayments);
    sums.paid = liveSum(storedPayments, receivedPayments);

    QSet<QString> wholeFiscal;
    const auto [storedFiscal, receivedFiscal] = count(
        kFiscal,
        QStringLiteral("SELECT uuid, ifnull(kkt_total, 0), CASE WHEN ifnull(type, 'sell') = 'sell' THEN 0 ELSE 1 END "
                       "FROM receipt_fiscal WHERE receipt_uuid = ?"),
        [](const QJsonObject &row, const Counted &stored) {
            // A fiscal record counts while it is a sale.
            const bool sale = row.contains(QStringLiteral("type"))
                ? row.value(QStringLiteral("type")).toString(QStringLiteral("sell")) == QLatin1String("sell")
                : !stored.known || stored.live;
            return Counted{true, sale, laid(row, QStringLiteral("kkt_total"), stored.amount)};
        },
        &wholeFiscal, &wholeFiscal);
    sums.fiscal = liveSum(storedFiscal, receivedFiscal);
    return sums;
}

QString PaidClaim::judge(const QString &receiptUuid, const QJsonObject &row)
{
    const auto known = m_verdicts.constFind(receiptUuid);
    if (known != m_verdicts.cend())
        return *known;
    const QJsonObject stored = storedReceipt(receiptUuid);
    const Sums sums = this->sums(receiptUuid);
    const qint64 total = laid(row, QStringLiteral("total_amount"), stored.value(QStringLiteral("total_amount")).toInteger());
    // The payer's rounding of a receipt discount over its lines: a kopeck a line.
    const qint64 slack = qMax(1, sums.lines);
    QString fault;
    if (m_policy.repeatsOwnRows() && isSet(row.value(QStringLiteral("is_paid"))) && sums.own > 0) {
        // The back office's answer, which may still hold lines this terminal
        // added after the payment: its payments make its paid total, cover
        // the payer's lines, and those with this terminal's own make it up.
        // Of a receipt paid on two terminals, the payments of the one whose
        // version it carries make that total.
        const qint64 paid = versionPaid(receiptUuid, sums.paid);
        if (paid == 0 || std::llabs(paid - total) > slack)
            fault = QStringLiteral("its total_amount %1 is not what its payments come to (%2)").arg(total).arg(paid);
        else if (sums.due > total + slack || sums.due + sums.own + slack < total)
            fault = QStringLiteral("its total_amount %1 is not what its lines come to (%2)").arg(total).arg(sums.due);
    } else if (isSet(row.value(QStringLiteral("is_paid")))) {
        if (sums.paid + slack < sums.due)
            fault = QStringLiteral("it settles a receipt whose lines come to %1 with payments of %2").arg(sums.due).arg(sums.paid);
        else if (std::llabs(total - sums.due) > slack)
            fault = QStringLiteral("its total_amount %1 is not what its lines come to (%2)").arg(total).arg(sums.due);
    } else if (sums.fiscal + slack < sums.due && sums.paid + slack < sums.due) {
        fault = QStringLiteral("it fiscalises a receipt whose lines come to %1 with a fiscal record of %2 and payments of %3")
                    .arg(sums.due)
                    .arg(sums.fiscal)
                    .arg(sums.paid);
    }
    m_verdicts.insert(receiptUuid, fault);
    if (!fault.isEmpty() && !stored.isEmpty() && !stored.value(QStringLiteral("settled")).toBool())
        m_ordersLeftOpen.insert(stored.value(QStringLiteral("order_uuid")).toString());
    return fault;
}

qint64 PaidClaim::versionPaid(const QString &receiptUuid, qint64 paid)
{
    bool heardNow = false;
    const QList<PaidTwice::Payer> payers = this->payers(receiptUuid, &heardNow);
    const QString standing = PaidTwice::versionOf(payers);
    for (const PaidTwice::Payer &payer : payers) {
        if (!standing.isEmpty() && payer.terminal == standing)
            return payer.paid;
    }
    return paid;
}

QString PaidClaim::receiptFault(const QString &receiptUuid, const QJsonObject &row)
{
    return judge(receiptUuid, row);
}

bool PaidClaim::refused(const QString &receiptUuid)
{
    const auto known = m_verdicts.constFind(receiptUuid);
    if (known != m_verdicts.cend())
        return !known->isEmpty();
    const QJsonObject row = received(kReceipt).value(receiptUuid);
    if (!claimsSettled(row))
        return false;
    const QJsonObject stored = storedReceipt(receiptUuid);
    if (stored.isEmpty() || stored.value(QStringLiteral("settled")).toBool())
        return false;
    return !judge(receiptUuid, row).isEmpty();
}

QString PaidClaim::orderFault(const QString &orderUuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid, ifnull(is_paid, 0) FROM receipt WHERE order_uuid = ? AND ifnull(deleted_at, 0) = 0 "
                       "AND type = 'full'"),
        {orderUuid});
    QList<std::pair<QString, bool>> receipts;
    while (query.next())
        receipts.append({query.value(0).toString(), query.value(1).toBool()});
    query.finish();
    QSet<QString> late;
    bool anyPaid = false;
    for (const auto &[receipt, paid] : std::as_const(receipts)) {
        if (paid) {
            anyPaid = true;
            continue;
        }
        const QJsonObject row = received(kReceipt).value(receipt);
        if (isSet(row.value(kDeletedAt)))
            continue;
        QString fault;
        if (claimsSettled(row)) {
            fault = judge(receipt, row);
            anyPaid = anyPaid || fault.isEmpty();
        } else if (sums(receipt).due > 0) {
            if (addedHere(receipt))
                late.insert(receipt);
            else
                fault = QStringLiteral("it closes an order whose receipt %1 is not paid").arg(receipt);
        }
        if (!fault.isEmpty()) {
            m_ordersLeftOpen.insert(orderUuid);
            return fault;
        }
    }
    // A receipt added here alone does not hold an order its other receipts prove paid (it becomes an
    // order of its own, LateOrders); alone it proves nothing.
    if (!late.isEmpty() && !anyPaid) {
        m_ordersLeftOpen.insert(orderUuid);
        return QStringLiteral("it closes an order whose receipt %1 is not paid").arg(*late.cbegin());
    }
    return {};
}

bool PaidClaim::addedHere(const QString &receiptUuid)
{
    // Made here, each live line too (queued whole, with its receipt or order: a recalculation
    // queues another's row again with its figures alone), and no word of another writer's of
    // it: no line the message carries that is not this terminal's own, no payment, no fiscal record.
    // A row heard from another terminal goes whole the first time this one changes it: it stays another's.
    const QString notHeard = HeardRows::notHeard(QStringLiteral("s.entity_uuid"));
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = ? AND json_valid(s.body) "
                       "AND json_extract(s.body, '$.order_uuid') IS NOT NULL AND %1), "
                       "(SELECT COUNT(*) FROM receipt_item i WHERE i.receipt_uuid = ? AND ifnull(i.deleted_at, 0) = 0 "
                       "AND NOT EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = i.uuid AND json_valid(s.body) "
                       "AND json_extract(s.body, '$.receipt_uuid') IS NOT NULL AND %1)), "
                       "EXISTS (SELECT 1 FROM receipt_payment WHERE receipt_uuid = ?) "
                       "OR EXISTS (SELECT 1 FROM receipt_fiscal WHERE receipt_uuid = ?)")
            .arg(notHeard),
        {receiptUuid, receiptUuid, receiptUuid, receiptUuid});
    if (!query.next() || !query.value(0).toBool() || query.value(1).toLongLong() > 0 || query.value(2).toBool())
        return false;
    query.finish();
    for (const QString &table : {kPayment, kFiscal}) {
        for (const QJsonObject &row : received(table)) {
            if (row.value(kReceiptUuid).toString() == receiptUuid)
                return false;
        }
    }
    for (auto it = received(kItem).cbegin(); it != received(kItem).cend(); ++it) {
        if (it->value(kReceiptUuid).toString() != receiptUuid)
            continue;
        QSqlQuery own = AsyncSQLQuery::execHere(QStringLiteral("SELECT 1 FROM sync s WHERE s.entity_uuid = ? AND json_valid(s.body) "
                                                               "AND json_extract(s.body, '$.receipt_uuid') IS NOT NULL AND %1")
                                                    .arg(notHeard),
                                                {it.key()});
        if (!own.next())
            return false;
    }
    return true;
}

bool PaidClaim::provesPaid(const QString &orderUuid)
{
    if (!orderFault(orderUuid).isEmpty())
        return false;
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid, ifnull(is_paid, 0) FROM receipt WHERE order_uuid = ? AND ifnull(deleted_at, 0) = 0 "
                       "AND type = 'full'"),
        {orderUuid});
    while (query.next()) {
        if (query.value(1).toBool() || isSet(received(kReceipt).value(query.value(0).toString()).value(QStringLiteral("is_paid"))))
            return true;
    }
    return false;
}

QList<PaidTwice::Payer> PaidClaim::payers(const QString &receiptUuid, bool *heardNow)
{
    struct Payment
    {
        QString terminal;
        qint64 createdAt = 0;
        qint64 amount = 0;
        bool live = false;
    };
    QHash<QString, Payment> payments;
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid, ifnull(terminal_uuid, ''), ifnull(created_at, 0), ifnull(amount, 0), "
                       "ifnull(deleted_at, 0) FROM receipt_payment WHERE receipt_uuid = ?"),
        {receiptUuid});
    QSet<QString> heard;
    while (query.next()) {
        const Payment payment{query.value(1).toString(), query.value(2).toLongLong(), query.value(3).toLongLong(),
                              query.value(4).toLongLong() == 0};
        payments.insert(query.value(0).toString(), payment);
        if (payment.live)
            heard.insert(payment.terminal);
    }
    query.finish();
    *heardNow = false;
    for (auto it = received(kPayment).cbegin(); it != received(kPayment).cend(); ++it) {
        const auto here = payments.constFind(it.key());
        const bool stored = here != payments.cend();
        if (it->value(kReceiptUuid).toString(stored ? receiptUuid : QString()) != receiptUuid)
            continue;
        Payment payment = stored ? *here : Payment();
        // Who took a stored payment and when stay as stored.
        if (it->contains(QStringLiteral("terminal_uuid")) && payment.terminal.isEmpty())
            payment.terminal = it->value(QStringLiteral("terminal_uuid")).toString();
        if (!stored || payment.createdAt == 0)
            payment.createdAt = laid(*it, QStringLiteral("created_at"), payment.createdAt);
        payment.amount = laid(*it, QStringLiteral("amount"), payment.amount);
        payment.live = it->contains(kDeletedAt) ? !isSet(it->value(kDeletedAt)) : (!stored || payment.live);
        payments.insert(it.key(), payment);
        if (payment.live && !payment.terminal.isEmpty() && !heard.contains(payment.terminal))
            *heardNow = true;
    }
    QList<PaidTwice::Payer> payers;
    for (const Payment &payment : std::as_const(payments)) {
        if (payment.live)
            PaidTwice::count(payers, payment.terminal, payment.createdAt, payment.amount);
    }
    return payers;
}

bool PaidClaim::fiscalisedBy(const QString &receiptUuid, const QString &terminal)
{
    const auto sale = [](const QJsonValue &type) { return type.toString(QStringLiteral("sell")) == QLatin1String("sell"); };
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT 1 FROM receipt_fiscal WHERE receipt_uuid = ? AND terminal_uuid = ? AND ifnull(type, 'sell') = 'sell'"),
        {receiptUuid, terminal});
    bool found = query.next();
    query.finish();
    for (const QJsonObject &row : received(kFiscal)) {
        const bool own = row.value(kReceiptUuid).toString() == receiptUuid
            && row.value(QStringLiteral("terminal_uuid")).toString() == terminal;
        if (own && sale(row.value(QStringLiteral("type"))))
            found = true;
    }
    return found;
}

bool PaidClaim::covers(const QString &receiptUuid, qint64 amount)
{
    // The back office keeps one version of a paid receipt, the payer's: the
    // total it carries is that version's, whichever of its lines this
    // terminal holds alike (those read as this terminal's own).
    const QJsonObject row = received(kReceipt).value(receiptUuid);
    if (m_policy.vouchesForPaidTotal() && row.value(QStringLiteral("total_amount")).isDouble())
        return amount + 1 >= row.value(QStringLiteral("total_amount")).toInteger();
    const Sums sums = this->sums(receiptUuid);
    return amount + qMax(1, sums.lines) >= sums.due;
}
