#include "DiscountModel.h"

DiscountModel::DiscountModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant DiscountModel::roleData(const Discount &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

Discount DiscountModel::at(int row) const
{
    return recordAt(row);
}

QString DiscountModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM discount ORDER BY id ASC");
}

// A soft-deleted discount stays while a receipt, a receipt item or a step still names it.
QString DiscountModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM discount WHERE deleted_at IS NOT NULL AND id NOT IN ("
                          "SELECT discount_id FROM receipt WHERE discount_id IS NOT NULL "
                          "UNION SELECT discount_id FROM receipt_item WHERE discount_id IS NOT NULL "
                          "UNION SELECT discount_id FROM discount_step WHERE discount_id IS NOT NULL)");
}
