#pragma once

#include "OrderOpeningAction.h"

// Makes an order current and opens its return.
class ReturnOrderAction : public OrderOpeningAction
{
    Q_OBJECT
public:
    ReturnOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
       QObject *root);

    VoidFuture run() override;

private:
    QObject *m_page = nullptr;
    QString m_orderUuid;
};
