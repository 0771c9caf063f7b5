#include "PeerRecalculation.h"

#include "flows/DiscountFlowWork.h"
#include "flows/FlowLocks.h"
#include "flows/OrderRecalculation.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace PeerRecalculation {

namespace {

const QString kPeerAction = QStringLiteral("peer_change");

// Statements that name each a received row's open order, by the row's uuid:
// most orders an exchange brings are paid, and cost nothing more here.
const QString kOpen = QStringLiteral(
    " JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE ifnull(o.is_paid, 0) = 0 AND ifnull(o.is_closed, 0) = 0 AND ifnull(o.deleted_at, 0) = 0 AND ");
const QString kReceiptOrders = QStringLiteral("SELECT r.order_uuid FROM receipt r") + kOpen + QStringLiteral("r.uuid IN (SELECT value FROM json_each(?))");
const QString kItemOrders = QStringLiteral("SELECT r.order_uuid FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid")
    + kOpen + QStringLiteral("ri.uuid IN (SELECT value FROM json_each(?))");
const QString kLineOrders = QStringLiteral(
    "SELECT r.order_uuid FROM receipt_item_recipe_change rirc "
    "JOIN receipt_item ri ON ri.uuid = rirc.receipt_item_uuid "
    "JOIN receipt r ON r.uuid = ri.receipt_uuid") + kOpen + QStringLiteral("rirc.uuid IN (SELECT value FROM json_each(?))");

void collectOrders(const QString &statement, const QJsonArray &rows, QStringList &orders, QSet<QString> &seen)
{
    QJsonArray uuids;
    for (const QJsonValue &row : rows) {
        const QString uuid = row.toObject().value(QStringLiteral("uuid")).toString();
        if (!uuid.isEmpty())
            uuids.append(uuid);
    }
    if (uuids.isEmpty())
        return;
    // All the uuids as one bound array: the driver names and looks up a
    // placeholder for every value bound, which grows with the square of a
    // first exchange's tens of thousands of rows.
    QSqlQuery query = AsyncSQLQuery::execHere(
        statement, {QString::fromUtf8(QJsonDocument(uuids).toJson(QJsonDocument::Compact))});
    while (query.next()) {
        const QString order = query.value(0).toString();
        if (!order.isEmpty() && !seen.contains(order)) {
            seen.insert(order);
            orders << order;
        }
    }
}

// A receipt with a payment, a printed document or a fiscal one is settled:
// its lines are what the guest was charged.
bool settled(LogicService *logic, const QList<Receipt> &receipts)
{
    for (const Receipt &receipt : receipts) {
        if (receipt.is_paid || receipt.is_fiscal || receipt.is_printed)
            return true;
        if (logic->receipt(receipt.uuid).receiptFiscal().result().isValid())
            return true;
    }
    return false;
}

template <typename Row, typename Same>
QList<Row> changedOnly(const QList<Row> &answered, const QList<Row> &stored, Same same)
{
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < stored.size(); ++i)
        at.insert(stored.at(i).uuid, i);
    QList<Row> changed;
    for (const Row &row : answered) {
        const auto found = at.constFind(row.uuid);
        if (found == at.cend() || !same(stored.at(*found), row))
            changed.append(row);
    }
    return changed;
}

// A receipt whose fixed discount exceeds what its live lines cost before it:
// the engine would spread it to every line's last kopeck.
bool discountAboveLines(const OrderRecalculation::Base &base)
{
    QHash<QString, qint64> lines;
    for (const ReceiptItem &item : base.items) {
        if (item.deleted_at == 0)
            lines[item.receipt_uuid] += qint64(item.total) + item.discount_receipt;
    }
    for (const Receipt &receipt : base.receipts) {
        if (receipt.discount_base_sum > 0 && receipt.discount_base_sum > lines.value(receipt.uuid))
            return true;
    }
    return false;
}

// No receipt names any discount: one it names but the engine does not know
// (the reference lists not loaded yet) must not read as none.
bool withoutDiscount(const QList<Receipt> &receipts)
{
    for (const Receipt &receipt : receipts) {
        if (receipt.discount_id != 0 || receipt.discount_base_percent != 0 || receipt.discount_base_sum != 0)
            return false;
    }
    return true;
}

// The lines and modifier lines that still carry a share of an order
// discount, without it (into the answer), and the receipts that still count one.
QList<Receipt> withoutShares(const OrderRecalculation::Base &stored, ReceiptItemDiscount &answer)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QHash<QString, QList<ReceiptItemRecipeChange>> modifiers;
    for (const ReceiptItemRecipeChange &line : stored.changes)
        modifiers[line.receipt_item_uuid].append(line);
    answer.items.clear();
    answer.changes.clear();
    // Only what carries a share: the rest of the order is none of this.
    for (ReceiptItem item : stored.items) {
        if (item.deleted_at != 0 || item.discount_receipt == 0)
            continue;
        DiscountFlowWork::withoutReceiptShare(item, modifiers.value(item.uuid), now);
        answer.items.append(item);
    }
    for (ReceiptItemRecipeChange line : stored.changes) {
        if (line.discount_receipt_amount == 0)
            continue;
        DiscountFlowWork::withoutReceiptShare(line);
        answer.changes.append(line);
    }
    QList<Receipt> receipts;
    for (Receipt receipt : stored.receipts) {
        if (receipt.discount_amount == 0)
            continue;
        receipt.set_discount_amount(0);
        receipt.set_updated_at(now);
        receipts.append(receipt);
    }
    return receipts;
}

} // namespace

