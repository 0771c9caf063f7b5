#include "FilterReceiptItemViewModel.h"

FilterReceiptItemViewModel::FilterReceiptItemViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

FilterReceiptItemViewModel::~FilterReceiptItemViewModel() = default;

void FilterReceiptItemViewModel::filterByReceiptUuid(QString uuid)
{
    if (uuid == m_receiptUuid)
        return;
    m_receiptUuid = uuid;
    m_orderUuid.clear();
    invalidate();
    Q_EMIT receiptUuidChanged();
}

void FilterReceiptItemViewModel::filterByOrderUuid(QString uuid)
{
    if (uuid == m_orderUuid)
        return;
    m_orderUuid = uuid;
    const bool receiptDropped = !m_receiptUuid.isEmpty();
    m_receiptUuid.clear();
    invalidate();
    if (receiptDropped)
        Q_EMIT receiptUuidChanged();
}

bool FilterReceiptItemViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return true;
    const QModelIndex index = source->index(sourceRow, 0, QModelIndex());
    if (!m_receiptUuid.isEmpty() && source->data(index, kReceiptUuidRole).toString() != m_receiptUuid)
        return false;
    if (!m_orderUuid.isEmpty() && source->data(index, kOrderUuidRole).toString() != m_orderUuid)
        return false;
    return true;
}
