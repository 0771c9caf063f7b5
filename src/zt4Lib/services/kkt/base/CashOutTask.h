#pragma once

#include "ITask.h"
#include "records/User.h"

namespace Kkt {

// Withdraws cash from the register's drawer.
class CashOutTask : public ITask
{
public:
    CashOutTask(const QString &operatorName, const QString &operatorInn, int sum)
        : ITask(CashOut, true)
        , operatorName(operatorName)
        , operatorInn(operatorInn)
        , sum(sum)
    {
    }
    // The cashier is the user's last name and tax number, copied as they are.
    explicit CashOutTask(const User &user, int sum)
        : CashOutTask(user.lastname, user.inn, sum)
    {
    }

    QString getNameTask() const override { return QStringLiteral("CashOut"); }

    const QString operatorName;
    const QString operatorInn;
    // Kopecks.
    const int sum;
};

} // namespace Kkt
