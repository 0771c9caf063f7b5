#include "Sync.h"

#include "RecordFieldRules.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

QString Sync::tableName(Table table)
{
    return table == Table::Sync ? QStringLiteral("sync") : QStringLiteral("mqtt_sync");
}

QStringList Sync::columns(Table table)
{
    QStringList names{QStringLiteral("uuid"), QStringLiteral("entity_uuid"), QStringLiteral("name"),
                      QStringLiteral("body"), QStringLiteral("is_sync")};
    if (table == Table::Sync)
        names << QStringLiteral("updated_by") << QStringLiteral("updated_at");
    return names;
}

QVariantList Sync::toRow(Table table) const
{
    QVariantList row = toRowWithoutBody(table);
    row[3] = QVariant(bodyText());
    return row;
}

QVariantList Sync::toRowWithoutBody(Table table) const
{
    QVariantList row{F::textRowValue(uuid), F::textRowValue(entity_uuid), F::textRowValue(name), QVariant(),
                     F::flagRowValue(is_sync)};
    if (table == Table::Sync)
        row << F::intRowValue(qint64(updated_by)) << F::intRowValue(updated_at);
    return row;
}

void Sync::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::uint64Column(row, "id");
    uuid = F::textColumn(row, "uuid");
    entity_uuid = F::textColumn(row, "entity_uuid");
    name = F::textColumn(row, "name");
    body = F::jsonObjectColumn(row, "body");
    updated_by = F::uint64Column(row, "updated_by");
    updated_at = F::int64Column(row, "updated_at");
}

QString Sync::bodyText() const
{
    return QString::fromUtf8(bodyJson());
}

QByteArray Sync::bodyJson() const
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}
