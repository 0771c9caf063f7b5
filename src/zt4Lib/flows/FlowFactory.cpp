#include "FlowFactory.h"

#include "AuthDomainFlow.h"
#include "AuthPinCodeFlow.h"
#include "CancelPrecheckFlow.h"
#include "ChangeDeliveryOrderStatusFlow.h"
#include "ChangeFavoriteMenuFlow.h"
#include "ChangeParametersOrderFlow.h"
#include "ChangeStoplistMenuFlow.h"
#include "ClearOrderFlow.h"
#include "CloseGeneralShiftFlow.h"
#include "ClosePersonalShiftFlow.h"
#include "CreateClientFlow.h"
#include "CreateOrderFlow.h"
#include "CreatePaymentFlow.h"
#include "CreateReturnPaymentFlow.h"
#include "CreateReceiptItemFlow.h"
#include "CreateShiftTransactionFlow.h"
#include "DiscountReceiptFlow.h"
#include "DownReceiptItemQtyFlow.h"
#include "FreeDiscountItemFlow.h"
#include "FreeDiscountReceiptFlow.h"
#include "FreePriceItemFlow.h"
#include "IFlow.h"
#include "LogoutUserFlow.h"
#include "OpenGeneralShiftFlow.h"
#include "OpenPersonalShiftFlow.h"
#include "PingClusterFlow.h"
#include "PrintedReceiptCancelFlow.h"
#include "PrintedReceiptPaymentFlow.h"
#include "PrintPrecheckFlow.h"
#include "PrintXReportFlow.h"
#include "ReadyDiscountItemFlow.h"
#include "ReceiptItemBulkQtyFlow.h"
#include "ReceiptItemCommentFlow.h"
#include "ReceiptItemInWorkFlow.h"
#include "ReceiptItemRecipeFlow.h"
#include "RemoveDbFlow.h"
#include "RemoveOrderFlow.h"
#include "RefusedFlow.h"
#include "RepeatKktTaskFlow.h"
#include "ResetSelectedOrderFlow.h"
#include "SecretMenuFlow.h"
#include "SelectOrderFlow.h"
#include "SendDbFlow.h"
#include "TryDeletedReceiptItemFlow.h"
#include "UndoDiscountItemFlow.h"
#include "UndoDiscountReceiptFlow.h"
#include "UnknownFlow.h"
#include "UpReceiptItemQtyFlow.h"
#include "kegflows/AttachKegFlow.h"
#include "kegflows/CreateKegFlow.h"
#include "kegflows/DetachKegFlow.h"
#include "kegflows/EditKegFlow.h"
#include "kegflows/SpillKegFlow.h"
#include "services/useraccess/UserAccessService.h"

#include <QDebug>
#include <QHash>
#include <QObject>

namespace {
template <typename T>
FlowFactory::Creator make()
{
    return [](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
        return new T(env, services, args);
    };
}
// What a flow's effect needs before it runs.
struct Guard
{
    Guard(QStringList rights, QString orderKey = QString(), bool serviceMenu = false, QStringList freeKeys = {})
        : rights(std::move(rights)), orderKey(std::move(orderKey)), serviceMenu(serviceMenu),
          freeKeys(std::move(freeKeys))
    {
    }

