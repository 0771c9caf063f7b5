#include "UnknownAction.h"

#include <QFuture>

UnknownAction::UnknownAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                             const PageServices &services, QObject *root)
    : IAction(core, env, services, root)
{
    Q_UNUSED(args)
    Q_UNUSED(pages)
}

VoidFuture UnknownAction::run()
{
    showErrorDialog(tr("Неизвестное действие"), tr("Внутренная ошибка приложения"));
    return QtFuture::makeReadyFuture();
}
