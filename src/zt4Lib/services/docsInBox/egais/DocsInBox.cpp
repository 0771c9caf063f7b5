#include "DocsInBox.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Key columns of the operation are never NULL, so lookups compare them plainly.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QString jsonText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

qint64 jsonTime(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isDouble() ? value.toInteger() : 0;
}

} // namespace

void DocsInBox::fromRow(const QSqlQuery &query)
{
    uuid = query.value(QStringLiteral("uuid")).toString();
    operation = query.value(QStringLiteral("operation")).toString();
    receipt_uuid = query.value(QStringLiteral("receipt_uuid")).toString();
    body = query.value(QStringLiteral("body")).toString();
    dxbx_item_uuid = query.value(QStringLiteral("dxbx_item_uuid")).toString();
    receipt_item_uuid = query.value(QStringLiteral("receipt_item_uuid")).toString();
    receipt_identity_uuid = query.value(QStringLiteral("receipt_identity_uuid")).toString();
    nomenclature_id = query.value(QStringLiteral("nomenclature_id")).toInt();
    legal_entity_id = query.value(QStringLiteral("legal_entity_id")).toInt();
    is_send = query.value(QStringLiteral("is_send")).toBool();
    answer = query.value(QStringLiteral("answer")).toString();
    status = query.value(QStringLiteral("status")).toString();
    // Read as numbers whatever the column's declared type keeps.
    created_at = query.value(QStringLiteral("created_at")).toLongLong();
    updated_at = query.value(QStringLiteral("updated_at")).toLongLong();
    deleted_at = query.value(QStringLiteral("deleted_at")).toLongLong();
}

QStringList DocsInBox::columns() const
{
    return {QStringLiteral("uuid"),
            QStringLiteral("operation"),
            QStringLiteral("receipt_uuid"),
            QStringLiteral("body"),
            QStringLiteral("dxbx_item_uuid"),
            QStringLiteral("receipt_item_uuid"),
            QStringLiteral("receipt_identity_uuid"),
            QStringLiteral("nomenclature_id"),
            QStringLiteral("legal_entity_id"),
            QStringLiteral("is_send"),
            QStringLiteral("answer"),
            QStringLiteral("status"),
            QStringLiteral("created_at"),
            QStringLiteral("updated_at"),
            QStringLiteral("deleted_at")};
}

QVariantList DocsInBox::toRow() const
{
    return {text(uuid),
            text(operation),
            text(receipt_uuid),
            text(body),
            text(dxbx_item_uuid),
            text(receipt_item_uuid),
            text(receipt_identity_uuid),
            nomenclature_id,
            legal_entity_id,
            is_send ? 1 : 0,
            rowValue(answer),
            rowValue(status),
            qlonglong(created_at),
            qlonglong(updated_at),
            rowValue(deleted_at)};
}

QJsonObject DocsInBox::toJson() const
{
    return {{QStringLiteral("uuid"), uuid},
            {QStringLiteral("operation"), operation},
            {QStringLiteral("receipt_uuid"), receipt_uuid},
            {QStringLiteral("body"), body},
            {QStringLiteral("dxbx_item_uuid"), dxbx_item_uuid},
            {QStringLiteral("receipt_item_uuid"), receipt_item_uuid},
            {QStringLiteral("receipt_identity_uuid"), receipt_identity_uuid},
            {QStringLiteral("nomenclature_id"), nomenclature_id},
            {QStringLiteral("legal_entity_id"), legal_entity_id},
            {QStringLiteral("is_send"), is_send},
            {QStringLiteral("answer"), answer},
            {QStringLiteral("status"), status},
            {QStringLiteral("created_at"), jsonValue(created_at)},
            {QStringLiteral("updated_at"), jsonValue(updated_at)},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void DocsInBox::fromJson(const QJsonObject &json)
{
    uuid = jsonText(json, QStringLiteral("uuid"));
    operation = jsonText(json, QStringLiteral("operation"));
    receipt_uuid = jsonText(json, QStringLiteral("receipt_uuid"));
    body = jsonText(json, QStringLiteral("body"));
    dxbx_item_uuid = jsonText(json, QStringLiteral("dxbx_item_uuid"));
    receipt_item_uuid = jsonText(json, QStringLiteral("receipt_item_uuid"));
    receipt_identity_uuid = jsonText(json, QStringLiteral("receipt_identity_uuid"));
    nomenclature_id = json.value(QStringLiteral("nomenclature_id")).toInt();
    legal_entity_id = json.value(QStringLiteral("legal_entity_id")).toInt();
    is_send = json.value(QStringLiteral("is_send")).toBool();
    answer = jsonText(json, QStringLiteral("answer"));
    status = jsonText(json, QStringLiteral("status"));
    created_at = jsonTime(json, QStringLiteral("created_at"));
    updated_at = jsonTime(json, QStringLiteral("updated_at"));
    deleted_at = jsonTime(json, QStringLiteral("deleted_at"));
}
