#pragma once

#include "IFlow.h"

#include <QList>

class MenuModel;

// Turns the stop mark of each listed dish to the opposite of what is stored.
class ChangeStoplistMenuFlow : public IFlow
{
public:
    ChangeStoplistMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    MenuModel *m_menuModel;
    QList<int> m_menuIds;
    QString m_comment;
};
