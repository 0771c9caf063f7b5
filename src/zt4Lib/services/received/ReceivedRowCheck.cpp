#include "ReceivedRowCheck.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "records/PaymentTerminal.h"
#include "records/ReceiptFiscal.h"
#include "services/received/PaidReceiptColumns.h"
#include "services/received/PaidHere.h"
#include "services/received/ReceivedAge.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kOrder = QStringLiteral("order");
const QString kReceipt = QStringLiteral("receipt");
const QString kItem = QStringLiteral("receipt_item");
const QString kChange = QStringLiteral("receipt_item_recipe_change");
const QString kPayment = QStringLiteral("receipt_payment");
const QString kUuid = QStringLiteral("uuid");

// Kopecks, stored in 32-bit columns.
const QHash<QString, QStringList> &moneyColumns()
{
    static const QHash<QString, QStringList> columns{
        {kReceipt, {"total_amount", "reset_amount", "discount_base_sum", "discount_amount"}},
        {kItem, {"menu_price", "price", "recipe_price", "discount_amount", "discount_receipt", "expense_bonus", "total",
                 "replenishment_bonus", "discount_base_sum"}},
        {kChange, {"base_price", "price", "discount_amount", "total", "discount_receipt_amount"}},
        {kPayment, {"amount"}},
    };
    return columns;
}

// A free price above the menu's is a line discount below zero.
bool maySignBelowZero(const QString &table, const QString &column)
{
    return table == kItem && (column == QLatin1String("discount_amount") || column == QLatin1String("discount_base_sum"));
}

// What a modifier line taking an ingredient away carries below zero.
bool takenAway(const QString &column)
{
    return column == QLatin1String("total") || column == QLatin1String("discount_amount");
}

// Hundredths of a percent.
const QHash<QString, QStringList> &percentColumns()
{
    static const QHash<QString, QStringList> columns{
        {kReceipt, {"discount_base_percent"}},
        {kItem, {"discount_base_percent"}},
    };
    return columns;
}

const QHash<QString, QStringList> &quantityColumns()
{
    static const QHash<QString, QStringList> columns{
        {kItem, {"quantity"}},
        {kChange, {"quantity", "step_quantity"}},
    };
    return columns;
}

// What a settled receipt's rows never change.
const QHash<QString, QStringList> &fixedColumns()
{
    return PaidReceiptColumns::all();
}

constexpr double kMostHundredthsPercent = 10000.0;
constexpr double kMostQuantity = 1.0e9;

bool isSet(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : (value.isDouble() ? value.toDouble() != 0.0 : false);
}

bool sameValue(const QJsonValue &received, const QJsonValue &stored)
{
    if (received.isString() || stored.isString())
        return received.toString() == stored.toString();
    const double a = received.isBool() ? double(received.toBool()) : received.toDouble(0.0);
    const double b = stored.isBool() ? double(stored.toBool()) : stored.toDouble(0.0);
    return std::fabs(a - b) < 1e-9;
}

QString numberFault(const QString &column, const QJsonValue &value, double least, double most)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isDouble())
        return QStringLiteral("%1 is no number").arg(column);
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < least || number > most)
        return QStringLiteral("%1 %2 is out of range").arg(column).arg(number, 0, 'g', 17);
    return {};
}

// A column of the row laid over the stored one, without copying either.
class LaidOver
{
public:
    LaidOver(const QJsonObject &row, const QJsonObject &stored) : m_row(row), m_stored(stored) {}
    QJsonValue value(const QString &column) const
    {
        const auto found = m_row.constFind(column);
        return found != m_row.constEnd() ? *found : m_stored.value(column);
    }

private:
    const QJsonObject &m_row;
    const QJsonObject &m_stored;
};

} // namespace

ReceivedRowCheck::ReceivedRowCheck(SenderPolicy policy, const QJsonObject &tables, const QString &terminalUuid,
                                   StoredRows &stored)
    : m_policy(std::move(policy)), m_stored(stored), m_returnedNow(returnedIn(tables)), m_claims(tables, m_policy),
      m_terminal(terminalUuid)
{
}

