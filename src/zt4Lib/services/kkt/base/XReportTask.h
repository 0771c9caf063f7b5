#pragma once

#include "ITask.h"
#include "records/User.h"

namespace Kkt {

// Prints the register's X report.
class XReportTask : public ITask
{
public:
    XReportTask(const QString &operatorName, const QString &operatorInn)
        : ITask(XReport, true)
        , operatorName(operatorName)
        , operatorInn(operatorInn)
    {
    }
    // The cashier is the user's last name and tax number, copied as they are.
    explicit XReportTask(const User &user)
        : XReportTask(user.lastname, user.inn)
    {
    }

    QString getNameTask() const override { return QStringLiteral("XReport"); }

    const QString operatorName;
    const QString operatorInn;
};

} // namespace Kkt