    // Any one of them, held or approved for this operation.
    QStringList rights;
    // The argument naming the order the flow works on; the current order when absent or empty.
    QString orderKey;
    // A flow of the service menu: the day's code accepted in the open menu.
    bool serviceMenu = false;
    // Arguments that alone need no right (the kitchen's status change of an order).
    QStringList freeKeys;
};

const QHash<QString, Guard> &guards()
{
    const QStringList edit{QStringLiteral("edit_order")};
    const QStringList keg{QStringLiteral("edit_openned_keg")};
    static const QHash<QString, Guard> table = {
        {QStringLiteral("create_order"), {{QStringLiteral("create_order")}}},
        {QStringLiteral("remove_order"), {{QStringLiteral("remove_order")}, QStringLiteral("uuid")}},
        // Cancelling a printed pre-bill is the dangerous operation's own step.
        {QStringLiteral("cancel_precheck"),
         {{QStringLiteral("order_dangerous_operation")}, QStringLiteral("order_uuid")}},
        // Emptied before a removal too.
        {QStringLiteral("clear_order"),
         {{QStringLiteral("edit_order"), QStringLiteral("remove_order")}, QStringLiteral("uuid")}},
        {QStringLiteral("change_parameters_order_flow"),
         {edit, QStringLiteral("order_uuid"), false, {QStringLiteral("order_uuid"), QStringLiteral("order_status")}}},
        {QStringLiteral("try_delete_receipt_item"), {edit}},
        {QStringLiteral("up_receipt_item_qty"), {edit}},
        {QStringLiteral("change_receipt_item_bulk_qty"), {edit}},
        {QStringLiteral("change_receipt_item_recipe"), {edit}},
        {QStringLiteral("create_receipt_item"), {edit}},
        {QStringLiteral("change_receipt_item_comment"), {edit}},
        {QStringLiteral("down_receipt_item_qty"), {edit}},
        {QStringLiteral("change_discount_receipt_item"), {edit}},
        {QStringLiteral("change_free_discount_receipt_item"), {edit}},
        {QStringLiteral("change_discount_receipt"), {edit}},
        {QStringLiteral("change_free_discount_receipt"), {edit}},
        {QStringLiteral("change_free_price_item"), {edit}},
        {QStringLiteral("undo_discount_receipt"), {edit}},
        {QStringLiteral("undo_discount_item"), {edit}},
        {QStringLiteral("change_receipt_item_in_work"), {edit}},
        {QStringLiteral("return_payment"), {{QStringLiteral("return_order")}}},
        {QStringLiteral("printed_receipt_cancel_flow"), {{QStringLiteral("payment_order")}}},
        {QStringLiteral("create_payment_flow"), {{QStringLiteral("payment_order")}}},
        {QStringLiteral("printed_receipt_payment_flow"), {{QStringLiteral("payment_order")}}},
        {QStringLiteral("create_shift_transaction"), {{QStringLiteral("create_transaction")}}},
        {QStringLiteral("change_stop_list_menu_flow"), {{QStringLiteral("change_stop_list")}}},
        // Every change of a keg writes stock off or on: one right for all of them.
        {QStringLiteral("create_keg_flow"), {keg}},
        {QStringLiteral("edit_keg_flow"), {keg}},
        {QStringLiteral("attach_keg_flow"), {keg}},
        {QStringLiteral("attach_keg_tap_flow"), {keg}},
        {QStringLiteral("detach_keg_flow"), {keg}},
        {QStringLiteral("detach_keg_tap_flow"), {keg}},
        {QStringLiteral("spill_keg_flow"), {keg}},
        {QStringLiteral("open_shift"), {{QStringLiteral("open_shift")}}},
        {QStringLiteral("close_shift"), {{QStringLiteral("close_shift")}}},
        {QStringLiteral("open_personal_shift"), {{QStringLiteral("open_personal_shift")}}},
        {QStringLiteral("print_x_report"), {{QStringLiteral("view_stats_shifts")}}},
        {QStringLiteral("remove_db"), {{QStringLiteral("remove_db")}}},
        {QStringLiteral("repeat_kkt_task"), {{QStringLiteral("interaction_with_devices")}}},
        {QStringLiteral("secret_menu"), {QStringList(), QString(), true}},
        {QStringLiteral("send_db"), {QStringList(), QString(), true}},
        {QStringLiteral("ping_cluster"), {QStringList(), QString(), true}},
    };
    return table;
}

// Empty when the flow may run now; else why not.
QString refusal(const QString &name, const AppServices &services, const QJsonObject &args)
{
    const auto found = guards().constFind(name);
    if (found == guards().cend())
        return QString();
    UserAccessService *access = services.userAccessService;
    if (!access)
        return QObject::tr("Действие недоступно этому пользователю");
    if (!found->freeKeys.isEmpty()) {
        bool free = true;
        for (auto it = args.constBegin(); it != args.constEnd(); ++it)
            free = free && found->freeKeys.contains(it.key());
        if (free)
            return QString();
    }
    if (found->serviceMenu && !access->serviceMenuOpen())
        return QObject::tr("Сервисное меню закрыто");
    const QString order = found->orderKey.isEmpty() ? QString() : args.value(found->orderKey).toString();
    if (!found->rights.isEmpty() && !access->authorize(found->rights, order))
        return QObject::tr("Действие недоступно этому пользователю");
    return QString();
}

} // namespace