const QSet<QString> &ReceivedRowCheck::storedColumns(const QString &table)
{
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> all;
        for (const QString &table : {kOrder, kReceipt, kItem, kChange, kPayment}) {
            QSet<QString> &names = all[table];
            for (const auto *list : {&fixedColumns(), &moneyColumns(), &percentColumns(), &quantityColumns()}) {
                for (const QString &column : list->value(table))
                    names.insert(column);
            }
            for (const char *column : {"uuid", "updated_at", "is_paid", "is_closed", "is_fiscal", "deleted_at", "receipt_uuid",
                                       "receipt_item_uuid", "is_recipe_change", "menu_price", "recipe_price", "terminal_uuid", "created_at",
                                       "quantity", "discount_amount", "discount_receipt"})
                names.insert(QString::fromLatin1(column));
        }
        return all;
    }();
    static const QSet<QString> none;
    const auto found = columns.constFind(table);
    return found == columns.cend() ? none : *found;
}

bool ReceivedRowCheck::accepts(const QString &table, const QJsonObject &row)
{
    const QString why = refusal(table, row);
    if (why.isEmpty())
        return true;
    ZT_LOG(QStringLiteral("received row kept aside: table %1, uuid %2, from %3: %4")
               .arg(table, row.value(kUuid).toString(), m_policy.label(), why),
           "accepts", Logger::Warning);
    return false;
}

ReceivedRowCheck::Refusal ReceivedRowCheck::judge(const QString &table, const QJsonObject &row)
{
    if (table == QLatin1String("receipt_fiscal"))
        return Refusal::other(fiscalFault(row));
    if (table != kOrder && !moneyColumns().contains(table))
        return {};
    const QJsonObject stored = storedRow(table, row.value(kUuid).toString());
    if (stored.isEmpty()) {
        const QString missing = missingColumn(table, row);
        if (!missing.isEmpty())
            return Refusal::other(QStringLiteral("a new row without %1").arg(missing));
    }
    double dishQuantity = 1.0;
    if (table == kChange && LaidOver(row, stored).value(QStringLiteral("quantity")).toDouble() < 0) {
        const LaidOver line(row, stored);
        dishQuantity = storedRow(kItem, line.value(QStringLiteral("receipt_item_uuid")).toString())
                           .value(QStringLiteral("quantity"))
                           .toDouble(1.0);
    }
    const QString figures = figureFault(table, row, stored, dishQuantity);
    if (!figures.isEmpty())
        return Refusal::other(figures);
    if (table == kReceipt) {
        const QString discount = discountFault(row, stored);
        if (!discount.isEmpty())
            return Refusal::other(discount);
    }
    if (table == kPayment) {
        const QString payment = paymentFault(row, stored);
        if (!payment.isEmpty())
            return Refusal::other(payment);
    }
    return settledFault(table, row, stored);
}

QString ReceivedRowCheck::paymentFault(const QJsonObject &row, const QJsonObject &stored) const
{
    for (const char *name : {"terminal_uuid", "created_at"}) {
        const QString column = QString::fromLatin1(name);
        const QJsonValue was = stored.value(column);
        if (!stored.isEmpty() && row.contains(column) && !was.isNull() && !(was.isString() && was.toString().isEmpty())
            && !sameValue(row.value(column), was))
            return QStringLiteral("it changes %1 of a stored payment").arg(column);
    }
    const QString named = row.value(QStringLiteral("terminal_uuid")).toString();
    if (stored.isEmpty() && !m_policy.relaysEveryTerminalsPayments() && !PaymentTerminal::mayBe(named, m_policy.terminal()))
        return QStringLiteral("it brings a payment of terminal %1, not of its sender").arg(named);
    return {};
}