QStringList ordersOf(const QJsonObject &tables)
{
    QStringList orders;
    QSet<QString> seen;
    collectOrders(kReceiptOrders, tables.value(Receipt::staticTableName).toArray(), orders, seen);
    collectOrders(kItemOrders, tables.value(ReceiptItem::staticTableName).toArray(), orders, seen);
    collectOrders(kLineOrders, tables.value(ReceiptItemRecipeChange::staticTableName).toArray(), orders, seen);
    return orders;
}

int recalculate(AppEnv *env, LogicService *logic, MathCoreService *math, const QStringList &orders)
{
    int written = 0;
    for (const QString &order : orders) {
        try {
            written += recalculateOrder(env, logic, math, order);
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "recalculate", __LINE__);
        }
    }
    return written;
}

int recalculateOrder(AppEnv *env, LogicService *logic, MathCoreService *math, const QString &orderUuid)
{
    ZT_SCOPE("PeerRecalculation::recalculateOrder");
    // A flow of this terminal on the same order never interleaves with it.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));
    const Order order = logic->order(orderUuid).order().result();
    if (!order.isValid() || order.is_paid || order.is_closed || order.deleted_at != 0)
        return 0;
    OrderRecalculation::Base base;
    base.receipts = logic->order(orderUuid).receipts(Receipt::TYPE_FULL).result();
    if (base.receipts.isEmpty() || settled(logic, base.receipts))
        return 0;
    base.items = logic->order(orderUuid).items(Receipt::TYPE_FULL).result();
    base.changes = logic->order(orderUuid).receiptItemRecipeChange().result();
    for (const ReceiptItem &item : std::as_const(base.items)) {
        // Spent bonuses lie in the totals, which the engine counts without them.
        if (item.expense_bonus != 0)
            return 0;
    }
    if (discountAboveLines(base)) {
        ZT_LOG(QStringLiteral("order %1 left as it is: a receipt's discount exceeds its lines").arg(orderUuid),
               "recalculateOrder", Logger::Warning);
        return 0;
    }
    // Whatever order each terminal stored them in, both read the receipts
    // alike (the engine itself spreads a remainder onto the oldest line).
    std::sort(base.receipts.begin(), base.receipts.end(), [](const Receipt &a, const Receipt &b) {
        return a.created_at != b.created_at ? a.created_at < b.created_at : a.uuid < b.uuid;
    });
    const OrderRecalculation::Base stored = base;

    ReceiptItemDiscount answer;
    QList<Receipt> receipts;
    {
        const MathCoreService::Recalculation hold = math->lock();
        math->initBaseList(base.receipts, base.items, base.changes);
        answer = math->calculateReceipt({}, kPeerAction, {});
        receipts = OrderRecalculation::distinct(math->updatedListReceipt());
    }

    if (!answer.discount.found && withoutDiscount(stored.receipts)) {
        // The discount was taken off: the lines give their shares back.
        receipts = withoutShares(stored, answer);
    }

    const QList<ReceiptItem> items =
        changedOnly(answer.items, stored.items, [](const ReceiptItem &a, const ReceiptItem &b) {
            return a.price == b.price && a.total == b.total && a.discount_receipt == b.discount_receipt;
        });
    const QList<ReceiptItemRecipeChange> lines = changedOnly(
        answer.changes, stored.changes, [](const ReceiptItemRecipeChange &a, const ReceiptItemRecipeChange &b) {
            return a.price == b.price && a.total == b.total && a.discount_receipt_amount == b.discount_receipt_amount;
        });
    const QList<Receipt> changedReceipts =
        changedOnly(receipts, stored.receipts, [](const Receipt &a, const Receipt &b) {
            return a.discount_amount == b.discount_amount && a.discount_base_sum == b.discount_base_sum
                && a.discount_base_percent == b.discount_base_percent && a.discount_id == b.discount_id;
        });
    if (items.isEmpty() && lines.isEmpty() && changedReceipts.isEmpty())
        return 0;
    DiscountFlowWork::store(env, items, lines, changedReceipts);
    ZT_LOG(QStringLiteral("order %1 recalculated after a peer's change: %2 lines, %3 modifier lines, %4 receipts")
               .arg(orderUuid)
               .arg(items.size())
               .arg(lines.size())
               .arg(changedReceipts.size()),
           "recalculateOrder", Logger::Info);
    return int(items.size() + lines.size() + changedReceipts.size());
}

} // namespace PeerRecalculation
