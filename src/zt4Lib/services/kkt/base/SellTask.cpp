#include "SellTask.h"

#include "ItemsAggregator.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "db/AsyncSQLQuery.h"
#include "records/PaymentTerminal.h"
#include "services/printing/Text.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThreadPool>

namespace Kkt {

namespace {

const QString kPayments = QStringLiteral(
    "SELECT SUM(p.amount) AS amount, t.type AS type FROM receipt_payment p "
    "LEFT JOIN payment_type t ON t.id = p.payment_type_id "
    "WHERE p.receipt_uuid = ? AND p.deleted_at IS NULL AND ") + PaymentTerminal::mayBeSql(QStringLiteral("p.terminal_uuid"))
    + QStringLiteral(" GROUP BY t.type");

// A sale registered on two terminals (a bill paid twice) is returned here against this terminal's document.
const QString kReturnedSaleSign = QStringLiteral(
    "SELECT kkt_doc_sign FROM receipt_fiscal WHERE receipt_uuid = ? ORDER BY ifnull(terminal_uuid, '') = ? DESC LIMIT 1");

// Plain piece lines of one menu item and one price merge into one register
// line; a weighed, recipe-changed or marked line stays a line of its own.
// The recipe and the marking-check log are read per group, so a repeated
// recipe id or a code checked twice never multiplies the sums. The groups
// come in the order their first line was added.
const QString kLines = QStringLiteral(
    "SELECT m.name AS name, "
    "(SELECT rc.name FROM recipe rc WHERE rc.id = i.recipe_id LIMIT 1) AS recipe_name, "
    "m.is_bulk AS is_bulk, m.measurement_code AS measurement_code, m.vat AS vat, i.markcode AS markcode, "
    "SUM(i.menu_price) AS menu_price, SUM(i.quantity) AS quantity, "
    "SUM(i.discount_amount) + SUM(i.discount_receipt) AS total_discount, SUM(i.total) AS total_amount, "
    "SUM(i.total) / SUM(i.quantity) AS price_amount, po.system_code AS payment_object, "
    "(SELECT MIN(l.req_id) FROM chz_logs l WHERE l.code = i.markcode) AS reqId, "
    "(SELECT MIN(l.req_timestamp) FROM chz_logs l WHERE l.code = i.markcode) AS req_timestamp, "
    "(SELECT MIN(l.inst) FROM chz_logs l WHERE l.code = i.markcode) AS cl_inst, "
    "(SELECT MIN(l.version) FROM chz_logs l WHERE l.code = i.markcode) AS cl_version, "
    "CASE WHEN m.is_bulk OR i.is_recipe_change OR i.markcode IS NOT NULL THEN i.uuid ELSE i.menu_id END "
    "AS group_key "
    "FROM receipt_item i "
    "LEFT JOIN menu m ON m.id = i.menu_id "
    "LEFT JOIN kkt_payment_object po ON po.id = m.kkt_payment_object_id "
    "WHERE i.receipt_uuid = ? AND i.deleted_at IS NULL "
    "GROUP BY i.price, group_key "
    "ORDER BY MIN(i.created_at) ASC, MIN(i.rowid) ASC");

} // namespace

SellTask::SellTask()
    : ITask(Sell, true)
{
}

SellTask::~SellTask()
{
    // The line records have no virtual destructor: each goes as its own kind.
    for (IItem *item : std::as_const(items)) {
        if (item->type == IItem::AttributeItemKind)
            delete static_cast<AttributeItem *>(item);
        else
            delete static_cast<ReceiptItem *>(item);
    }
    qDeleteAll(preItems);
    qDeleteAll(postItems);
}

QString SellTask::getNameTask() const
{
    return receipt.type == Receipt::TYPE_RETURN ? QStringLiteral("SellReturn") : QStringLiteral("Sell");
}

QFuture<void> SellTask::init()
{
    return PoolWork::run(QThreadPool::globalInstance(), [this] {
        ZT_SCOPE("SellTask::init");
        loadPayments();
        loadReturnedSaleSign();
        loadLines();
        addOrderNumberHeader();
    });
}

QList<QByteArray> SellTask::codes() const
{
    QList<QByteArray> list;
    for (const IItem *item : items) {
        if (item->type != IItem::ReceiptItemKind)
            continue;
        const auto *line = static_cast<const ReceiptItem *>(item);
        if (!line->markcode.isEmpty())
            list << line->markcode.toLocal8Bit();
    }
    return list;
}

void SellTask::loadPayments()
{
    QSqlQuery query = AsyncSQLQuery::execHere(kPayments, {receipt.uuid, terminalUuid});
    while (query.next()) {
        const QString word = query.value(QStringLiteral("type")).toString();
        const int amount = query.value(QStringLiteral("amount")).toInt();
        if (word == QLatin1String("cash"))
            payments << PaymentItem{PaymentItem::Cash, amount + change};
        else
            payments << PaymentItem{PaymentItem::Electronic, amount};
    }
}

void SellTask::loadReturnedSaleSign()
{
    if (baseReceipt.uuid.isEmpty())
        return;
    QSqlQuery query = AsyncSQLQuery::execHere(kReturnedSaleSign, {baseReceipt.uuid, terminalUuid});
    if (!query.next())
        return;
    const QString sign = query.value(QStringLiteral("kkt_doc_sign")).toString();
    if (sign.isEmpty())
        return;
    auto *attribute = new AttributeItem;
    attribute->name = QStringLiteral("additionalAttribute");
    attribute->value = sign;
    attribute->print = isPrint;
    items << attribute;
}

void SellTask::loadLines()
{
    QSqlQuery query = AsyncSQLQuery::execHere(kLines, {receipt.uuid});
    while (query.next()) {
        ReceiptItem line;
        line.isMarkingByIntegrator = isMarkingByIntegrator;
        line.fromRow(query);
        ItemsAggregator::Aggregated answer = ItemsAggregator::aggreateItems(line);
        if (!answer.split) {
            items << new ReceiptItem(answer.first);
            continue;
        }
        // Both halves still carry the whole line's discount: share it by their totals.
        const int whole = answer.first.totalDiscount;
        const int sum = answer.first.total + answer.second.total;
        const float share = sum != 0 ? float(answer.first.total) / float(sum) : 0.0f;
        const int firstDiscount = int(share * float(whole));
        answer.second.totalDiscount = whole - firstDiscount;
        answer.first.totalDiscount = firstDiscount;
        items << new ReceiptItem(answer.first) << new ReceiptItem(answer.second);
    }
}

void SellTask::addOrderNumberHeader()
{
    if (orderNumber.isEmpty())
        return;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    preItems << new Printing::Text(QStringLiteral("\n"), centred)
             << new Printing::Text(QCoreApplication::translate("Kkt::SellTask", "ЗАКАЗ №%1").arg(orderNumber),
                                   centred, true, true)
             << new Printing::Text(QStringLiteral("\n"), centred);
}

void ReceiptItem::fromRow(const QSqlQuery &query)
{
    const auto text = [&query](const char *column) { return query.value(QLatin1String(column)).toString(); };
    const auto number = [&query](const char *column) { return query.value(QLatin1String(column)).toInt(); };
    name = text("name");
    price = number("price_amount");
    total = number("total_amount");
    isBulk = query.value(QStringLiteral("is_bulk")).toBool();
    quantity = query.value(QStringLiteral("quantity")).toDouble();
    markcode = text("markcode");
    measurementCode = number("measurement_code");
    vat = text("vat");
    menuPrice = number("menu_price");
    totalDiscount = number("total_discount");
    recipeName = text("recipe_name");
    reqId = text("reqId");
    reqTimestamp = text("req_timestamp");
    clVersion = text("cl_version");
    clInst = text("cl_inst");
    paymentObject = number("payment_object");
}

QString ReceiptItem::industryAttribute() const
{
    if (markcode.isEmpty())
        return QString();
    const QString head = QStringLiteral("UUID=%1&Time=%2").arg(reqId, reqTimestamp);
    if (clInst.isEmpty() && clVersion.isEmpty())
        return head;
    return QStringLiteral("%1&Inst=%2&Ver=%3").arg(head, clInst, clVersion);
}

} // namespace Kkt
