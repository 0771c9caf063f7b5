#pragma once

#include "OrderFilter.h"

// The delivery orders narrowed by a search text (their number or total), a
// status, a paid state and a delivery source.
class FilterDeliveryOrderViewModel : public OrderFilter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    explicit FilterDeliveryOrderViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    // Only a change of the id counts; the name comes with it.
    void filterByDeliverySource(int sourceId, const QString &sourceName);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int sourceId = 0;
    QString sourceName;
};
