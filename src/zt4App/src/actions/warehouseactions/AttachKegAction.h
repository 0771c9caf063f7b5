#pragma once

#include "KegDialogAction.h"

// "attach_keg_action": puts a keg standing in the warehouse on a tap through
// the keg dialog in its connect-only mode.
class AttachKegAction : public KegDialogAction
{
    Q_OBJECT
public:
    AttachKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                    const PageServices &services, QObject *root);
};
