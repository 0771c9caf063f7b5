#pragma once

#include "ITask.h"
#include "records/User.h"

namespace Kkt {

// Opens the register's shift.
class OpenShiftTask : public ITask
{
public:
    OpenShiftTask(const QString &operatorName, const QString &operatorInn)
        : ITask(OpenShift, true)
        , operatorName(operatorName)
        , operatorInn(operatorInn)
    {
    }
    // The cashier is the user's last name and tax number, copied as they are.
    explicit OpenShiftTask(const User &user)
        : OpenShiftTask(user.lastname, user.inn)
    {
    }

    QString getNameTask() const override { return QStringLiteral("OpenShift"); }

    const QString operatorName;
    const QString operatorInn;
};

} // namespace Kkt
