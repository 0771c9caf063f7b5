#pragma once

#include "ITask.h"
#include "records/User.h"

namespace Kkt {

// Deposits cash into the register's drawer.
class CashInTask : public ITask
{
public:
    CashInTask(const QString &operatorName, const QString &operatorInn, int sum)
        : ITask(CashIn, true)
        , operatorName(operatorName)
        , operatorInn(operatorInn)
        , sum(sum)
    {
    }
    // The cashier is the user's last name and tax number, copied as they are.
    explicit CashInTask(const User &user, int sum)
        : CashInTask(user.lastname, user.inn, sum)
    {
    }

    QString getNameTask() const override { return QStringLiteral("CashIn"); }

    const QString operatorName;
    const QString operatorInn;
    // Kopecks.
    const int sum;
};

} // namespace Kkt
