#include "PrintReceiptItem.h"
#include "RowText.h"

#include "db/AsyncSQLQuery.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace Printing {

namespace {

// A removal line names the removed product and recipe; any other line the
// product and recipe of the chosen option.
const QString kRecipeSelect = QStringLiteral(
    "SELECT ch.receipt_item_uuid, ch.uuid, ch.price, ch.quantity, ch.base_price, ch.total, ch.is_removed, "
    "CASE WHEN ch.is_removed = 1 THEN rn.name ELSE n.name END AS n_name, "
    "CASE WHEN ch.is_removed = 1 THEN rr.name ELSE re.name END AS re_name, "
    "rc.type AS type "
    "FROM receipt_item_recipe_change ch "
    "LEFT JOIN recipe_change_to t ON t.id = ch.recipe_change_to_id "
    "LEFT JOIN nomenclature n ON n.id = t.nomenclature_id "
    "LEFT JOIN recipe re ON re.id = t.nomenclature_recipe_id "
    "LEFT JOIN nomenclature rn ON rn.uuid = ch.removed_nomenclature_uuid "
    "LEFT JOIN recipe rr ON rr.uuid = ch.removed_nomenclature_recipe_uuid "
    "LEFT JOIN recipe_change rc ON rc.id = t.recipe_change_id ");

} // namespace

PrintReceiptItem::PrintReceiptItem(const QSqlQuery &row)
{
    m_item.fromRow(row);
    const QSqlRecord record = row.record();
    m_menuName = rowText(row, record, "name");
    m_recipeName = rowText(row, record, "recipe_name");
    m_measurement = rowText(row, record, "measurement");
    m_departmentName = rowText(row, record, "department_name");
    if (const int index = record.indexOf(QStringLiteral("is_bulk")); index >= 0)
        m_isBulk = row.value(index).toBool();
    if (const int index = record.indexOf(QStringLiteral("department_id")); index >= 0)
        m_departmentId = row.value(index).toInt();
}

QString PrintReceiptItem::fullName() const
{
    return QStringLiteral("%1 (%2)").arg(m_menuName, m_recipeName);
}

QString PrintReceiptItem::recipeSelect()
{
    return kRecipeSelect;
}

PrintRecipeChange PrintReceiptItem::recipeChangeOf(const QSqlQuery &row)
{
    PrintRecipeChange change;
    change.uuid = row.value(1).toString();
    change.price = row.value(2).toInt();
    change.quantity = row.value(3).toInt();
    change.basePrice = row.value(4).toInt();
    change.total = row.value(5).toInt();
    change.isRemoved = row.value(6).toBool();
    change.name = row.value(7).toString();
    change.recipeName = row.value(8).toString();
    change.type = row.value(9).toString();
    return change;
}

QFuture<void> PrintReceiptItem::init()
{
    const QString sql = kRecipeSelect + QStringLiteral("WHERE ch.receipt_item_uuid = ? AND ch.deleted_at IS NULL");
    const QString uuid = m_item.uuid;
    // The rows are read where the query ran, so nothing waits for the GUI thread.
    return AsyncSQLQuery::offGuiThread([this, sql, uuid] {
        QSqlQuery rows = AsyncSQLQuery::execHere(sql, {uuid});
        while (rows.next())
            m_recipe.append(recipeChangeOf(rows));
    });
}

} // namespace Printing
