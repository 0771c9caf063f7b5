#include "ChangeOrderStatusAction.h"

ChangeOrderStatusAction::ChangeOrderStatusAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                 const Pages &pages, const PageServices &services, QObject *root)
    : OrderOpeningAction(core, env, services, root),
      m_page(findItem(root, QStringLiteral("orderpage"))),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString()),
      m_status(args.value(QStringLiteral("order_status")).toString())
{
    Q_UNUSED(pages)
}

VoidFuture ChangeOrderStatusAction::run()
{
    return start(m_page, QString(), QStringLiteral("change_parameters_order_flow"),
                 {{QStringLiteral("order_uuid"), m_orderUuid}, {QStringLiteral("order_status"), m_status}}, nullptr);
}
