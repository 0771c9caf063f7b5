#pragma once

#include "OrderOpeningAction.h"

// A new order, for a table or none, from the orders page or the menu page's tabs.
class CreateOrderAction : public OrderOpeningAction
{
    Q_OBJECT
public:
    CreateOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
       QObject *root);

    VoidFuture run() override;

private:
    QObject *m_page = nullptr;
    int m_tableId = 0;
};
