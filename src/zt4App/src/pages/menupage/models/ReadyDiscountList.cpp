#include "ReadyDiscountList.h"

#include "DiscountReceiptItemViewModel.h"
#include "DiscountReceiptViewModel.h"

ReadyDiscountList::ReadyDiscountList(const DiscountModel *discounts, const QString &forEntity, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_forEntity(forEntity)
{
    // Only read through the proxy. Without a list here, the owner sets the source itself.
    if (discounts)
        setSourceModel(const_cast<DiscountModel *>(discounts));
}

bool ReadyDiscountList::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return row.data(DiscountModel::TypeRole).toString() == QLatin1String("simple")
        && row.data(DiscountModel::ForEntityRole).toString() == m_forEntity
        && row.data(DiscountModel::DeletedAtRole).toLongLong() == 0;
}

QHash<int, QByteArray> ReadyDiscountList::roles(const QByteArray &description)
{
    return {
        {DiscountModel::IdRole, "id"},
        {DiscountModel::TypeRole, "type"},
        {DiscountModel::NameRole, "name"},
        {DiscountModel::PercentRole, "percent"},
        {DiscountModel::SumRole, "sum"},
        {DiscountModel::DescriptionRole, description},
        {DiscountModel::EntityRole, "entityRole"},
        {DiscountModel::EntityIoTypeRole, "entityIoTypeRole"},
        {DiscountModel::CalcTypeRole, "calcType"},
        {DiscountModel::ForEntityRole, "forEntityRole"},
        {DiscountModel::IsActive, "isActive"},
        {DiscountModel::IsDefaultRole, "isDefaultRole"},
        {DiscountModel::IsStepsRole, "isStepsRole"},
        {DiscountModel::CreatedAtRole, "createdAtRole"},
        {DiscountModel::UpdatedAtRole, "updatedAtRole"},
        {DiscountModel::DeletedAtRole, "deletedAtRole"},
    };
}

DiscountReceiptItemViewModel::DiscountReceiptItemViewModel(const DiscountModel *discounts, QObject *parent)
    : ReadyDiscountList(discounts, QStringLiteral("receipt_item"), parent)
{
}

QHash<int, QByteArray> DiscountReceiptItemViewModel::roleNames() const
{
    return roles("description");
}

DiscountReceiptViewModel::DiscountReceiptViewModel(const DiscountModel *discounts, QObject *parent)
    : ReadyDiscountList(discounts, QStringLiteral("receipt"), parent)
{
}

QHash<int, QByteArray> DiscountReceiptViewModel::roleNames() const
{
    return roles("descriptionRole");
}
