#pragma once

#include "records/Receipt.h"
#include "records/ReceiptFiscal.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/ReceiptPayment.h"

#include "support/TestSupport.h"

#include <QString>

// Receipts, their items, modifiers, payments and fiscal records, for the tests
// that store and read them.
namespace ReceiptFixtures {

inline QString uuidOf(char kind, int n)
{
    return TestSupport::fixtureUuid(kind, n);
}

// A sale receipt with every property given, built as a flow builds a new one.
inline Receipt makeReceipt(int n)
{
    Receipt receipt;
    receipt.set_uuid(uuidOf('r', n));
    receipt.set_created_at(1700000000 + n);
    receipt.set_updated_at(1700000100 + n);
    receipt.set_id(n);
    receipt.set_legal_entity_id(3);
    receipt.set_taxation(QStringLiteral("osn"));
    receipt.set_shift_uuid(uuidOf('s', 1));
    receipt.set_order_uuid(uuidOf('o', n));
    receipt.set_total_amount(150000 + n);
    receipt.set_reset_amount(100);
    receipt.set_discount_base_sum(500);
    receipt.set_discount_base_percent(10);
    receipt.set_discount_amount(15000);
    receipt.set_discount_id(4);
    receipt.set_type(Receipt::TYPE_FULL);
    receipt.set_is_paid(true);
    receipt.set_is_fiscal(true);
    receipt.set_is_printed(true);
    receipt.set_waiting_correction(true);
    receipt.set_created_by(7);
    receipt.set_closed_at(1700000200 + n);
    receipt.set_deleted_at(1700000300 + n);
    return receipt;
}

inline ReceiptPayment makePayment(int n)
{
    ReceiptPayment payment;
    payment.set_uuid(uuidOf('p', n));
    payment.set_created_at(1700000000 + n);
    payment.set_updated_at(1700000100 + n);
    payment.set_id(n);
    payment.set_payment_type_id(2);
    payment.set_receipt_uuid(uuidOf('r', n));
    payment.set_system_uuid(QStringLiteral("sber-rrn-%1").arg(n));
    payment.set_amount(135000 + n);
    payment.set_created_by(7);
    payment.set_deleted_at(1700000300 + n);
    return payment;
}

inline ReceiptItem makeItem(int n)
{
    ReceiptItem item;
    item.set_uuid(uuidOf('i', n));
    item.set_created_at(1700000000 + n);
    item.set_updated_at(1700000100 + n);
    item.set_id(n);
    item.set_receipt_uuid(uuidOf('r', n));
    item.set_menu_id(40 + n);
    item.set_nomenclature_uuid(uuidOf('n', n));
    item.set_menu_price(35000);
    item.set_price(34000);
    item.set_discount_id(4);
    item.set_discount_amount(1000);
    item.set_discount_receipt(250);
    item.set_quantity(0.5);
    item.set_expense_bonus(300);
    item.set_total(16000);
    item.set_replenishment_bonus(160);
    item.set_created_by(7);
    item.set_discount_base_sum(200);
    item.set_discount_base_percent(12.5);
    item.set_in_work(true);
    item.set_is_recipe_change(true);
    item.set_recipe_id(9);
    item.set_recipe_price(1500);
    item.set_status(ReceiptItemStatus::PENDING_STATUS);
    item.set_return_uuid(uuidOf('i', n + 1000));
    item.set_markcode(QStringLiteral("0104601234567893215'\"<>\x1d" "93abcd"));
    item.set_rr_status(ReceiptItemRrStatus::SUCCESS_STATUS);
    item.set_rr_description(QStringLiteral("Код проверен"));
    item.set_lmchz_status(ReceiptItemLmchzStatus::CANCEL_STATUS);
    item.set_lmchz_description(QStringLiteral("Проверено онлайн"));
    item.set_oism_status(ReceiptItemOismStatus::DECISION_STATUS);
    item.set_oism_description(QStringLiteral("ККТ не смогла проверить код"));
    item.set_egais_status(ReceiptItemEgaisStatus::BLOCKED_STATUS);
    item.set_egais_description(QStringLiteral("406"));
    item.set_comment(QStringLiteral("Без лука, 'острое'"));
    item.set_deleted_reason(QStringLiteral("Гость передумал"));
    item.set_is_writeoff(true);
    item.set_deleted_at(1700000300 + n);
    return item;
}

inline ReceiptItemRecipeChange makeRecipeChange(int n)
{
    ReceiptItemRecipeChange change;
    change.set_uuid(uuidOf('m', n));
    change.set_created_at(1700000000 + n);
    change.set_updated_at(1700000100 + n);
    change.set_id(n);
    change.set_receipt_item_uuid(uuidOf('i', n));
    change.set_base_price(5000);
    change.set_price(4500);
    change.set_discount_amount(500);
    change.set_total(9000);
    change.set_recipe_change_to_id(12);
    change.set_discount_receipt_amount(90);
    change.set_step_quantity(0.25);
    change.set_quantity(2.5);
    change.set_is_removed(true);
    change.set_removed_nomenclature_uuid(uuidOf('n', n + 1));
    change.set_removed_nomenclature_recipe_uuid(uuidOf('e', n));
    change.set_deleted_at(1700000300 + n);
    return change;
}

inline ReceiptFiscal makeFiscal(int n)
{
    ReceiptFiscal fiscal;
    fiscal.uuid = uuidOf('f', n);
    fiscal.id = n;
    fiscal.receipt_uuid = uuidOf('r', n);
    fiscal.type = ReceiptFiscal::TYPE_SELL_RETURN;
    fiscal.kkt_doc_number = 1200 + n;
    fiscal.kkt_doc_sign = QStringLiteral("0012345678");
    fiscal.kkt_receipt_number = 30 + n;
    fiscal.kkt_total = 150000;
    fiscal.kkt_shift_number = 88;
    fiscal.created_at = 1700000000 + n;
    fiscal.updated_at = 1700000100 + n;
    return fiscal;
}

} // namespace ReceiptFixtures
