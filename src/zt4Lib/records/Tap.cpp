#include "Tap.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

QString Tap::tableName() const
{
    return QStringLiteral("tap");
}

bool Tap::isValid() const
{
    return !id.isEmpty();
}

QStringList Tap::columns() const
{
    return {QStringLiteral("id"),         QStringLiteral("name"),       QStringLiteral("created_by"),
            QStringLiteral("created_at"), QStringLiteral("updated_at"), QStringLiteral("deleted_at")};
}

QVariantList Tap::toRow() const
{
    return {rowValue(id),
            F::textRowValue(name),
            F::intRowValue(created_by),
            F::intRowValue(created_at),
            F::intRowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject Tap::toJson() const
{
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("created_by"), created_by},
            {QStringLiteral("created_at"), created_at},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void Tap::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::textColumn(row, "id");
    name = F::textColumn(row, "name");
    created_by = F::intColumn(row, "created_by");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}

void Tap::fromJson(const QJsonObject &json)
{
    id = F::jsonText(json, "id");
    name = F::jsonText(json, "name");
    created_by = F::jsonInt(json, "created_by");
    created_at = F::jsonInt64(json, "created_at");
    updated_at = F::jsonInt64(json, "updated_at");
    deleted_at = F::jsonInt64(json, "deleted_at");
}
