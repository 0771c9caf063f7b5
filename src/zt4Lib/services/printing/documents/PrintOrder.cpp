#include "PrintOrder.h"
#include "RowText.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Printing {

namespace {

const QString kOrderSelect = QStringLiteral(
    "SELECT o.*, t.name AS table_name, h.name AS hall_name, "
    "c.firstname AS client_firstname, c.lastname AS client_lastname, "
    "u.firstname AS user_firstname, u.lastname AS user_lastname, "
    "u.role_description AS role_description, u.tip_code AS tip_code "
    "FROM `order` o "
    "LEFT JOIN `table` t ON t.id = o.table_id "
    "LEFT JOIN hall h ON h.id = t.hall_id "
    "LEFT JOIN client c ON c.uuid = o.client_uuid "
    "LEFT JOIN user_general u ON u.id = o.created_by "
    "WHERE o.uuid = ?");

const QString kItemsSelect = QStringLiteral(
    "SELECT ri.*, m.name AS name, m.measurement AS measurement, m.is_bulk AS is_bulk, "
    "m.department_id AS department_id, d.name AS department_name, rc.name AS recipe_name "
    "FROM receipt_item ri "
    "JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "LEFT JOIN menu m ON m.id = ri.menu_id "
    "LEFT JOIN department d ON d.id = m.department_id "
    "LEFT JOIN recipe rc ON rc.id = ri.recipe_id "
    "WHERE r.order_uuid = ?");

// Every modifier line of the order at once; each item keeps its lines in query order.
const QString kOrderRecipeCondition = QStringLiteral(
    "WHERE ch.deleted_at IS NULL AND ch.receipt_item_uuid IN "
    "(SELECT ri.uuid FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid WHERE r.order_uuid = ?)");

QString fullName(const QString &first, const QString &last)
{
    return QStringLiteral("%1 %2").arg(first, last).trimmed();
}

} // namespace

QFuture<void> PrintOrder::init(const QString &orderUuid)
{
    return AsyncSQLQuery::offGuiThread([this, orderUuid] { load(orderUuid); });
}

void PrintOrder::load(const QString &orderUuid)
{
    ZT_SCOPE("init");
    QSqlQuery orderRow = AsyncSQLQuery::execHere(kOrderSelect, {orderUuid});
    if (!orderRow.next())
        throw AppException();
    m_order.fromRow(orderRow);
    const QSqlRecord record = orderRow.record();
    m_tableName = rowText(orderRow, record, "table_name");
    m_hallName = rowText(orderRow, record, "hall_name");
    m_clientFirstname = rowText(orderRow, record, "client_firstname");
    m_clientLastname = rowText(orderRow, record, "client_lastname");
    m_userFirstname = rowText(orderRow, record, "user_firstname");
    m_userLastname = rowText(orderRow, record, "user_lastname");
    m_roleDescription = rowText(orderRow, record, "role_description");
    m_tipCode = rowText(orderRow, record, "tip_code");

    QSqlQuery itemRows = AsyncSQLQuery::execHere(kItemsSelect, {orderUuid});
    const qsizetype first = m_items.size();
    QHash<QString, qsizetype> byUuid;
    while (itemRows.next()) {
        m_items.append(PrintReceiptItem(itemRows));
        byUuid.insert(m_items.constLast().receiptItem().uuid, m_items.size() - 1);
    }
    if (m_items.size() == first)
        return;

    QSqlQuery recipeRows =
        AsyncSQLQuery::execHere(PrintReceiptItem::recipeSelect() + kOrderRecipeCondition, {orderUuid});
    while (recipeRows.next()) {
        const auto it = byUuid.constFind(recipeRows.value(0).toString());
        if (it != byUuid.constEnd())
            m_items[it.value()].appendRecipe(PrintReceiptItem::recipeChangeOf(recipeRows));
    }
}

QString PrintOrder::clientFullname() const
{
    return fullName(m_clientFirstname, m_clientLastname);
}

QString PrintOrder::userFullname() const
{
    return fullName(m_userFirstname, m_userLastname);
}

PrintOrder PrintOrder::byDepartment(int departmentId, bool cancellation) const
{
    PrintOrder part(*this);
    part.m_items.clear();
    for (const PrintReceiptItem &item : m_items) {
        if (item.inWork() || item.departmentId() != departmentId)
            continue;
        const bool picked = cancellation ? (item.deletedAt() != 0 && !item.removedCause().isEmpty())
                                         : item.deletedAt() == 0;
        if (picked)
            part.m_items.append(item);
    }
    return part;
}

} // namespace Printing