QString ReceivedRowCheck::fiscalFault(const QJsonObject &row) const
{
    // A register's document comes with the payment it fiscalised, from the terminal that made it.
    const QString named = row.value(QStringLiteral("terminal_uuid")).toString();
    if (!m_policy.relaysEveryTerminalsPayments() && !PaymentTerminal::mayBe(named, m_policy.terminal()))
        return QStringLiteral("it brings a fiscal record of terminal %1, not of its sender").arg(named);
    return {};
}

QString ReceivedRowCheck::missingColumn(const QString &table, const QJsonObject &row)
{
    auto found = m_required.find(table);
    if (found == m_required.end()) {
        QStringList required;
        QSqlQuery query = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE \"notnull\" = 1 AND dflt_value IS NULL"), {table});
        while (query.next())
            required << query.value(0).toString();
        found = m_required.insert(table, required);
    }
    for (const QString &column : std::as_const(*found)) {
        const QJsonValue value = row.value(column);
        if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
            return column;
    }
    return {};
}

bool ReceivedRowCheck::paidElsewhere(const QString &table, const QJsonObject &row)
{
    if (m_settledElsewhere.isEmpty() || table == kOrder || !moneyColumns().contains(table))
        return false;
    const QString uuid = row.value(kUuid).toString();
    const QJsonObject stored = storedRow(table, uuid);
    QString receipt = receiptOf(table, row, stored);
    // A line the payer's version holds in its receipt is the payer's too where it stands here in
    // another (one its late lines left for before the payment was heard), however new that move.
    const QString named = table == kItem ? row.value(QStringLiteral("receipt_uuid")).toString() : QString();
    if (!m_settledElsewhere.contains(receipt) && !named.isEmpty() && m_settledElsewhere.contains(named))
        receipt = named;
    if (!m_settledElsewhere.contains(receipt))
        return false;
    for (const QString &column : fixedColumns().value(table)) {
        if (!stored.isEmpty() && row.contains(column) && !sameValue(row.value(column), stored.value(column)))
            m_differed.insert(receipt);
    }
    if (table == kItem && !stored.isEmpty() && isSet(row.value(QStringLiteral("deleted_at")))
        && !isSet(stored.value(QStringLiteral("deleted_at"))))
        m_linesLeft[receipt].insert(uuid);
    return true;
}

bool ReceivedRowCheck::settlesOrder(const QString &table, const QJsonObject &row)
{
    if (table != kOrder)
        return false;
    const QString uuid = row.value(kUuid).toString();
    const QJsonObject stored = storedRow(table, uuid);
    if (stored.isEmpty())
        return false;
    const auto raised = [&](const char *flag) {
        const QString column = QString::fromLatin1(flag);
        return isSet(row.value(column)) && !isSet(stored.value(column));
    };
    return (raised("is_paid") || raised("is_closed")) && m_claims.provesPaid(uuid);
}

QString ReceivedRowCheck::receiptOf(const QString &table, const QJsonObject &row, const QJsonObject &stored)
{
    if (table == kReceipt)
        return row.value(kUuid).toString();
    if (table == kChange) {
        QString item = stored.value(QStringLiteral("receipt_item_uuid")).toString();
        if (item.isEmpty())
            item = row.value(QStringLiteral("receipt_item_uuid")).toString();
        return storedRow(kItem, item).value(QStringLiteral("receipt_uuid")).toString();
    }
    const QString receipt = stored.value(QStringLiteral("receipt_uuid")).toString();
    return receipt.isEmpty() ? row.value(QStringLiteral("receipt_uuid")).toString() : receipt;
}

