#include "DownReceiptItemQtyFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "queries/KegLogic.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <cmath>

namespace {

// Below this a quantity counts as zero.
constexpr float kZeroQty = 1e-6f;

// The lines in order of first appearance, each as its last appearance has it:
// a later pass's copy wins over an earlier one.
QList<ReceiptItem> lastOfEach(const QList<ReceiptItem> &lines)
{
    QList<ReceiptItem> result;
    QHash<QString, qsizetype> at;
    for (const ReceiptItem &line : lines) {
        const auto found = at.constFind(line.uuid);
        if (found != at.cend()) {
            result[found.value()] = line;
            continue;
        }
        at.insert(line.uuid, result.size());
        result.append(line);
    }
    return result;
}

} // namespace

DownReceiptItemQtyFlow::DownReceiptItemQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("down_receipt_item_qty_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_cause(args.value(QStringLiteral("cause")).toString()),
      m_qty(args.value(QStringLiteral("qty")).toDouble(0)),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0))
{
}

QFuture<FlowResult> DownReceiptItemQtyFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

QList<ReceiptItem> DownReceiptItemQtyFlow::updateList(const QList<ReceiptItem> &lines,
                                                      const QList<ReceiptItem> &changed)
{
    QList<ReceiptItem> result;
    result.reserve(lines.size());
    for (const ReceiptItem &line : lines) {
        bool replaced = false;
        for (const ReceiptItem &change : changed) {
            if (change.uuid == line.uuid) {
                result.append(change);
                replaced = true;
            }
        }
        if (!replaced)
            result.append(line);
    }
    return result;
}

