#pragma once

#include "ITask.h"
#include "records/User.h"

namespace Kkt {

// Closes the register's shift.
class CloseShiftTask : public ITask
{
public:
    CloseShiftTask(const QString &operatorName, const QString &operatorInn)
        : ITask(CloseShift, true)
        , operatorName(operatorName)
        , operatorInn(operatorInn)
    {
    }
    // The cashier is the user's last name and tax number, copied as they are.
    explicit CloseShiftTask(const User &user)
        : CloseShiftTask(user.lastname, user.inn)
    {
    }

    QString getNameTask() const override { return QStringLiteral("CloseShift"); }

    const QString operatorName;
    const QString operatorInn;
};

} // namespace Kkt
