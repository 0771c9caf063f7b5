#include "AttachKegAction.h"

AttachKegAction::AttachKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                 const PageServices &services, QObject *root)
    : KegDialogAction(args, core, env, pages, services, root,
                      {QStringLiteral("attach_keg_flow"), tr("Подключить"), tr("Кега успешно подключена"), false,
                       QStringLiteral("edit_openned_keg")})
{
}
