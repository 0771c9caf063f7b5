#pragma once

#include <QString>

// Words stored in the status and type columns and sent as they are in the
// exchange with the back office and the other terminals: matched exactly,
// case included. The words that belong to one record are class constants of
// that record (Receipt, ReceiptFiscal, Shift, ShiftTransaction).

// Kitchen status of a receipt item (`status`).
namespace ReceiptItemStatus {
inline const QString PENDING_STATUS = QStringLiteral("pending");
inline const QString PREPARING_STATUS = QStringLiteral("preparing");
inline const QString READY_STATUS = QStringLiteral("ready");
} // namespace ReceiptItemStatus

// Online permit check of a marking code (`rr_status`).
namespace ReceiptItemRrStatus {
inline const QString PENDING_STATUS = QStringLiteral("pending");
inline const QString SUCCESS_STATUS = QStringLiteral("success");
inline const QString BLOCKED_STATUS = QStringLiteral("blocked");
inline const QString ERROR_STATUS = QStringLiteral("error");
inline const QString CANCEL_STATUS = QStringLiteral("cancel");
} // namespace ReceiptItemRrStatus

// Check through the local marking module (`lmchz_status`).
namespace ReceiptItemLmchzStatus {
inline const QString PENDING_STATUS = QStringLiteral("pending");
inline const QString SUCCESS_STATUS = QStringLiteral("success");
inline const QString BLOCKED_STATUS = QStringLiteral("blocked");
inline const QString ERROR_STATUS = QStringLiteral("error");
inline const QString CANCEL_STATUS = QStringLiteral("cancel");
} // namespace ReceiptItemLmchzStatus

// Check on the fiscal register (`oism_status`). "decision": the register could
// not check the code at all, which is neither a pass nor a refusal.
namespace ReceiptItemOismStatus {
inline const QString PENDING_STATUS = QStringLiteral("pending");
inline const QString SUCCESS_STATUS = QStringLiteral("success");
inline const QString BLOCKED_STATUS = QStringLiteral("blocked");
inline const QString ERROR_STATUS = QStringLiteral("error");
inline const QString CANCEL_STATUS = QStringLiteral("cancel");
inline const QString DECISION_STATUS = QStringLiteral("decision");
} // namespace ReceiptItemOismStatus

// EGAIS operation of a line through the integrator (`egais_status`); an
// operation is never cancelled, so there is no "cancel" here.
namespace ReceiptItemEgaisStatus {
inline const QString PENDING_STATUS = QStringLiteral("pending");
inline const QString SUCCESS_STATUS = QStringLiteral("success");
inline const QString BLOCKED_STATUS = QStringLiteral("blocked");
inline const QString ERROR_STATUS = QStringLiteral("error");
} // namespace ReceiptItemEgaisStatus

// Shift amount counted at opening or at closing (`type` of shift_amount).
// Not the order status "created": a separate vocabulary sharing a word.
namespace ShiftAmountType {
inline const QString CREATED = QStringLiteral("created");
inline const QString CLOSED = QStringLiteral("closed");
} // namespace ShiftAmountType

// Kinds of the entries of the EGAIS outbox kept for the integrator.
namespace DocsInBoxOperation {
inline const QString ADD_ITEM = QStringLiteral("add_item");
inline const QString CHANGE_ITEM = QStringLiteral("change_item");
inline const QString DELETE_ITEM = QStringLiteral("delete_item");
inline const QString CLOSE_ORDER = QStringLiteral("close_order");
inline const QString DELETE_ORDER = QStringLiteral("delete_order");
inline const QString RETURN_ORDER = QStringLiteral("return_order");
} // namespace DocsInBoxOperation

// Operations of the card and QR payment devices.
namespace AcquiringOperation {
inline const QString PURCHASE = QStringLiteral("purchase");
inline const QString REFUND = QStringLiteral("refund");
inline const QString COMPARE = QStringLiteral("compare");
inline const QString TEST_HOST = QStringLiteral("test_host");
} // namespace AcquiringOperation

// Task names of the terminal benchmark.
namespace TasksName {
inline const QString DATABASE = QStringLiteral("database");
inline const QString CALCULCATION = QStringLiteral("calculation");
inline const QString LIST = QStringLiteral("list");
inline const QString UNKNOWN = QStringLiteral("unknown");
} // namespace TasksName

// Thread modes of the terminal benchmark.
namespace ModeName {
inline const QString ONETHREAD = QStringLiteral("oneThread");
inline const QString MANYTHREAD = QStringLiteral("manyThread");
} // namespace ModeName
