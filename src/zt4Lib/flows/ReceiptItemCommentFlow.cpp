#include "ReceiptItemCommentFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

ReceiptItemCommentFlow::ReceiptItemCommentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("receipt_item_comment_flow")),
      m_itemUuid(args.value(QStringLiteral("item_uuid")).toString()),
      m_comment(args.value(QStringLiteral("comment")).toString())
{
}

QFuture<FlowResult> ReceiptItemCommentFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ReceiptItemCommentFlow::work()
{
    ZT_SCOPE("run");
    const QString orderUuid = env->order.value().uuid;
    // The lines of one order change one flow at a time, each after the stored order's check.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, orderUuid, QObject::tr("Невозможно изменить заказ!"));
    FlowWork::guardLineOf(logicService, m_itemUuid, orderUuid, QObject::tr("Невозможно изменить заказ!"));

    const ReceiptItem line =
        m_itemUuid.isEmpty() ? ReceiptItem() : logicService->receiptItem(m_itemUuid).item().result();
    // A comment on no line would store an empty row.
    if (line.uuid.isEmpty())
        throw TextException(QObject::tr("Невозможно изменить комментарий"), QObject::tr("Позиция не найдена"));

    const MenuLogic menuLogic = logicService->menu(line.menu_id);
    const Nomenclature nomenclature = menuLogic.nomenclature().result();
    const Menu menu = menuLogic.menu().result();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const Order order = env->order.value();

    // A plain piece dish is one line per unit: the comment is the dish's.
    QList<ReceiptItem> lines;
    if (!menu.is_bulk && !line.is_recipe_change && nomenclature.isSimple()) {
        lines = logicService->order(order.uuid).itemsByMenuId(line.menu_id, line.recipe_id).result();
    } else {
        lines = {line};
    }

    for (ReceiptItem &changed : lines) {
        changed.set_comment(m_comment);
        changed.set_updated_at(now);
    }
    if (!lines.isEmpty()) {
        SqlTransaction together;
        FlowWork::wait(env->receiptItemModel.insert(lines));
        FlowWork::wait(env->syncModel.insertV2(lines));
        together.commit();
    }

    const User user = env->user.value();
    ZT_LOG(QStringLiteral("update comment for %1 receipt items by %2, id = %3 with menu id = %4 in orderNumber = %5")
               .arg(qint64(line.quantity))
               .arg(user.firstname)
               .arg(user.id)
               .arg(line.menu_id)
               .arg(order.number),
           "run", Logger::Info);
    return {};
}
