#include "ReceivedRowCheck.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "services/received/PaidHere.h"

#include <QSqlQuery>
#include <QSqlRecord>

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
    static const QHash<QString, QStringList> columns{
        {kReceipt, {"order_uuid", "total_amount", "reset_amount", "discount_id", "discount_amount",
                    "discount_base_percent", "discount_base_sum"}},
        {kItem, {"receipt_uuid", "menu_price", "price", "recipe_price", "discount_id", "discount_amount",
                 "discount_receipt", "quantity", "total", "discount_base_percent", "discount_base_sum"}},
        {kChange, {"receipt_item_uuid", "base_price", "price", "discount_amount", "discount_receipt_amount",
                   "quantity", "step_quantity", "total", "is_removed"}},
        {kPayment, {"receipt_uuid", "payment_type_id", "amount"}},
    };
    return columns;
}

// The stored columns the check reads; a stored row is read as those alone.
const QSet<QString> &checkedColumns(const QString &table)
{
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> all;
        for (const QString &table : {kOrder, kReceipt, kItem, kChange, kPayment}) {
            QSet<QString> &names = all[table];
            for (const auto *list : {&fixedColumns(), &moneyColumns(), &percentColumns(), &quantityColumns()}) {
                for (const QString &column : list->value(table))
                    names.insert(column);
            }
            for (const char *column : {"uuid", "is_paid", "is_closed", "is_fiscal", "deleted_at", "receipt_uuid",
                                       "receipt_item_uuid", "is_recipe_change", "menu_price", "recipe_price",
                                       "quantity", "discount_amount", "discount_receipt"})
                names.insert(QString::fromLatin1(column));
        }
        return all;
    }();
    static const QSet<QString> none;
    const auto found = columns.constFind(table);
    return found == columns.cend() ? none : *found;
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

ReceivedRowCheck::ReceivedRowCheck(QString sender) : m_sender(std::move(sender)) {}

bool ReceivedRowCheck::accepts(const QString &table, const QJsonObject &row)
{
    const QString why = refusal(table, row);
    if (why.isEmpty())
        return true;
    ZT_LOG(QStringLiteral("received row kept aside: table %1, uuid %2, from %3: %4")
               .arg(table, row.value(kUuid).toString(), m_sender, why),
           "accepts", Logger::Warning);
    return false;
}

