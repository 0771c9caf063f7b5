#pragma once

#include <QString>

// Query object about one order.
// A value that holds only its key.
class OrderLogic
{
public:
    explicit OrderLogic(const QString &orderUuid);

    QString orderUuid() const { return m_orderUuid; }

private:
    QString m_orderUuid;
};
