#include "Client.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

bool Client::isValid() const
{
    return !uuid.isEmpty();
}

QStringList Client::columns() const
{
    return {QStringLiteral("id"),           QStringLiteral("uuid"),          QStringLiteral("is_active"),
            QStringLiteral("firstname"),    QStringLiteral("lastname"),      QStringLiteral("patronymic"),
            QStringLiteral("phone_number"), QStringLiteral("is_male"),       QStringLiteral("comment"),
            QStringLiteral("bonus_balance"), QStringLiteral("date_birth"),   QStringLiteral("email"),
            QStringLiteral("card_number"),  QStringLiteral("total_spent"),   QStringLiteral("discount_id"),
            QStringLiteral("created_at"),   QStringLiteral("updated_at"),    QStringLiteral("deleted_at")};
}

QVariantList Client::toRow() const
{
    return {rowValue(id),
            F::textRowValue(uuid),
            F::flagRowValue(is_active),
            rowValue(firstname),
            rowValue(lastname),
            rowValue(patronymic),
            rowValue(phone_number),
            F::flagRowValue(is_male),
            rowValue(comment),
            F::intRowValue(bonus_balance),
            rowValue(date_birth),
            rowValue(email),
            rowValue(card_number),
            F::intRowValue(total_spent),
            rowValue(discount_id),
            F::intRowValue(created_at),
            F::intRowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject Client::toJson() const
{
    // Names, phone and birth date always go out as text; the peers read them as such.
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("firstname"), firstname},
            {QStringLiteral("lastname"), lastname},
            {QStringLiteral("patronymic"), patronymic},
            {QStringLiteral("phone_number"), phone_number},
            {QStringLiteral("date_birth"), date_birth},
            {QStringLiteral("is_male"), is_male},
            {QStringLiteral("bonus_balance"), bonus_balance},
            {QStringLiteral("card_number"), jsonValue(card_number)},
            {QStringLiteral("comment"), jsonValue(comment)},
            {QStringLiteral("email"), jsonValue(email)},
            {QStringLiteral("is_active"), is_active},
            {QStringLiteral("discount_id"), jsonValue(discount_id)},
            {QStringLiteral("total_spent"), total_spent},
            {QStringLiteral("created_at"), jsonValue(created_at)},
            {QStringLiteral("updated_at"), jsonValue(updated_at)},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void Client::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    is_active = F::boolColumn(row, "is_active");
    firstname = F::textColumn(row, "firstname");
    lastname = F::textColumn(row, "lastname");
    patronymic = F::textColumn(row, "patronymic");
    phone_number = F::textColumn(row, "phone_number");
    is_male = F::boolColumn(row, "is_male");
    comment = F::textColumn(row, "comment");
    bonus_balance = F::intColumn(row, "bonus_balance");
    date_birth = F::textColumn(row, "date_birth");
    email = F::textColumn(row, "email");
    card_number = F::textColumn(row, "card_number");
    total_spent = F::intColumn(row, "total_spent");
    discount_id = F::intColumn(row, "discount_id");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}

void Client::fromJson(const QJsonObject &json)
{
    id = F::jsonInt(json, "id");
    uuid = F::jsonText(json, "uuid");
    firstname = F::jsonText(json, "firstname");
    lastname = F::jsonText(json, "lastname");
    patronymic = F::jsonText(json, "patronymic");
    phone_number = F::jsonText(json, "phone_number");
    date_birth = F::jsonText(json, "date_birth");
    // The constructor's true is for new clients only: a peer's object without the flag means false.
    is_male = F::jsonBool(json, "is_male");
    bonus_balance = F::jsonInt(json, "bonus_balance");
    card_number = F::jsonText(json, "card_number");
    comment = F::jsonText(json, "comment");
    email = F::jsonText(json, "email");
    is_active = F::jsonBool(json, "is_active");
    discount_id = int(F::jsonInt64(json, "discount_id"));
    total_spent = int(F::jsonInt64(json, "total_spent"));
    created_at = F::jsonInt64(json, "created_at");
    updated_at = F::jsonInt64(json, "updated_at");
    deleted_at = F::jsonInt64(json, "deleted_at");
}