QString ReceivedRowCheck::figureFault(const QString &table, const QJsonObject &row, const QJsonObject &stored,
                                      double dishQuantity)
{
    constexpr double most = double(std::numeric_limits<int>::max());
    const bool removal =
        table == kChange && LaidOver(row, stored).value(QStringLiteral("quantity")).toDouble() < 0;
    for (const QString &column : moneyColumns().value(table)) {
        const double least = maySignBelowZero(table, column) || (removal && takenAway(column)) ? -most : 0.0;
        const QString fault = numberFault(column, row.value(column), least, most);
        if (!fault.isEmpty())
            return fault;
    }
    for (const QString &column : percentColumns().value(table)) {
        const QString fault = numberFault(column, row.value(column), 0.0, kMostHundredthsPercent);
        if (!fault.isEmpty())
            return fault;
    }
    for (const QString &column : quantityColumns().value(table)) {
        const double least = table == kChange && column == QLatin1String("quantity") ? -kMostQuantity : 0.0;
        const QString fault = numberFault(column, row.value(column), least, kMostQuantity);
        if (!fault.isEmpty())
            return fault;
    }
    if (removal) {
        // As the flows write a removal: its price times its quantity, at
        // most its base price's worth, a free one at 0, and the share of a
        // line discount of the same sign.
        const LaidOver line(row, stored);
        const double quantity = -line.value(QStringLiteral("quantity")).toDouble();
        const double price = std::max(std::fabs(line.value(QStringLiteral("price")).toDouble()),
                                      std::fabs(line.value(QStringLiteral("base_price")).toDouble())
                                          * std::max(1.0, std::fabs(dishQuantity)));
        const double base = std::ceil(price * quantity) + 1.0;
        for (const QString &column : {QStringLiteral("total"), QStringLiteral("discount_amount")}) {
            const double value = line.value(column).toDouble();
            if (value > 0 || value < -base)
                return QStringLiteral("%1 %2 of a removal is out of range").arg(column).arg(value, 0, 'g', 17);
        }
    }
    if (table == kItem) {
        const LaidOver line(row, stored);
        // Modifiers carry their own discounts; a plain line's cannot exceed what it costs.
        if (!isSet(line.value(QStringLiteral("is_recipe_change")))) {
            const double gross = (line.value(QStringLiteral("menu_price")).toDouble()
                                  + line.value(QStringLiteral("recipe_price")).toDouble())
                * line.value(QStringLiteral("quantity")).toDouble(1.0);
            const double discount = line.value(QStringLiteral("discount_amount")).toDouble()
                + line.value(QStringLiteral("discount_receipt")).toDouble();
            if (gross > 0 && discount > std::ceil(gross))
                return QStringLiteral("discount_amount and discount_receipt %1 exceed the line's %2")
                    .arg(discount)
                    .arg(gross);
        }
    }
    return {};
}

void ReceivedRowCheck::expectLines(const QJsonArray &lines)
{
    m_expectedLines = lines;
    m_linesIndexed = false;
}

QString ReceivedRowCheck::discountFault(const QJsonObject &row, const QJsonObject &stored)
{
    const LaidOver receipt(row, stored);
    const double discount = std::max(receipt.value(QStringLiteral("discount_base_sum")).toDouble(),
                                     receipt.value(QStringLiteral("discount_amount")).toDouble());
    if (discount <= 0 || (!row.contains(QStringLiteral("discount_base_sum")) && !row.contains(QStringLiteral("discount_amount"))))
        return {};
    // A removed receipt counts nowhere: its discount weighs nothing.
    if (isSet(receipt.value(QStringLiteral("deleted_at"))))
        return {};
    // An older row changes nothing here, whatever it carries.
    if (!stored.isEmpty()
        && !ReceivedAge::notOlder(row.value(QStringLiteral("updated_at")), stored.value(QStringLiteral("updated_at"))))
        return {};
    qint64 base = -1;
    try {
        base = receiptBase(row.value(kUuid).toString());
    } catch (const AppException &e) {
        // Lines that cannot be read weigh nothing: the row is judged without them.
        AsyncSQLQuery::logFailure(e, ZT_FILE, "discountFault", __LINE__);
    }
    // Without a line known here nothing weighs it; the recalculation leaves such an order alone.
    if (base < 0 || discount <= double(base))
        return {};
    return QStringLiteral("its discount %1 exceeds its lines' %2").arg(discount, 0, 'f', 0).arg(base);
}

