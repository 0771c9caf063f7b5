#include "CreateReceiptItemFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/CrashPoint.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/docsInBox/marking/DocsInBoxMarkingService.h"
#include "queries/KegLogic.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Whole kopecks of a product, the fraction dropped toward zero.
int wholeKopecks(double value)
{
    return int(value);
}

// The keg is past its date when now is later than the earlier of its expiry
// and spoil times; an unset time (0) sets no limit.
bool expired(const Keg &keg, qint64 now)
{
    qint64 limit = 0;
    for (qint64 time : {keg.expired_at, keg.rotted_at}) {
        if (time != 0 && (limit == 0 || time < limit))
            limit = time;
    }
    return limit != 0 && now > limit;
}

// A pour of exactly what is left passes despite the sums' rounding.
constexpr double kVolumeTolerance = 1e-9;

} // namespace

CreateReceiptItemFlow::CreateReceiptItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_receipt_item_flow")),
      m_menuId(args.value(QStringLiteral("id")).toInt(0)),
      m_qty(args.value(QStringLiteral("qty")).toDouble(0)),
      m_recipeId(args.value(QStringLiteral("recipeId")).toInt(0)),
      m_isMod(args.value(QStringLiteral("isMod")).toBool(false)),
      m_modItems(args.value(QStringLiteral("modItems")).toObject().value(QStringLiteral("modItems")).toArray()),
      m_markcode(args.value(QStringLiteral("markcode")).toString()),
      m_kegUuid(args.value(QStringLiteral("keg_uuid")).toString()),
      m_rrStatus(ReceiptItemRrStatus::PENDING_STATUS)
{
}

QFuture<FlowResult> CreateReceiptItemFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult CreateReceiptItemFlow::work()
{
    ZT_SCOPE("run");
    const QString refused = QObject::tr("Невозможно изменить заказ!");
    m_orderUuid = env->order.value().uuid;
    // A receipt without its order would be lost to every screen.
    if (m_orderUuid.isEmpty())
        throw TextException(refused, QObject::tr("Заказ не выбран"));
    // The modifier share divides by the quantity, and a line of nothing sells nothing.
    if (!(m_qty > 0))
        throw TextException(QObject::tr("Невозможно добавить позицию"),
                            QObject::tr("Количество должно быть больше нуля"));

    // The dish is read before the order is held: a line shown while an earlier
    // one's commit still waits for the disk needs nothing that commit holds.
    const MenuLogic menuLogic = logicService->menu(m_menuId);
    const Menu menu = menuLogic.menu().result();
    if (menu.uuid.isEmpty())
        throw TextException(QObject::tr("Позиция меню не найдена"), QString());
    // A tile shown before the stop, or a dish another terminal has stopped.
    if (menu.is_stopped)
        throw TextException(QObject::tr("Блюдо в стоп-листе"), menu.name);
    const Nomenclature nomenclature = menuLogic.nomenclature().result();
    if (!nomenclature.isValid())
        throw TextException(QObject::tr("Номенклатура не найдена"), QString());
    // The recipe's price is charged on top of the dish's: only a recipe of the dish's own stock item.
    if (m_recipeId != 0 && logicService->recipe(m_recipeId).recipe().result().nomenclature_id != menu.nomenclature_id)
        throw TextException(QObject::tr("Невозможно добавить позицию"), QObject::tr("Техкарта не относится к блюду"));

    m_now = QDateTime::currentSecsSinceEpoch();
    // A draught line is priced by its keg, read under the keg's lock: it shows once stored.
    Built built;
    Shown shown(&env->pendingLines);
    if (!nomenclature.isKeg()) {
        // Asked before it is shown, so a refused order shows no line at all; asked again held.
        FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, refused);
        built = buildItem(QString(), menu, nomenclature);
        shown.announce(pendingLine(built.item, menu, nomenclature));
    }

    // A failure leaves the line the waiter saw (Shown tells it failed); its own message says why.
    const ReceiptItem item = stored(menu, nomenclature, refused, built);
    shown.stored();
    if (nomenclature.isStrongAlcohol() && docsInBoxEgaisService)
        docsInBoxEgaisService->sendDxbxInfoForCreateItem(nomenclature, item);

    const User user = env->user.value();
    ZT_LOG(QStringLiteral("create new receipt item by %1, id = %2 with menu %3, id = %4")
               .arg(user.firstname)
               .arg(user.id)
               .arg(menu.name)
               .arg(menu.id),
           "run", Logger::Info);
    return {QJSValue(false), QJSValue(item.uuid)};
}

