#include "ChangeFavoriteMenuFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

ChangeFavoriteMenuFlow::ChangeFavoriteMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QString()),
      m_menuModel(&env->menuModel),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0))
{
}

QFuture<FlowResult> ChangeFavoriteMenuFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ChangeFavoriteMenuFlow::work()
{
    ZT_SCOPE("run");
    // Two quick taps toggle twice, each from what the other stored.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::menuKey(m_menuId));
    Menu menu = logicService->menu(m_menuId).menu().result();
    // A dish the back office never sent must not be written or sent back.
    if (!menu.isValid())
        throw TextException(QObject::tr("Позиция меню не найдена"), QString::number(m_menuId));

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const bool favourite = !menu.is_favorite;
    menu.set_is_favorite(favourite);
    menu.set_favorite_at(favourite ? now : 0);
    menu.set_favorite_by(favourite ? env->user.value().id : 0);
    menu.set_updated_at(now);

    {
        SqlTransaction together;
        FlowWork::wait(m_menuModel->insert(&menu));
        FlowWork::wait(env->syncModel.insert(&menu));
        together.commit();
    }
    return {};
}
