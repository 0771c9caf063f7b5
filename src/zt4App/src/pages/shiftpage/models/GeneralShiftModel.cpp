#include "GeneralShiftModel.h"

#include "models/ShiftModel.h"

GeneralShiftModel::GeneralShiftModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &GeneralShiftModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &GeneralShiftModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &GeneralShiftModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &GeneralShiftModel::countChanged);
}

GeneralShiftModel::~GeneralShiftModel() = default;

void GeneralShiftModel::filterByUserId(int id)
{
    if (id == m_userId)
        return;
    m_userId = id;
    invalidateFilter();
}

bool GeneralShiftModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (index.data(ShiftModel::TypeRole).toString() != QLatin1String("general"))
        return false;
    if (m_userId == 0)
        return true;
    return index.data(ShiftModel::CreatedByRole).toInt() == m_userId
           || index.data(ShiftModel::ClosedAtRole).toLongLong() == 0;
}
