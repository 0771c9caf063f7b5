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

#include <QDebug>

namespace {
template <typename T>
FlowFactory::Creator make()
{
    return [](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
        return new T(env, services, args);
    };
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
        if (entry.first == name)
            return entry.second(env, services, args);
    }
    QString text;
    QDebug(&text) << "unknown flow type" << name << args;
    Logger::debugInfo(text, ZT_FILE, "create", __LINE__, Logger::Warning);
    return new UnknownFlow(env, services, args);
}
