#pragma once

#include <QString>

// Query object about one order status, keyed by its name.
// A value that holds only its key.
class OrderStatusLogic
{
public:
    explicit OrderStatusLogic(const QString &statusName);

    QString statusName() const { return m_statusName; }

private:
    QString m_statusName;
};