qint64 ReceivedRowCheck::soldIn(const QString &receiptUuid)
{
    // What each register sold of the stored receipt.
    QHash<QString, qint64> byTerminal;
    PreparedQueries::read(QStringLiteral("SELECT ifnull(f.terminal_uuid, ''), MAX(f.kkt_total) FROM receipt r "
                                         "JOIN receipt_fiscal f ON f.receipt_uuid = r.uuid WHERE r.uuid = ? "
                                         "AND f.kkt_total IS NOT NULL AND ifnull(f.type, 'sell') IN (?, ?) GROUP BY 1"),
                          {receiptUuid, ReceiptFiscal::TYPE_SELL, ReceiptFiscal::TYPE_SELL_CORRECTION},
                          [&byTerminal](QSqlQuery &query) {
                              while (query.next())
                                  byTerminal.insert(query.value(0).toString(), query.value(1).toLongLong());
                          });
    if (byTerminal.isEmpty()) {
        qint64 total = -1;
        PreparedQueries::read(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {receiptUuid},
                              [&total](QSqlQuery &query) { total = query.next() ? query.value(0).toLongLong() : -1; });
        return total;
    }
    // Sold by two registers (the bill paid on two terminals): what the register of the terminal
    // whose version stands sold, not the larger of the two.
    if (byTerminal.size() > 1) {
        bool heardNow = false;
        const auto standing = byTerminal.constFind(PaidTwice::versionOf(m_claims.payers(receiptUuid, &heardNow)));
        if (standing != byTerminal.cend())
            return *standing;
    }
    return *std::max_element(byTerminal.cbegin(), byTerminal.cend());
}

bool ReceivedRowCheck::linesWithinSold(const QString &receiptUuid)
{
    const qint64 sold = soldIn(receiptUuid);
    return sold > 0 && linesSum(receiptUuid, false) <= sold;
}

bool ReceivedRowCheck::leavesWhatWasSold(const QString &receiptUuid, const QJsonObject &line)
{
    const QString target = line.value(QStringLiteral("receipt_uuid")).toString();
    if (target.isEmpty() || target == receiptUuid || receiptSettled(target) || receiptFiscalised(target))
        return false;
    const qint64 sold = soldIn(receiptUuid);
    return sold > 0 && linesSum(receiptUuid, false) >= sold;
}

qint64 ReceivedRowCheck::linesSum(const QString &receiptUuid, bool withShare)
{
    if (!m_linesIndexed) {
        m_linesIndexed = true;
        m_linesByUuid.clear();
        m_linesByReceipt.clear();
        for (const QJsonValue &value : std::as_const(m_expectedLines)) {
            const QJsonObject line = value.toObject();
            const QString uuid = line.value(kUuid).toString();
            if (uuid.isEmpty())
                continue;
            m_linesByUuid.insert(uuid, line);
            const QString receipt = line.value(QStringLiteral("receipt_uuid")).toString();
            if (!receipt.isEmpty())
                m_linesByReceipt[receipt].append(uuid);
        }
    }
    // Each line's amount before the receipt's share: its total and that share.
    QHash<QString, QJsonObject> lines;
    PreparedQueries::read(
        QStringLiteral("SELECT uuid, receipt_uuid, total, discount_receipt, deleted_at FROM receipt_item WHERE receipt_uuid = ?"),
        {receiptUuid}, [&lines](QSqlQuery &query) {
            while (query.next()) {
                lines.insert(query.value(0).toString(),
                             QJsonObject{{"receipt_uuid", query.value(1).toString()},
                                         {"total", query.value(2).toDouble()},
                                         {"discount_receipt", query.value(3).toDouble()},
                                         {"deleted_at", QJsonValue::fromVariant(query.value(4))}});
            }
        });
    for (const QString &uuid : m_linesByReceipt.value(receiptUuid)) {
        if (!lines.contains(uuid))
            lines.insert(uuid, QJsonObject());
    }
    if (lines.isEmpty())
        return -1;
    double base = 0;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const auto received = m_linesByUuid.constFind(it.key());
        const QJsonObject none;
        const LaidOver line(received == m_linesByUuid.cend() ? none : *received, it.value());
        if (line.value(QStringLiteral("receipt_uuid")).toString() != receiptUuid
            || isSet(line.value(QStringLiteral("deleted_at"))))
            continue;
        base += line.value(QStringLiteral("total")).toDouble()
            + (withShare ? line.value(QStringLiteral("discount_receipt")).toDouble() : 0.0);
    }
    return qint64(std::ceil(base));
}

