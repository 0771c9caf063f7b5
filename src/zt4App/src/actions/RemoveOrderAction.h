#pragma once

#include "OrderRemoval.h"

// Removes an order picked on the orders page, whose lines it counts and whose
// kitchen state it reads from point.db. Without the clearing question the order
// is left as it is.
class RemoveOrderAction : public OrderRemoval
{
    Q_OBJECT
public:
    RemoveOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                      const PageServices &services, QObject *root);
    ~RemoveOrderAction() override;

    VoidFuture run() override;

protected:
    void clearOrderClicked() override;
    void causeClicked(const QString &cause) override;
    void clearingRejected() override;
    void removeOrder() override;
    void noClearingQuestion() override { end(); }
};
