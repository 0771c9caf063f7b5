#pragma once

#include "records/Shift.h"
#include "records/ShiftAmount.h"
#include "records/ShiftTransaction.h"

#include "support/TestSupport.h"

#include <QString>

// Shifts, their cash amounts and cash transactions, for the tests that store and read them.
namespace ShiftFixtures {

inline QString uuidOf(char kind, int n)
{
    return TestSupport::fixtureUuid(kind, n);
}

// A closed personal shift with every property given.
inline Shift makeShift(int n)
{
    Shift shift;
    shift.set_uuid(uuidOf('s', n));
    shift.set_created_at(1700000000 + n);
    shift.set_updated_at(1700000100 + n);
    shift.set_id(n);
    shift.set_parent_uuid(uuidOf('g', n));
    shift.set_type(Shift::PERSONAL_TYPE);
    shift.set_created_comment(QStringLiteral("Открыл Иван"));
    shift.set_closed_comment(QStringLiteral("Сдал кассу"));
    shift.set_created_amount(500000);
    shift.set_closed_amount(1250000);
    shift.set_number(n % 300 + 1);
    shift.set_user_id(12);
    shift.set_is_fiscal(true);
    shift.set_created_by(7);
    shift.set_closed_at(1700030000 + n);
    return shift;
}

inline ShiftAmount makeAmount(int n)
{
    ShiftAmount amount;
    amount.uuid = uuidOf('a', n);
    amount.id = n;
    amount.shift_uuid = uuidOf('g', n);
    amount.legal_entity_id = 3;
    amount.type = ShiftAmountType::CLOSED;
    amount.amount = 1250000 + n;
    // Beyond 32 bits: amount times are kept whole like every other time.
    amount.created_at = 5000000000LL + n;
    amount.updated_at = 5000000100LL + n;
    amount.deleted_at = 5000000200LL + n;
    return amount;
}

inline ShiftTransaction makeTransaction(int n)
{
    ShiftTransaction transaction;
    transaction.uuid = uuidOf('t', n);
    transaction.id = n;
    transaction.shift_uuid = uuidOf('g', n);
    transaction.type = ShiftTransaction::TYPE_EXPENSE;
    transaction.finance_category_id = 5;
    transaction.is_fiscal = true;
    transaction.legal_entity_id = 3;
    transaction.amount = 20000 + n;
    transaction.comment = QStringLiteral("Инкассация; 'сейф' \"2\"");
    transaction.created_by = 7;
    transaction.processed_at = 1700000050 + n;
    transaction.payment_type_id = 1;
    transaction.created_at = 1700000000 + n;
    transaction.updated_at = 1700000100 + n;
    transaction.deleted_at = 1700000300 + n;
    return transaction;
}

} // namespace ShiftFixtures