void ReceivedRowCheck::expect(const QString &table, const QJsonArray &rows)
{
    if (table != QLatin1String("receipt_fiscal"))
        return;
    for (const QJsonValue &row : rows)
        receiptFiscalised(row.toObject().value(QStringLiteral("receipt_uuid")).toString());
}

namespace {

// A receipt's or an order's state as it was at the first of its rows checked.
template <typename Read>
bool firstSeen(QHash<QString, bool> &known, const QString &uuid, Read read)
{
    if (uuid.isEmpty())
        return false;
    const auto found = known.constFind(uuid);
    if (found != known.cend())
        return *found;
    const bool state = read();
    known.insert(uuid, state);
    return state;
}

} // namespace

bool ReceivedRowCheck::receiptSettled(const QString &receiptUuid)
{
    // The payer's own rows, an undone payment's too, still apply where the
    // receipt was paid by another terminal.
    return firstSeen(m_receipts, receiptUuid, [&] { return PaidHere::receipt(receiptUuid, m_terminal); });
}

bool ReceivedRowCheck::receiptFiscalised(const QString &receiptUuid)
{
    return firstSeen(m_fiscalised, receiptUuid, [&] {
        if (m_returnedNow.contains(receiptUuid))
            return false;
        bool fiscalised = false;
        PreparedQueries::read(QStringLiteral("SELECT 1 FROM receipt r WHERE r.uuid = ? AND (ifnull(r.is_fiscal, 0) <> 0 "
                                             "OR EXISTS (SELECT 1 FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid)) "
                                             "AND NOT EXISTS (SELECT 1 FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid "
                                             "AND f.type IN (?, ?))"),
                              {receiptUuid, ReceiptFiscal::TYPE_SELL_RETURN, ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION},
                              [&fiscalised](QSqlQuery &query) { fiscalised = query.next(); });
        return fiscalised;
    });
}

QSet<QString> ReceivedRowCheck::returnedIn(const QJsonObject &tables)
{
    QSet<QString> returned;
    for (const QJsonValue &value : tables.value(QLatin1String("receipt_fiscal")).toArray()) {
        const QJsonObject record = value.toObject();
        const QString type = record.value(QLatin1String("type")).toString();
        if (type == ReceiptFiscal::TYPE_SELL_RETURN || type == ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION)
            returned.insert(record.value(QLatin1String("receipt_uuid")).toString());
    }
    return returned;
}

bool ReceivedRowCheck::orderSettled(const QString &orderUuid)
{
    return firstSeen(m_orders, orderUuid, [&] {
        QStringList receipts;
        PreparedQueries::read(QStringLiteral("SELECT uuid FROM receipt WHERE order_uuid = ? AND ifnull(deleted_at, 0) = 0"),
                              {orderUuid}, [&receipts](QSqlQuery &query) {
                                  while (query.next())
                                      receipts << query.value(0).toString();
                              });
        bool settled = false;
        for (const QString &receipt : std::as_const(receipts))
            settled = receiptSettled(receipt) || settled;
        return settled;
    });
}

