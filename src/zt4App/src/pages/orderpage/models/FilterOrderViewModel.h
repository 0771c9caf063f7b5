#pragma once

#include "OrderFilter.h"

// The order list of the order page, narrowed by a search text, a status, a
// hall and a paid state; delivery orders have a list of their own.
class FilterOrderViewModel : public OrderFilter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    explicit FilterOrderViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByHallId(int id);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int hallId = 0;
};
