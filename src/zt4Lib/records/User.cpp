#include "User.h"

#include "PinDigest.h"
#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

bool User::isValid() const
{
    return id != 0;
}

bool User::pinMatches(const QString &typedPin) const
{
    return PinDigest::matches(typedPin, pin);
}

void User::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    firstname = F::textColumn(row, "firstname");
    lastname = F::textColumn(row, "lastname");
    patronymic = F::textColumn(row, "patronymic");
    pin = F::textColumn(row, "pin");
    role_description = F::textColumn(row, "role_description");
    access = F::textColumn(row, "access");
    email = F::textColumn(row, "email");
    phone_number = F::textColumn(row, "phone_number");
    // Every field is overwritten: a NULL is_active reads false.
    is_active = F::boolColumn(row, "is_active");
    inn = F::textColumn(row, "inn");
    tip_code = F::textColumn(row, "tip_code");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
