#pragma once

#include <QString>

// One cash drawer of the list: the register or printer it hangs on.
struct CashdrawDevice
{
    // "kkt" or "printer".
    QString type;
    QString name;
    QString uuid;
};
