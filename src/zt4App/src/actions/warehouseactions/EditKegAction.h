#pragma once

#include "KegDialogAction.h"

// "edit_keg_action": changes a keg's data through the keg dialog in its edit
// mode. Editing an opened keg is a right of its own, asked first.
class EditKegAction : public KegDialogAction
{
    Q_OBJECT
public:
    EditKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                  const PageServices &services, QObject *root);
};
