#pragma once

#include <QString>

// A customer display, one row of its device table. The display's columns and
// its connection come with the customer display service; the table's name is
// already shared by the device tables and the exchange.
class OrderScreenAppDevice
{
public:
    static inline const QString staticTableName = QStringLiteral("order_screen_app");
};