bool ReceivedRowCheck::orderFiscalised(const QString &orderUuid)
{
    QStringList receipts;
    PreparedQueries::read(QStringLiteral("SELECT uuid FROM receipt WHERE order_uuid = ?"), {orderUuid},
                          [&receipts](QSqlQuery &query) {
                              while (query.next())
                                  receipts << query.value(0).toString();
                          });
    return std::any_of(receipts.cbegin(), receipts.cend(),
                       [this](const QString &receipt) { return receiptSettled(receipt) || receiptFiscalised(receipt); });
}

bool ReceivedRowCheck::yieldsVersion(const QString &receiptUuid)
{
    const auto known = m_yields.constFind(receiptUuid);
    if (known != m_yields.cend())
        return *known;
    bool heardNow = false;
    const QList<PaidTwice::Payer> payers = m_claims.payers(receiptUuid, &heardNow);
    const QString version = PaidTwice::versionOf(payers);
    bool yields = false;
    if (!version.isEmpty() && !m_terminal.isEmpty()) {
        if (version != m_terminal) {
            // The payer's version, where its own payments cover its lines.
            for (const PaidTwice::Payer &payer : payers) {
                if (payer.terminal == version)
                    yields = m_claims.covers(receiptUuid, payer.paid);
            }
            // A receipt fiscalised here takes no version the payer holds no fiscal record of.
            if (yields && m_claims.fiscalisedBy(receiptUuid, m_terminal) && !m_claims.fiscalisedBy(receiptUuid, version)) {
                yields = false;
                ZT_LOG(QStringLiteral("receipt %1 fiscalised here keeps its version: %2 holds no fiscal record of it")
                           .arg(receiptUuid, version),
                       "yieldsVersion", Logger::Warning);
            }
        }
    }
    if (yields) {
        m_settledElsewhere.insert(receiptUuid);
        ZT_LOG(QStringLiteral("receipt %1 was paid here and by %2, whose version stands").arg(receiptUuid, version),
               "yieldsVersion", Logger::Warning);
    }
    m_yields.insert(receiptUuid, yields);
    return yields;
}

