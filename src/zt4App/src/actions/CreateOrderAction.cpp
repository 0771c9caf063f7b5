#include "CreateOrderAction.h"

CreateOrderAction::CreateOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                     const PageServices &services, QObject *root)
    : OrderOpeningAction(core, env, services, root), m_tableId(args.value(QStringLiteral("table_id")).toInt())
{
    Q_UNUSED(pages)
    QObject *orders = findItem(root, QStringLiteral("orderpage"));
    m_page = orders && orders->property("visible").toBool() ? orders : findItem(root, QStringLiteral("menupage"));
}

VoidFuture CreateOrderAction::run()
{
    // The menu page shows the new current order by itself; only the orders page moves on.
    const bool fromOrders = m_page && m_page->objectName() == QStringLiteral("orderpage");
    return start(m_page, QStringLiteral("create_order"), QStringLiteral("create_order"),
                 {{QStringLiteral("tableId"), m_tableId}}, fromOrders ? "orderClicked" : nullptr);
}
