#pragma once

#include "OrderStatusView.h"
#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppEnv;

struct DeliveryOrderStatusRow : OrderStatusRow
{
};

// The twin of the order status counters for delivery orders; it reads nothing
// while no delivery source is active.
class DeliveryOrderStatusView : public AbstractViewModel<DeliveryOrderStatusRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    explicit DeliveryOrderStatusView(const AppEnv *env);

    int allOrderCount() const { return m_allOrderCount; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

public Q_SLOTS:
    void filterByUserId(int userId = 0);

Q_SIGNALS:
    void allOrderCountChanged();

protected:
    void rowsApplied() override;

private:
    const AppEnv *env;
    int m_userId = 0;
    int m_allOrderCount = 0;
};
