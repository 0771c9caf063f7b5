#pragma once

#include "IEditOrderAction.h"

// The plus of a menu tile's stepper: raises that dish's count in the current order.
class IncreaseMenuAction : public IEditOrderAction
{
    Q_OBJECT
public:
    IncreaseMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                       const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    int m_menuId = 0;
    double m_qty = 0;
    Completion m_done;
};