QString ReceivedRowCheck::refusal(const QString &table, const QJsonObject &row)
{
    if (table != kOrder && !moneyColumns().contains(table))
        return {};
    m_readTable = table;
    m_readUuid = row.value(kUuid).toString();
    m_read = storedRow(table, m_readUuid);
    const QJsonObject &stored = m_read;
    if (stored.isEmpty()) {
        const QString missing = missingColumn(table, row);
        if (!missing.isEmpty())
            return QStringLiteral("a new row without %1").arg(missing);
    }
    const QString figures = figureFault(table, row, stored);
    if (!figures.isEmpty())
        return figures;
    return settledFault(table, row, stored);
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
    const QString uuid = row.value(kUuid).toString();
    // Taken once: the row is written after this.
    const bool read = table == m_readTable && uuid == m_readUuid;
    m_readUuid.clear();
    if (m_settledElsewhere.isEmpty() || table == kOrder || !moneyColumns().contains(table))
        return false;
    const QJsonObject stored = read ? m_read : storedRow(table, uuid);
    const QString receipt = receiptOf(table, row, stored);
    if (!m_settledElsewhere.contains(receipt))
        return false;
    for (const QString &column : fixedColumns().value(table)) {
        if (!stored.isEmpty() && row.contains(column) && !sameValue(row.value(column), stored.value(column)))
            m_differed.insert(receipt);
    }
    return true;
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

QString ReceivedRowCheck::figureFault(const QString &table, const QJsonObject &row, const QJsonObject &stored)
{
    constexpr double most = double(std::numeric_limits<int>::max());
    for (const QString &column : moneyColumns().value(table)) {
        const double least = maySignBelowZero(table, column) ? -most : 0.0;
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
        const QString fault = numberFault(column, row.value(column), 0.0, kMostQuantity);
        if (!fault.isEmpty())
            return fault;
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

QJsonObject ReceivedRowCheck::storedRow(const QString &table, const QString &uuid)
{
    if (uuid.isEmpty())
        return {};
    // Each received row reads a few stored ones: their statements stay prepared.
    QJsonObject row;
    PreparedQueries::read(QStringLiteral("SELECT * FROM `%1` WHERE uuid = ?").arg(table), {uuid}, [this, &table, &row](QSqlQuery &query) {
        if (!query.next())
            return;
        auto read = m_columns.find(table);
        if (read == m_columns.end()) {
            const QSqlRecord record = query.record();
            QList<std::pair<int, QString>> columns;
            for (int i = 0; i < record.count(); ++i) {
                if (checkedColumns(table).contains(record.fieldName(i)))
                    columns.append({i, record.fieldName(i)});
            }
            read = m_columns.insert(table, columns);
        }
        for (const auto &[position, name] : std::as_const(*read))
            row.insert(name, QJsonValue::fromVariant(query.value(position)));
    });
    return row;
}

bool ReceivedRowCheck::receiptSettled(const QString &receiptUuid)
{
    if (receiptUuid.isEmpty())
        return false;
    const auto known = m_receipts.constFind(receiptUuid);
    if (known != m_receipts.cend())
        return *known;
    // The payer's own rows, an undone payment's too, still apply where the
    // receipt was paid by another terminal.
    const bool settled = PaidHere::receipt(receiptUuid, m_terminal);
    m_receipts.insert(receiptUuid, settled);
    return settled;
}

bool ReceivedRowCheck::orderSettled(const QString &orderUuid)
{
    if (orderUuid.isEmpty())
        return false;
    const auto known = m_orders.constFind(orderUuid);
    if (known != m_orders.cend())
        return *known;
    QStringList receipts;
    PreparedQueries::read(QStringLiteral("SELECT uuid FROM receipt WHERE order_uuid = ? AND ifnull(deleted_at, 0) = 0"),
                          {orderUuid}, [&receipts](QSqlQuery &query) {
                              while (query.next())
                                  receipts << query.value(0).toString();
                          });
    bool settled = false;
    for (const QString &receipt : std::as_const(receipts))
        settled = receiptSettled(receipt) || settled;
    m_orders.insert(orderUuid, settled);
    return settled;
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
        if (heardNow)
            m_paidTwice.insert(receiptUuid, payers);
        if (version != m_terminal) {
            // The payer's version, where its own payments cover its lines.
            for (const PaidTwice::Payer &payer : payers) {
                if (payer.terminal == version)
                    yields = m_claims.covers(receiptUuid, payer.paid);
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

QString ReceivedRowCheck::settledFault(const QString &table, const QJsonObject &row, const QJsonObject &stored)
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
            if (row.contains(column) && !sameValue(row.value(column), stored.value(column)))
                return column;
        }
        return {};
    };

    if (table == kOrder) {
        if (!known)
            return {};
        if (!orderSettled(row.value(kUuid).toString())) {
            const auto raised = [&](const char *flag) {
                const QString column = QString::fromLatin1(flag);
                return isSet(row.value(column)) && !isSet(stored.value(column));
            };
            return raised("is_paid") || raised("is_closed") ? m_claims.orderFault(row.value(kUuid).toString()) : QString();
        }
        if (lowered("is_paid") || lowered("is_closed"))
            return QStringLiteral("it reopens an order paid here");
        if (removes())
            return QStringLiteral("it removes an order paid here");
        return {};
    }

    // The receipt the row belongs to, as stored here where it is known.
    const QString receipt = receiptOf(table, row, stored);
    if (!receiptSettled(receipt)) {
        // Paid elsewhere while open here, as its payments show: its late lines leave it once written.
        if (table == kReceipt && known && (isSet(row.value(QStringLiteral("is_paid"))) || isSet(row.value(QStringLiteral("is_fiscal"))))) {
            const QString claim = m_claims.receiptFault(receipt, row);
            if (!claim.isEmpty())
                return claim;
            m_settledElsewhere.insert(receipt);
        }
        if (table == kPayment && m_claims.refused(receipt))
            return QStringLiteral("it pays a receipt whose settling was refused");
        // A line moved into a receipt paid here is a line added to it.
        if (table == kItem && known) {
            const QString target = row.value(QStringLiteral("receipt_uuid")).toString();
            if (!target.isEmpty() && target != receipt && receiptSettled(target))
                return QStringLiteral("it adds a line to a receipt paid here");
        }
        return {};
    }
    // Paid here and on another terminal that had not heard of it: the version
    // the rule gives stands, this terminal's or the payer's.
    if (yieldsVersion(receipt))
        return {};
    if (table == kReceipt) {
        if (lowered("is_paid") || lowered("is_fiscal"))
            return QStringLiteral("it unpays a receipt paid here");
    } else if (!known) {
        if (table == kItem || table == kChange)
            return QStringLiteral("it adds a line to a receipt paid here");
        // A payment of its own comes with the payer's receipt; a new one changes nothing stored.
        return {};
    }
    if (removes())
        return QStringLiteral("it removes a row of a receipt paid here");
    const QString figure = changedFigure();
    if (!figure.isEmpty())
        return QStringLiteral("it changes %1 of a receipt paid here").arg(figure);
    return {};
}