ReceiptItem CreateReceiptItemFlow::stored(const Menu &menu, const Nomenclature &nomenclature, const QString &refused,
                                          Built built)
{
    // One receipt per legal entity and taxation, one volume per keg: the order
    // and the keg stay held until the line and the pour are stored.
    QStringList keys{FlowLocks::orderKey(m_orderUuid)};
    if (!m_kegUuid.isEmpty())
        keys << FlowLocks::kegKey(m_kegUuid);
    const FlowLocks::Hold held = FlowLocks::hold(keys);

    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, refused);

    Keg keg;
    if (nomenclature.isKeg()) {
        if (m_kegUuid.isEmpty())
            throw TextException(QObject::tr("Не указана кега"), QString());
        keg = logicService->keg(m_kegUuid).keg().result();
        if (!keg.isValid())
            throw TextException(QObject::tr("Кег привязанная к крану не найдена"), QString());
        if (m_qty + keg.used_quantity > keg.quantity + kVolumeTolerance)
            throw TextException(QObject::tr("Объем больше, чем осталось в кеге"), QString());
        if (expired(keg, QDateTime::currentSecsSinceEpoch()))
            throw TextException(QObject::tr("Истек срок годности"), QString());
        m_markcode = keg.markcode;
        m_rrStatus = keg.rr_status;
        m_rrDescription = keg.rr_description;
    }

    ReceiptItem item;
    // The receipt, the line with its modifiers and the pour are stored
    // with their queue rows, all of them or none.
    SqlTransaction together;
    Receipt receipt = logicService->receipt(QString()).search(m_orderUuid, menu.legal_entity_id, menu.taxation).result();
    if (receipt.uuid.isEmpty())
        receipt = createReceipt(menu.taxation, menu.legal_entity_id);

    if (built.item.uuid.isEmpty())
        built = buildItem(receipt.uuid, menu, nomenclature);
    else
        built.item.set_receipt_uuid(receipt.uuid);
    item = storeItem(built, menu);

    if (nomenclature.isKeg())
        useKeg(keg, item.uuid, menu.legal_entity_id);
    // A bottle the integrator has no product code for is refused with the line:
    // the waiter is told it was not added, and it is not sold.
    if (nomenclature.isLightAlcohol() && docsInBoxMarkingService)
        docsInBoxMarkingService->insertGtin(nomenclature, item);
    together.commit();
    return item;
}

PendingLines::Line CreateReceiptItemFlow::pendingLine(const ReceiptItem &item, const Menu &menu,
                                                      const Nomenclature &nomenclature) const
{
    PendingLines::Line line;
    line.uuid = item.uuid;
    line.orderUuid = m_orderUuid;
    line.menuId = menu.id;
    line.recipeId = m_recipeId;
    line.quantity = item.quantity;
    line.menuPrice = menu.price;
    line.price = item.price;
    line.total = item.total;
    line.individual = !nomenclature.isSimple() || menu.is_bulk || m_isMod || !m_markcode.isEmpty();
    line.name = menu.name;
    line.image = menu.image;
    line.icon = menu.icon;
    line.iconColor = menu.icon_color;
    line.isBulk = menu.is_bulk;
    line.measurement = menu.measurement;
    line.legalEntityId = menu.legal_entity_id;
    line.createdAt = m_now;
    return line;
}

Receipt CreateReceiptItemFlow::createReceipt(const QString &taxation, int legalEntityId)
{
    ZT_SCOPE("createReceipt");
    Receipt receipt;
    receipt.set_uuid(newUuid());
    receipt.set_shift_uuid(env->generalShift.value().uuid);
    receipt.set_order_uuid(m_orderUuid);
    receipt.set_type(Receipt::TYPE_FULL);
    receipt.set_discount_amount(0);
    receipt.set_created_by(env->user.value().id);
    receipt.set_legal_entity_id(legalEntityId);
    receipt.set_taxation(taxation);
    receipt.set_created_at(m_now);
    receipt.set_updated_at(m_now);
    receipt.markAllChanged();
    FlowWork::wait(env->receiptModel.insert(receipt));
    FlowWork::wait(env->syncModel.insert(&receipt));
    return receipt;
}

