#include "ChangeStoplistMenuFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>

ChangeStoplistMenuFlow::ChangeStoplistMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QString()),
      m_menuModel(&env->menuModel),
      m_comment(args.value(QStringLiteral("comment")).toString())
{
    const QJsonArray ids = args.value(QStringLiteral("menu_ids")).toArray();
    for (const QJsonValue &id : ids)
        m_menuIds << id.toInt(0);
}

QFuture<FlowResult> ChangeStoplistMenuFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ChangeStoplistMenuFlow::work()
{
    ZT_SCOPE("run");
    QStringList keys;
    for (int id : std::as_const(m_menuIds))
        keys << FlowLocks::menuKey(id);
    const FlowLocks::Hold held = FlowLocks::hold(keys);

    // Every dish is known before the first is written, so an unknown id
    // leaves the whole list as it was instead of half of it changed.
    for (int id : std::as_const(m_menuIds)) {
        if (!logicService->menu(id).menu().result().isValid())
            throw TextException(QObject::tr("Позиция меню не найдена"), QString::number(id));
    }

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int userId = env->user.value().id;
    // The dishes and their queue rows are stored together or not at all.
    SqlTransaction together;
    for (int id : std::as_const(m_menuIds)) {
        // Read afresh: an id listed twice toggles from what its first turn stored.
        Menu menu = logicService->menu(id).menu().result();
        const bool stop = !menu.is_stopped;
        menu.set_is_stopped(stop);
        menu.set_stopped_comment(stop ? m_comment : QString());
        menu.set_stopped_at(stop ? now : 0);
        menu.set_stopped_by(stop ? userId : 0);
        menu.set_updated_at(now);
        FlowWork::wait(m_menuModel->insert(&menu));
        FlowWork::wait(env->syncModel.insert(&menu));
    }
    together.commit();
    return {};
}