FlowResult DownReceiptItemQtyFlow::work()
{
    ZT_SCOPE("run");
    const QString orderUuid = env->order.value().uuid;
    // Two changes of one order never recalculate from each other's stale lines.
    FlowLocks::Hold held;
    if (!orderUuid.isEmpty())
        held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));

    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, orderUuid,
                               QObject::tr("Невозможно изменить заказ!"));

    // The minus button of a tile names the dish, not a line. Looked up here on
    // the pool rather than in the constructor, which runs on the GUI thread.
    if (m_uuid.isEmpty() && m_menuId != 0 && !orderUuid.isEmpty())
        m_uuid = logicService->order(orderUuid).anyItemUuid(m_menuId).result();

    if (!orderUuid.isEmpty())
        FlowWork::guardLineOf(logicService, m_uuid, orderUuid, QObject::tr("Невозможно изменить заказ!"));
    const ReceiptItem line =
        m_uuid.isEmpty() ? ReceiptItem() : logicService->receiptItem(m_uuid).item().result();
    if (line.uuid.isEmpty())
        throw TextException(QObject::tr("Невозможно удалить позицию"), QObject::tr("Позиция не найдена"));

    const Menu menu = logicService->menu(line.menu_id).menu().result();
    m_menuId = menu.id;
    const Nomenclature nomenclature = logicService->menu(m_menuId).nomenclature().result();
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    QList<ReceiptItem> candidates;
    if (!menu.is_bulk && !line.is_recipe_change && line.markcode.isEmpty() && nomenclature.isSimple()) {
        candidates = logicService->receipt(line.receipt_uuid).groupsItems(m_menuId, line.recipe_id).result();
    } else if (line.deleted_at == 0) {
        // A line removed before is no candidate: removing it again would move
        // its deletion time and give its pour back twice.
        candidates = {line};
    }

    QList<ReceiptItem> removed;
    QList<QString> removedUuids;
    if (!candidates.isEmpty()) {
        const qint64 wanted = qint64(double(candidates.size()) - m_qty);
        for (const ReceiptItem &candidate : std::as_const(candidates)) {
            if (removed.size() >= wanted)
                break;
            if (candidate.in_work && m_cause.isEmpty())
                continue;
            ReceiptItem taken = candidate;
            if (!menu.is_bulk)
                taken.set_quantity(1);
            taken.set_deleted_at(now);
            taken.set_updated_at(now);
            if (!m_cause.isEmpty())
                taken.set_deleted_reason(m_cause);
            if (taken.in_work)
                taken.set_in_work(false);
            removed.append(taken);
            removedUuids.append(taken.uuid);
        }
    }

    // Only a line that really went gives its pour back. Its keg ranks after
    // the order held by the run and is held before the writes begin.
    KegAction pour;
    if (removedUuids.contains(m_uuid))
        pour = logicService->receiptItem(m_uuid).kegAction().result();
    const bool givesBack = pour.isValid() && pour.deleted_at == 0;
    FlowLocks::Hold kegHeld;
    if (givesBack)
        kegHeld = FlowLocks::hold(FlowLocks::kegKey(pour.keg_uuid));

    // The lines, the receipt and the pour are stored with their queue rows,
    // all of them or none.
    SqlTransaction together;
    if (givesBack)
        giveBackPour(pour);

    const OrderLogic order = logicService->order(orderUuid);
    const QList<Receipt> receipts = order.receipts(Receipt::TYPE_FULL).result();
    const QList<ReceiptItem> items = order.items(Receipt::TYPE_FULL).result();
    const QList<ReceiptItemRecipeChange> changes = order.receiptItemRecipeChange().result();
    Receipt receipt = logicService->receipt(line.receipt_uuid).receipt().result();

    QList<ReceiptItem> toWrite;
    QList<Receipt> updatedReceipts;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        QList<Receipt> baseReceipts = receipts;
        QList<ReceiptItem> baseItems = items;
        QList<ReceiptItemRecipeChange> baseChanges = changes;
        mathCoreService->initBaseList(baseReceipts, baseItems, baseChanges);
        const QList<ReceiptItem> itemPass =
            mathCoreService->calculateReceiptItem(removed, MathCoreService::DOWN_ITEM, m_menuId, 0, {}).items;

        baseReceipts = receipts;
        baseItems = updateList(items, itemPass + removed);
        baseChanges = changes;
        mathCoreService->initBaseList(baseReceipts, baseItems, baseChanges);
        const QList<ReceiptItem> receiptPass =
            mathCoreService->calculateReceipt(removed, MathCoreService::DOWN_ITEM, {}).items;

        toWrite = lastOfEach(receiptPass + removed);
        updatedReceipts = mathCoreService->updatedListReceipt();
    }

    if (!toWrite.isEmpty()) {
        FlowWork::wait(env->receiptItemModel.insert(toWrite));
        FlowWork::wait(env->syncModel.insertV2(toWrite));
    }

    const qint64 stamp = QDateTime::currentSecsSinceEpoch();
    bool receiptDeleted = false;
    if (std::fabs(m_qty) < kZeroQty && !logicService->receipt(line.receipt_uuid).existItem(removedUuids).result())
        receiptDeleted = true;

    // The line's receipt goes once: the recalculated copy when the engine
    // answered one, so the stored one never overwrites its new discount.
    bool found = false;
    for (Receipt &updated : updatedReceipts) {
        if (updated.uuid != receipt.uuid)
            continue;
        updated.set_updated_at(stamp);
        if (receiptDeleted)
            updated.set_deleted_at(stamp);
        found = true;
    }
    if (!found && receipt.isValid()) {
        receipt.set_updated_at(stamp);
        if (receiptDeleted)
            receipt.set_deleted_at(stamp);
        updatedReceipts.append(receipt);
    }
    if (!updatedReceipts.isEmpty()) {
        FlowWork::wait(env->receiptModel.insert(updatedReceipts));
        FlowWork::wait(env->syncModel.insertV2(updatedReceipts));
    }
    together.commit();

    if (nomenclature.isStrongAlcohol() && docsInBoxEgaisService) {
        docsInBoxEgaisService->sendDxbxInfoForDeleteItem(nomenclature, line);
        if (receiptDeleted && logicService->receipt(receipt.uuid).needEgaisWithdrawal().result())
            docsInBoxEgaisService->deleteOrder(receipt.uuid).waitForFinished();
    }

    const User user = env->user.value();
    ZT_LOG(QStringLiteral("change count down %1 for receipt items by %2, id = %3 ")
               .arg(QString::number(m_qty, 'g'))
               .arg(user.firstname)
               .arg(user.id),
           "run", Logger::Info);
    return {};
}

void DownReceiptItemQtyFlow::giveBackPour(KegAction action)
{
    ZT_SCOPE("giveBackPour");
    // The keg is read only once held.
    Keg keg = logicService->keg(action.keg_uuid).keg().result();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    action.updated_at = now;
    action.deleted_at = now;
    bool integratorMarking = false;
    if (keg.isValid()) {
        const Menu kegMenu = logicService->menu(keg.menu_id).menu().result();
        integratorMarking = env->docsInBoxConfig.value().isEnabledMarking(kegMenu.legal_entity_id);
    }
    FlowWork::wait(env->kegActionModel.insert(action));
    if (keg.isValid()) {
        keg.updated_at = now;
        FlowWork::wait(env->kegModel.insert(keg));
        if (!integratorMarking) {
            keg = KegLogic::counted(keg);
            FlowWork::wait(env->syncModel.insert(&keg));
        }
    }
    if (!integratorMarking)
        FlowWork::wait(env->syncModel.insert(&action));
}
