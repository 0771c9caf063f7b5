#pragma once

#include <QString>

// What one return run's commands share: the return receipt its first command
// wrote. The later commands work on that receipt alone, never on some other
// unsettled return receipt of the order.
struct ReturnScope
{
    QString returnReceiptUuid;
};
