#include "SelectOrderFlow.h"

#include "FlowWork.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QObject>

#include <memory>

SelectOrderFlow::SelectOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("select_order_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString())
{
}

QFuture<FlowResult> SelectOrderFlow::run()
{
    ZT_SCOPE("run");
    const QFuture<Order> read = logicService->order(m_uuid).order();
    // The decision is taken on the GUI thread, which owns the current order.
    auto found = std::make_shared<bool>(false);
    VoidFuture applied =
        AsyncSQLQuery::applyOnGuiThread(env, read, [found](AppEnv *target, const Order &order) {
            if (!order.isValid())
                return;
            target->order.set(order);
            *found = true;
        });
    return applied
        .then([found]() -> FlowResult {
            if (*found)
                return {};
            return {QJSValue(QObject::tr("Заказ не найден"))};
        })
        .onFailed([](const AppException &e) -> FlowResult {
            Logger::debugInfo(AsyncSQLQuery::failureText(e), ZT_FILE, "run", __LINE__, Logger::Critical);
            return FlowWork::failure(e);
        });
}