CreateReceiptItemFlow::Built CreateReceiptItemFlow::buildItem(const QString &receiptUuid, const Menu &menu,
                                                                 const Nomenclature &nomenclature)
{
    ZT_SCOPE("buildItem");
    int recipePrice = 0;
    if (m_recipeId != 0) {
        const Recipe recipe = logicService->recipe(m_recipeId).recipe().result();
        recipePrice = recipe.price;
        // A recipe priced for a batch is sold per unit of it.
        if (recipe.quantity_in != 0)
            recipePrice = wholeKopecks(recipe.price / recipe.quantity_in);
    }

    const bool marked = !m_markcode.isEmpty();
    ReceiptItem item;
    item.set_uuid(newUuid());
    item.set_receipt_uuid(receiptUuid);
    item.set_quantity(m_qty);
    item.set_menu_id(menu.id);
    item.set_nomenclature_uuid(nomenclature.uuid);
    item.set_markcode(m_markcode);
    item.set_rr_status(m_rrStatus);
    item.set_rr_description(m_rrDescription);
    item.set_lmchz_status(marked ? ReceiptItemLmchzStatus::PENDING_STATUS : QString());
    item.set_oism_status(marked ? ReceiptItemOismStatus::PENDING_STATUS : QString());
    item.set_created_at(m_now);
    item.set_updated_at(m_now);
    item.set_created_by(env->user.value().id);
    item.set_menu_price(menu.price);
    item.set_is_recipe_change(m_isMod);
    item.set_price(menu.price + recipePrice);
    item.set_recipe_price(recipePrice);
    item.set_recipe_id(m_recipeId);
    item.set_status(ReceiptItemStatus::PENDING_STATUS);
    item.set_total(wholeKopecks(recipePrice * m_qty + wholeKopecks(menu.price * m_qty)));

    Built built;
    built.modifiers = onModifier(item);
    built.item = item;
    return built;
}

ReceiptItem CreateReceiptItemFlow::storeItem(const Built &built, const Menu &menu)
{
    ZT_SCOPE("storeItem");
    const ReceiptItem &item = built.item;
    const QList<ReceiptItemRecipeChange> &modifiers = built.modifiers;
    // Everything the engine needs is read before it is held: while holding it
    // the flow waits for nothing.
    const OrderLogic order = logicService->order(m_orderUuid);
    QList<Receipt> receipts = order.receipts(Receipt::TYPE_FULL).result();
    QList<ReceiptItem> items = order.items(Receipt::TYPE_FULL).result();
    QList<ReceiptItemRecipeChange> changes = order.receiptItemRecipeChange().result();

    QList<ReceiptItem> lines;
    QList<ReceiptItemRecipeChange> modifierLines;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        mathCoreService->initBaseList(receipts, items, changes);
        lines = mathCoreService->calculateReceiptItem({item}, MathCoreService::CREATE_ITEM, menu.id, 0, {}).items;
        const ReceiptItemDiscount receiptPass =
            mathCoreService->calculateReceipt(lines, MathCoreService::CREATE_ITEM, modifiers);
        lines = receiptPass.items;
        // The order's sum spread anew changes the other lines' modifiers' shares too: newer than their copies.
        modifierLines = FlowWork::stamped(receiptPass.changes, m_now);
    }

    FlowWork::wait(env->receiptItemModel.insert(lines));
    CrashPoint::hit(QStringLiteral("stored:create_receipt_item"));
    if (!modifierLines.isEmpty())
        FlowWork::wait(env->receiptItemRecipeChangeModel.insert(modifierLines));
    if (!modifierLines.isEmpty())
        FlowWork::wait(env->syncModel.insertV2(modifierLines));
    FlowWork::wait(env->syncModel.insertV2(lines));

    // Later writes of the line (the product code) start from the stored
    // version, so they never undo the discount just given.
    for (const ReceiptItem &line : std::as_const(lines)) {
        if (line.uuid == item.uuid)
            return line;
    }
    return item;
}

