#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The unpaid orders of one table, for the dialog of a tapped table.
class OrdersByTableViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    OrdersByTableViewModel();

public Q_SLOTS:
    void filterByTableId(int id);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int tableId = 0;
};
