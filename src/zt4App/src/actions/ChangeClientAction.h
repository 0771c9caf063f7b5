#pragma once

#include "IEditOrderAction.h"

// Attaches a client to the current order or detaches its client, from the
// client page. The present client's own receipt discount is taken back first,
// and given back when the change then fails. The order must be editable: a
// paid order's client and discount stay.
class ChangeClientAction : public IEditOrderAction
{
    Q_OBJECT
public:
    ChangeClientAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                       const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    Completion m_done;
    QString m_clientUuid;
    bool m_unpin = false;
    // The order's client when the action was made.
    QString m_presentClient;
    QObject *m_clientPage = nullptr;
};
