#pragma once

#include "records/OrderStatus.h"

#include <QFuture>
#include <QString>

// Reads the order statuses; keyed by a status name. A value that holds only
// its key; every call runs one SELECT (see QueryAnswers.h for threads and failures).
class OrderStatusLogic
{
public:
    explicit OrderStatusLogic(const QString &statusName);

    QString statusName() const { return m_statusName; }

    // The status of the key's name (exact, case-sensitive), active or not.
    QFuture<OrderStatus> orderStatus() const;
    // The name of the active status with the lowest id: a new order's status;
    // empty when none is active. The key is not used.
    QFuture<QString> firstActive() const;

private:
    QString m_statusName;
};
