#pragma once

#include "IFlow.h"

class MenuModel;

// Turns a dish's favourite mark to the opposite of what is stored.
class ChangeFavoriteMenuFlow : public IFlow
{
public:
    ChangeFavoriteMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    MenuModel *m_menuModel;
    int m_menuId;
};