QList<ReceiptItemRecipeChange> CreateReceiptItemFlow::onModifier(ReceiptItem &item)
{
    ZT_SCOPE("onModifier");
    QList<ReceiptItemRecipeChange> lines;
    const QList<int> changeIds =
        m_modItems.isEmpty() ? QList<int>() : logicService->recipeChange(QString()).listChangeId().result();
    qint64 sum = 0;
    for (const QJsonValue &value : std::as_const(m_modItems)) {
        const QJsonObject element = value.toObject();
        const double qty = element.value(QStringLiteral("qty")).toDouble(0);
        const int price = element.value(QStringLiteral("price")).toInt(0);
        const bool removed = element.value(QStringLiteral("isRemoved")).toBool(false);

        ReceiptItemRecipeChange line;
        line.set_uuid(newUuid());
        line.set_created_at(m_now);
        line.set_updated_at(m_now);
        line.set_price(price);
        line.set_base_price(price);
        line.set_discount_amount(0);
        line.set_discount_receipt_amount(0);
        line.set_quantity(0);
        line.set_total(0);
        line.set_receipt_item_uuid(item.uuid);
        line.set_step_quantity(element.value(QStringLiteral("stepQuantity")).toDouble(0));
        if (!removed) {
            const int optionId = element.value(QStringLiteral("recipeChangeToId")).toInt(0);
            const RecipeChangeTo option = env->recipeChangeToModel.byId(optionId);
            const RecipeChange modifier = env->recipeChangeModel.byId(option.recipe_change_id);
            line.set_recipe_change_to_id(optionId);
            // A replacing option is priced per unit of the dish.
            if (changeIds.contains(modifier.id)) {
                line.set_base_price(price);
                line.set_price(wholeKopecks(double(price) * item.quantity));
            }
            line.set_quantity(qty);
            line.set_total(wholeKopecks(line.price * qty));
            if (option.is_sub_free && qty < 0) {
                line.set_price(0);
                line.set_total(0);
                line.set_discount_amount(0);
                line.set_discount_receipt_amount(0);
            }
        } else {
            const Recipe recipe =
                logicService->recipe(element.value(QStringLiteral("remove_nomenclature_recipe_id")).toInt(0))
                    .recipe()
                    .result();
            const Nomenclature ingredient =
                logicService->nomenclature(element.value(QStringLiteral("remove_nomenclature_id")).toInt(0))
                    .nomenclature()
                    .result();
            line.set_is_removed(true);
            line.set_removed_nomenclature_recipe_uuid(recipe.uuid);
            line.set_removed_nomenclature_uuid(ingredient.uuid);
        }
        sum += line.total;
        lines.append(line);
    }

    if (item.discount_amount == 0 && item.discount_receipt == 0) {
        const double share = double(sum) / item.quantity;
        const int price = wholeKopecks(item.price + share);
        const float fraction = float(share - double(qint64(share)));
        item.set_price(price);
        item.set_total(wholeKopecks(double(float(price) + fraction) * item.quantity));
    }
    return lines;
}

void CreateReceiptItemFlow::useKeg(Keg keg, const QString &itemUuid, int legalEntityId)
{
    ZT_SCOPE("useKeg");
    // With marking through the integrator the integrator accounts the keg.
    const bool integratorMarking = env->docsInBoxConfig.value().isEnabledMarking(legalEntityId);

    keg.updated_at = m_now;

    KegAction action;
    action.uuid = newUuid();
    action.keg_uuid = keg.uuid;
    action.type = KegAction::TYPE_SELL;
    action.quantity = m_qty;
    action.receipt_item_uuid = itemUuid;
    action.created_by = env->user.value().id;
    action.created_at = m_now;
    action.updated_at = m_now;

    // Always kept, so the decrease flow can give the pour back. Stored before the keg takes
    // its new time: a keg's time is one its figure already counts every pour of.
    FlowWork::wait(env->kegActionModel.insert(action));
    FlowWork::wait(env->kegModel.insert(keg));
    if (!integratorMarking) {
        Keg counted = KegLogic::counted(keg);
        FlowWork::wait(env->syncModel.insert(&counted));
        FlowWork::wait(env->syncModel.insert(&action));
    }
}