std::vector<std::pair<QString, FlowFactory::Creator>> &FlowFactory::table()
{
    // Compared in this order, case-sensitively. Each flow joins the table when it is built.
    static std::vector<std::pair<QString, Creator>> flows = {
        {QStringLiteral("create_order"), make<CreateOrderFlow>()},
        {QStringLiteral("select_order"), make<SelectOrderFlow>()},
        {QStringLiteral("reset_selected_order"), make<ResetSelectedOrderFlow>()},
        {QStringLiteral("remove_order"), make<RemoveOrderFlow>()},
        {QStringLiteral("clear_order"), make<ClearOrderFlow>()},
        {QStringLiteral("change_delivery_order_status_flow"), make<ChangeDeliveryOrderStatusFlow>()},
        {QStringLiteral("change_favorite_menu_flow"), make<ChangeFavoriteMenuFlow>()},
        {QStringLiteral("change_stop_list_menu_flow"), make<ChangeStoplistMenuFlow>()},
        {QStringLiteral("try_delete_receipt_item"), make<TryDeletedReceiptItemFlow>()},
        {QStringLiteral("change_parameters_order_flow"), make<ChangeParametersOrderFlow>()},
        {QStringLiteral("up_receipt_item_qty"), make<UpReceiptItemQtyFlow>()},
        {QStringLiteral("change_receipt_item_bulk_qty"), make<ReceiptItemBulkQtyFlow>()},
        {QStringLiteral("change_receipt_item_recipe"), make<ReceiptItemRecipeFlow>()},
        {QStringLiteral("create_receipt_item"), make<CreateReceiptItemFlow>()},
        {QStringLiteral("change_receipt_item_comment"), make<ReceiptItemCommentFlow>()},
        {QStringLiteral("down_receipt_item_qty"), make<DownReceiptItemQtyFlow>()},
        {QStringLiteral("change_receipt_item_in_work"), make<ReceiptItemInWorkFlow>()},
        {QStringLiteral("change_discount_receipt_item"), make<ReadyDiscountItemFlow>()},
        {QStringLiteral("change_free_discount_receipt_item"), make<FreeDiscountItemFlow>()},
        {QStringLiteral("change_discount_receipt"), make<DiscountReceiptFlow>()},
        {QStringLiteral("change_free_discount_receipt"), make<FreeDiscountReceiptFlow>()},
        {QStringLiteral("change_free_price_item"), make<FreePriceItemFlow>()},
        {QStringLiteral("undo_discount_receipt"), make<UndoDiscountReceiptFlow>()},
        {QStringLiteral("undo_discount_item"), make<UndoDiscountItemFlow>()},
        {QStringLiteral("auth_domain"), make<AuthDomainFlow>()},
        {QStringLiteral("auth_pin_code"), make<AuthPinCodeFlow>()},
        {QStringLiteral("logout_user"), make<LogoutUserFlow>()},
        {QStringLiteral("print_x_report"), make<PrintXReportFlow>()},
        {QStringLiteral("create_client"), make<CreateClientFlow>()},
        {QStringLiteral("repeat_kkt_task"), make<RepeatKktTaskFlow>()},
        {QStringLiteral("secret_menu"), make<SecretMenuFlow>()},
        {QStringLiteral("remove_db"), make<RemoveDbFlow>()},
        {QStringLiteral("send_db"), make<SendDbFlow>()},
        {QStringLiteral("ping_cluster"), make<PingClusterFlow>()},
        {QStringLiteral("create_payment_flow"), make<CreatePaymentFlow>()},
        {QStringLiteral("print_precheck"), make<PrintPrecheckFlow>()},
        {QStringLiteral("cancel_precheck"), make<CancelPrecheckFlow>()},
        {QStringLiteral("printed_receipt_payment_flow"), make<PrintedReceiptPaymentFlow>()},
        {QStringLiteral("return_payment"), make<CreateReturnPaymentFlow>()},
        {QStringLiteral("printed_receipt_cancel_flow"), make<PrintedReceiptCancelFlow>()},
        {QStringLiteral("open_shift"), make<OpenGeneralShiftFlow>()},
        {QStringLiteral("open_personal_shift"), make<OpenPersonalShiftFlow>()},
        {QStringLiteral("close_shift"), make<CloseGeneralShiftFlow>()},
        {QStringLiteral("close_personal_shift"), make<ClosePersonalShiftFlow>()},
        {QStringLiteral("create_shift_transaction"), make<CreateShiftTransactionFlow>()},
        {QStringLiteral("create_keg_flow"), make<CreateKegFlow>()},
        {QStringLiteral("edit_keg_flow"), make<EditKegFlow>()},
        {QStringLiteral("attach_keg_flow"), make<AttachKegFlow>()},
        {QStringLiteral("attach_keg_tap_flow"), make<AttachKegFlow>()},
        {QStringLiteral("detach_keg_flow"), make<DetachKegFlow>()},
        {QStringLiteral("detach_keg_tap_flow"), make<DetachKegFlow>()},
        {QStringLiteral("spill_keg_flow"), make<SpillKegFlow>()},
    };
    return flows;
}

void FlowFactory::add(const QString &name, Creator creator)
{
    for (auto &entry : table()) {
        if (entry.first == name) {
            entry.second = std::move(creator);
            return;
        }
    }
    table().emplace_back(name, std::move(creator));
}

QStringList FlowFactory::names()
{
    QStringList result;
    for (const auto &entry : table())
        result << entry.first;
    return result;
}

IFlow *FlowFactory::create(const QString &name, AppEnv *env, const AppServices &services, const QJsonObject &args)
{
    for (const auto &entry : table()) {
        if (entry.first != name)
            continue;
        // Checked here, before the flow exists, so no dispatch reaches an effect its right guards.
        const QString refused = refusal(name, services, args);
        if (!refused.isEmpty()) {
            Logger::debugInfo(QStringLiteral("flow %1 refused: %2").arg(name, refused), ZT_FILE, "create", __LINE__,
                              Logger::Warning);
            return new RefusedFlow(env, services, args, refused);
        }
        return entry.second(env, services, args);
    }
    QString text;
    QDebug(&text) << "unknown flow type" << name << args;
    Logger::debugInfo(text, ZT_FILE, "create", __LINE__, Logger::Warning);
    return new UnknownFlow(env, services, args);
}
