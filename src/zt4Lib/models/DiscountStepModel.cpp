#include "DiscountStepModel.h"

DiscountStepModel::DiscountStepModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> DiscountStepModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {DiscountIdRole, "discountIdRole"},
        {StepRole, "stepRole"},
        {PercentRole, "percentRole"},
        {UpAmountRole, "upAmountRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
    };
}

QVariant DiscountStepModel::roleData(const DiscountStep &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case DiscountIdRole:
        return record.discount_id;
    case StepRole:
        return record.step;
    case PercentRole:
        return record.percent;
    case UpAmountRole:
        return record.up_amount;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    default:
        return {};
    }
}

DiscountStep DiscountStepModel::at(int row) const
{
    return recordAt(row);
}

int DiscountStepModel::indexOf(const int &id) const
{
    ZT_SCOPE("DiscountStepModel::indexOf");
    return findRow([id](const DiscountStep &step) { return step.id == id; });
}

DiscountStep DiscountStepModel::byId(int id) const
{
    ZT_SCOPE("DiscountStepModel::byId");
    return findRecord([id](const DiscountStep &step) { return step.id == id; });
}

QList<DiscountStep> DiscountStepModel::byDiscountId(int discountId) const
{
    ZT_SCOPE("DiscountStepModel::byDiscountId");
    QList<DiscountStep> steps;
    const Snapshot rows = snapshot();
    for (const DiscountStep &step : rows->list) {
        if (step.discount_id == discountId)
            steps << step;
    }
    return steps;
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
