#include "ReturnOrderAction.h"

ReturnOrderAction::ReturnOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                     const PageServices &services, QObject *root)
    : OrderOpeningAction(core, env, services, root),
      m_page(findItem(root, QStringLiteral("orderpage"))),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString())
{
    Q_UNUSED(pages)
}

VoidFuture ReturnOrderAction::run()
{
    return start(m_page, QStringLiteral("return_order"), QStringLiteral("select_order"),
                 {{QStringLiteral("uuid"), m_orderUuid}}, "returnOrderClicked");
}
