#pragma once

#include "ReferenceListModel.h"

#include "records/OrderStatus.h"

// The active order statuses, lowest id first; an order's status is one of
// their names.
class OrderStatusModel : public ReferenceListModel<OrderStatus>
{
    Q_OBJECT
public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        TextRole,
        ColorRole,
        ActiveRole,
    };

    explicit OrderStatusModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // The row of the first status with exactly that name, or -1.
    int indexOf(const QString &name) const;
    // The first status with exactly that name, or a default one.
    OrderStatus byName(QString name) const;
    // The name of the first active status, or an empty text.
    QString getFirstActive() const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const OrderStatus &record, int role) const override;
};
