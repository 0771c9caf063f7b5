#include "ActionFactory.h"

#include "ChangeOrderStatusAction.h"
#include "CloseShiftAction.h"
#include "CreateOrderAction.h"
#include "CreatePaymentAction.h"
#include "CreateReceiptItemAction.h"
#include "CreateTransactionAction.h"
#include "DecreaseMenuAction.h"
#include "DiscountActions.h"
#include "FilterReceiptItemsAction.h"
#include "IncreaseMenuAction.h"
#include "ModifierActions.h"
#include "OpenOrderAction.h"
#include "OpenShiftAction.h"
#include "PaymentOrderAction.h"
#include "PrintPrecheckAction.h"
#include "PrintedReceiptActions.h"
#include "ReturnOrderAction.h"
#include "ReturnPaymentAction.h"
#include "UnknownAction.h"
#include "warehouseactions/AttachKegAction.h"
#include "warehouseactions/ChangeStopListAction.h"
#include "warehouseactions/CreateKegAction.h"
#include "warehouseactions/EditKegAction.h"

#include "ChangeClientAction.h"
#include "ChangeParameterOrderAction.h"
#include "ChangeQuantityAction.h"
#include "ClearOrderAction.h"
#include "CommentReceiptItemAction.h"
#include "DownReceiptItemAction.h"
#include "RemoveOrderAction.h"
#include "RemoveOrderMenuAction.h"

#include <functional>
#include <utility>

namespace {
using Maker = std::function<IAction *(const QJsonObject &, AppCore *, const AppEnv *, const Pages &,
                                      const PageServices &, QObject *)>;

template<typename A>
Maker maker()
{
    return [](const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
              const PageServices &services, QObject *root) -> IAction * {
        return new A(args, core, env, pages, services, root);
    };
}

template<typename A>
Maker makerWithoutArgs()
{
    return [](const QJsonObject &, AppCore *core, const AppEnv *env, const Pages &pages,
              const PageServices &services, QObject *root) -> IAction * {
        return new A(core, env, pages, services, root);
    };
}

// The names this terminal answers, exact and case-sensitive; every other name
// of the screens answers as the unknown action.
const std::vector<std::pair<QString, Maker>> &table()
{
    static const std::vector<std::pair<QString, Maker>> names = {
        {QStringLiteral("create_order_clicked"), maker<CreateOrderAction>()},
        {QStringLiteral("open_order_clicked"), maker<OpenOrderAction>()},
        {QStringLiteral("change_order_status_clicked"), maker<ChangeOrderStatusAction>()},
        {QStringLiteral("return_order_clicked"), maker<ReturnOrderAction>()},
        {QStringLiteral("decrease_menu_clicked"), maker<DecreaseMenuAction>()},
        {QStringLiteral("create_receipt_item_clicked"), maker<CreateReceiptItemAction>()},
        {QStringLiteral("increase_menu_clicked"), maker<IncreaseMenuAction>()},
        {QStringLiteral("payment_clicked"), maker<PaymentOrderAction>()},
        {QStringLiteral("create_payment_clicked"), maker<CreatePaymentAction>()},
        {QStringLiteral("open_shift"), makerWithoutArgs<OpenShiftAction>()},
        {QStringLiteral("close_shift"), makerWithoutArgs<CloseShiftAction>()},
        {QStringLiteral("create_transaction_action"), maker<CreateTransactionAction>()},
        {QStringLiteral("change_stop_list_action"), maker<ChangeStopListAction>()},
        {QStringLiteral("create_keg_action"), maker<CreateKegAction>()},
        {QStringLiteral("attach_keg_action"), maker<AttachKegAction>()},
        {QStringLiteral("edit_keg_action"), maker<EditKegAction>()},
        {QStringLiteral("remove_order_clicked"), maker<RemoveOrderAction>()},
        {QStringLiteral("comment_receipt_item_clicked"), maker<CommentReceiptItemAction>()},
        {QStringLiteral("change_quantity_clicked"), maker<ChangeQuantityAction>()},
        {QStringLiteral("down_receipt_item_clicked"), maker<DownReceiptItemAction>()},
        {QStringLiteral("clear_order_clicked"), maker<ClearOrderAction>()},
        {QStringLiteral("change_parameter_order_clicked"), maker<ChangeParameterOrderAction>()},
        {QStringLiteral("change_client_action"), maker<ChangeClientAction>()},
        {QStringLiteral("ready_discount_receipt_clicked"), maker<ReadyDiscountReceiptAction>()},
        {QStringLiteral("ready_discount_item_clicked"), maker<ReadyDiscountItemAction>()},
        {QStringLiteral("cancel_discount_receipt_clicked"), maker<CancelDiscountReceiptAction>()},
        {QStringLiteral("free_discount_receipt_clicked"), maker<FreeDiscountReceiptAction>()},
        {QStringLiteral("free_discount_item_clicked"), maker<FreeDiscountItemAction>()},
        {QStringLiteral("free_price_item_clicked"), maker<FreePriceItemAction>()},
        {QStringLiteral("print_precheck_clicked"), maker<PrintPrecheckAction>()},
        {QStringLiteral("printed_receipt_payment_clicked"), maker<PrintedReceiptPaymentAction>()},
        {QStringLiteral("printed_receipt_cancel_clicked"), maker<PrintedReceiptCancelAction>()},
        {QStringLiteral("filter_receipt_item_action"), maker<FilterReceiptItemsAction>()},
        {QStringLiteral("change_recipe_change_clicked"), maker<ChangeRecipeChangeAction>()},
        {QStringLiteral("repiet_item_clicked"), maker<RepietItemAction>()},
        {QStringLiteral("return_payment"), maker<ReturnPaymentAction>()},
        {QStringLiteral("remove_order_menu_clicked"), maker<RemoveOrderMenuAction>()},
    };
    return names;
}
} // namespace

IAction *ActionFactory::create(const QString &name, AppCore *core, const AppEnv *env, const Pages &pages,
                               const PageServices &services, QObject *root, const QJsonObject &args)
{
    for (const auto &[known, make] : table()) {
        if (known == name)
            return make(args, core, env, pages, services, root);
    }
    return new UnknownAction(args, core, env, pages, services, root);
}

bool ActionFactory::knows(const QString &name)
{
    for (const auto &entry : table()) {
        if (entry.first == name)
            return true;
    }
    return false;
}