ReceivedRowCheck::Refusal ReceivedRowCheck::settledFault(const QString &table, const QJsonObject &row, const QJsonObject &stored)
{
    const bool known = !stored.isEmpty();
    const auto lowered = [&](const char *flag) {
        const QString column = QString::fromLatin1(flag);
        return row.contains(column) && !isSet(row.value(column)) && isSet(stored.value(column));
    };
    const auto removes = [&] {
        const QJsonValue deleted = row.value(QStringLiteral("deleted_at"));
        return isSet(deleted) && !isSet(stored.value(QStringLiteral("deleted_at")));
    };
    const auto changedFigure = [&]() -> QString {
        for (const QString &column : fixedColumns().value(table)) {
            if (row.contains(column) && !sameValue(row.value(column), stored.value(column))) {
                // A total brought to what the register sold changes nothing sold: the stored one
                // fell behind (a copy put back, the payer's message kept out).
                if (table == kReceipt && column == QLatin1String("total_amount")
                    && row.value(column).toDouble() == double(soldIn(row.value(kUuid).toString())))
                    continue;
                return column;
            }
        }
        return {};
    };

    if (table == kOrder) {
        if (!known)
            return {};
        // Paid or sold under a fiscal record anywhere, an order stays: whoever sends its removal, its payer too.
        if (removes() && (isSet(stored.value(QStringLiteral("is_paid"))) || orderFiscalised(row.value(kUuid).toString())))
            return Refusal::other(QStringLiteral("it removes a paid order"));
        if (!orderSettled(row.value(kUuid).toString())) {
            const auto raised = [&](const char *flag) {
                const QString column = QString::fromLatin1(flag);
                return isSet(row.value(column)) && !isSet(stored.value(column));
            };
            return Refusal::other(raised("is_paid") || raised("is_closed") ? m_claims.orderFault(row.value(kUuid).toString()) : QString());
        }
        if (lowered("is_paid") || lowered("is_closed"))
            return Refusal::other(QStringLiteral("it reopens an order paid here"));
        if (removes())
            return Refusal::other(QStringLiteral("it removes an order paid here"));
        return {};
    }

    // The receipt the row belongs to, as stored here where it is known.
    const QString receipt = receiptOf(table, row, stored);
    // A receipt not stored here was neither settled nor fiscalised here before the rows: its
    // first state needs no reading (a received list holds thousands of new receipts).
    if (table == kReceipt && !known && !receipt.isEmpty()) {
        if (!m_receipts.contains(receipt))
            m_receipts.insert(receipt, false);
        if (!m_fiscalised.contains(receipt))
            m_fiscalised.insert(receipt, false);
    }
    if (!receiptSettled(receipt)) {
        // Fiscalised by another terminal: what was sold stays as sold, whoever sends the row, its
        // payer too. A return document is a receipt of its own.
        if (receiptFiscalised(receipt)) {
            if (table == kReceipt && (lowered("is_paid") || lowered("is_fiscal")))
                return Refusal::other(QStringLiteral("it unpays a fiscalised receipt"));
            if (!known && (table == kChange || (table == kItem && !linesWithinSold(receipt))))
                return Refusal::other(QStringLiteral("it adds a line to a fiscalised receipt"));
            if (known && removes())
                return Refusal::other(QStringLiteral("it removes a row of a fiscalised receipt"));
            // A line the payment did not cover leaves for a receipt of its own, as its payer moved it:
            // what stays still comes to what was sold.
            const bool leaves = known && table == kItem && leavesWhatWasSold(receipt, row);
            if (const QString figure = known && !leaves ? changedFigure() : QString(); !figure.isEmpty())
                return Refusal::other(QStringLiteral("it changes %1 of a fiscalised receipt").arg(figure));
        }
        // Paid elsewhere while open here, as its payments show: its late lines leave it once written.
        if (table == kReceipt && known && (isSet(row.value(QStringLiteral("is_paid"))) || isSet(row.value(QStringLiteral("is_fiscal"))))) {
            const QString claim = m_claims.receiptFault(receipt, row);
            if (!claim.isEmpty())
                return Refusal::other(claim);
            m_settledElsewhere.insert(receipt);
        }
        if (table == kPayment && m_claims.refused(receipt))
            return Refusal::other(QStringLiteral("it pays a receipt whose settling was refused"));
        // A line moved into a receipt paid here is a line added to it, unless the receipt was
        // paid on two terminals and the other payer's version, which holds the line, stands.
        if (table == kItem && known) {
            const QString target = row.value(QStringLiteral("receipt_uuid")).toString();
            // Into one another terminal fiscalised, it completes what was sold where the lines stay
            // within it.
            if (!target.isEmpty() && target != receipt && (receiptSettled(target) || receiptFiscalised(target))
                && !(receiptSettled(target) && yieldsVersion(target)) && (receiptSettled(target) || !linesWithinSold(target)))
                return Refusal::addsLineToSettled();
        }
        return {};
    }
    // Paid here and on another terminal that had not heard of it: the version
    // the rule gives stands, this terminal's or the payer's.
    if (yieldsVersion(receipt))
        return {};
    if (table == kReceipt) {
        if (lowered("is_paid") || lowered("is_fiscal"))
            return Refusal::other(QStringLiteral("it unpays a receipt paid here"));
    } else if (!known) {
        if (table == kItem || table == kChange)
            return Refusal::addsLineToSettled();
        // A payment of its own comes with the payer's receipt; a new one changes nothing stored.
        return {};
    }
    if (removes())
        return Refusal::other(QStringLiteral("it removes a row of a receipt paid here"));
    const QString figure = changedFigure();
    if (!figure.isEmpty())
        return Refusal::other(QStringLiteral("it changes %1 of a receipt paid here").arg(figure));
    return {};
}
