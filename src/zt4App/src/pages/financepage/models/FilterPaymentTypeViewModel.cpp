#include "FilterPaymentTypeViewModel.h"

#include "models/PaymentTypeModel.h"

FilterPaymentTypeViewModel::FilterPaymentTypeViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

FilterPaymentTypeViewModel::~FilterPaymentTypeViewModel() = default;

bool FilterPaymentTypeViewModel::isFiscal(int paymentTypeId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex shown = index(row, 0);
        if (shown.data(PaymentTypeModel::IdRole).toInt() == paymentTypeId)
            return shown.data(PaymentTypeModel::IsFiscalRole).toBool();
    }
    return false;
}

bool FilterPaymentTypeViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Exactly "cash": a type spelt "Cash" is not offered.
    return sourceModel()->index(sourceRow, 0, sourceParent).data(PaymentTypeModel::TypeRole).toString()
           == QLatin1String("cash");
}
