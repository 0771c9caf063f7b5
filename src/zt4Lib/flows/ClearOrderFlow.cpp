#include "ClearOrderFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "records/Receipt.h"
#include "queries/KegLogic.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

ClearOrderFlow::ClearOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("clear_order_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_cause(args.value(QStringLiteral("cause")).toString())
{
}

QFuture<FlowResult> ClearOrderFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ClearOrderFlow::work()
{
    ZT_SCOPE("run");
    const QString title = QObject::tr("Невозможно очистить заказ");
    // Without a uuid the guard would judge the current order instead of the one to clear.
    if (m_uuid.isEmpty())
        throw TextException(title, QObject::tr("Заказ не найден"));
    const FlowLocks::Hold orderHeld = FlowLocks::hold(FlowLocks::orderKey(m_uuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_uuid, title);

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const OrderLogic logic = logicService->order(m_uuid);
    const QList<Receipt> receipts = logic.receipts(Receipt::TYPE_FULL).result();
    const QList<ReceiptItem> items = logic.items(Receipt::TYPE_FULL).result();
    QList<KegAction> actions = logic.kegActions().result();

    // The kegs are held before their volumes are read, so a pour or another
    // clearing on the same keg cannot work from the same stale volume.
    QStringList kegKeys;
    for (const KegAction &action : std::as_const(actions))
        kegKeys << FlowLocks::kegKey(action.keg_uuid);
    const FlowLocks::Hold kegsHeld = FlowLocks::hold(kegKeys);

    // One entry per keg, however many lines of the order it poured.
    QList<Keg> kegs;
    QHash<QString, qsizetype> kegAt;
    for (const Keg &keg : logic.kegs().result()) {
        if (kegAt.contains(keg.uuid))
            continue;
        kegAt.insert(keg.uuid, kegs.size());
        kegs.append(keg);
    }

    QList<Receipt> removedReceipts;
    for (Receipt receipt : receipts) {
        receipt.set_updated_at(now);
        receipt.set_deleted_at(now);
        removedReceipts.append(receipt);
    }

    QList<ReceiptItem> removedItems;
    for (ReceiptItem item : items) {
        item.set_updated_at(now);
        item.set_deleted_at(now);
        item.set_deleted_reason(m_cause);
        if (item.in_work)
            item.set_in_work(false);
        removedItems.append(item);
    }

    for (KegAction &action : actions) {
        const auto found = kegAt.constFind(action.keg_uuid);
        if (found != kegAt.cend()) {
            kegs[found.value()].updated_at = now;
        }
        action.updated_at = now;
        action.deleted_at = now;
    }

    // The order's lines, receipts and pours are stored with their queue rows,
    // all of them or none.
    SqlTransaction together;
    if (!actions.isEmpty()) {
        FlowWork::wait(env->kegModel.insert(kegs));
        FlowWork::wait(env->kegActionModel.insert(actions));
        for (Keg &keg : kegs)
            keg = KegLogic::counted(keg);
        FlowWork::wait(env->syncModel.insert(kegs));
        FlowWork::wait(env->syncModel.insert(actions));
    }

    FlowWork::wait(env->receiptItemModel.insert(removedItems));
    FlowWork::wait(env->syncModel.insertV2(removedItems));
    FlowWork::wait(env->receiptModel.insert(removedReceipts));
    FlowWork::wait(env->syncModel.insertV2(removedReceipts));
    together.commit();

    const User user = env->user.value();
    ZT_LOG(QStringLiteral("remove all position in order = %1  by %2, id = %3")
               .arg(env->order.value().number)
               .arg(user.firstname)
               .arg(user.id),
           "run", Logger::Info);
    return {};
}
