#include "DiscountStepModel.h"

DiscountStepModel::DiscountStepModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant DiscountStepModel::roleData(const DiscountStep &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

DiscountStep DiscountStepModel::at(int row) const
{
    return recordAt(row);
}

QString DiscountStepModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM discount_step ORDER BY id ASC");
}

// Nothing refers to a step, so every soft-deleted one goes.
QString DiscountStepModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM discount_step WHERE deleted_at IS NOT NULL");
}
