#pragma once

#include "OrderOpeningAction.h"

// Moves an order to another status; asks no right and stays on the page.
class ChangeOrderStatusAction : public OrderOpeningAction
{
    Q_OBJECT
public:
    ChangeOrderStatusAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
       QObject *root);

    VoidFuture run() override;

private:
    QObject *m_page = nullptr;
    QString m_orderUuid;
    QString m_status;
};
