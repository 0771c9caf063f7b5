#include "OpenOrderAction.h"

OpenOrderAction::OpenOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                 const PageServices &services, QObject *root)
    : OrderOpeningAction(core, env, services, root),
      m_page(findItem(root, QStringLiteral("orderpage"))),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString())
{
    Q_UNUSED(pages)
}

VoidFuture OpenOrderAction::run()
{
    return start(m_page, QString(), QStringLiteral("select_order"), {{QStringLiteral("uuid"), m_orderUuid}},
                 "orderClicked");
}
