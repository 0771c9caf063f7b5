#include "EditKegAction.h"

EditKegAction::EditKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                             const PageServices &services, QObject *root)
    : KegDialogAction(args, core, env, pages, services, root,
                      {QStringLiteral("edit_keg_flow"), tr("Изменить"), tr("Кега успешно изменена"), true,
                       QStringLiteral("edit_openned_keg")})
{
}
