#include "ReceiptFiscal.h"

#include "RecordFields.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace RecordFields;

QString ReceiptFiscal::tableName() const
{
    return staticTableName;
}

bool ReceiptFiscal::isValid() const
{
    return !uuid.isEmpty();
}

QStringList ReceiptFiscal::columns() const
{
    return {QStringLiteral("id"),
            QStringLiteral("uuid"),
            QStringLiteral("receipt_uuid"),
            QStringLiteral("type"),
            QStringLiteral("kkt_doc_number"),
            QStringLiteral("kkt_doc_sign"),
            QStringLiteral("kkt_receipt_number"),
            QStringLiteral("kkt_total"),
            QStringLiteral("kkt_shift_number"),
            QStringLiteral("created_at"),
            QStringLiteral("updated_at")};
}

QVariantList ReceiptFiscal::toRow() const
{
    // Only the back office's id is ever NULL: the register's answer is kept as given.
    return {rowValue(id),
            textValue(uuid),
            textValue(receipt_uuid),
            textValue(type),
            intValue(kkt_doc_number),
            textValue(kkt_doc_sign),
            intValue(kkt_receipt_number),
            intValue(kkt_total),
            intValue(kkt_shift_number),
            intValue(created_at),
            intValue(updated_at)};
}

QJsonObject ReceiptFiscal::toJson() const
{
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("receipt_uuid"), receipt_uuid},
            {QStringLiteral("type"), type},
            {QStringLiteral("kkt_doc_number"), kkt_doc_number},
            {QStringLiteral("kkt_doc_sign"), kkt_doc_sign},
            {QStringLiteral("kkt_receipt_number"), kkt_receipt_number},
            {QStringLiteral("kkt_total"), kkt_total},
            {QStringLiteral("kkt_shift_number"), kkt_shift_number},
            {QStringLiteral("created_at"), qint64(created_at)},
            {QStringLiteral("updated_at"), qint64(updated_at)}};
}

void ReceiptFiscal::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = intFromRow(row, QStringLiteral("id"));
    uuid = textFromRow(row, QStringLiteral("uuid"));
    receipt_uuid = textFromRow(row, QStringLiteral("receipt_uuid"));
    type = textFromRow(row, QStringLiteral("type"));
    kkt_doc_number = intFromRow(row, QStringLiteral("kkt_doc_number"));
    kkt_doc_sign = textFromRow(row, QStringLiteral("kkt_doc_sign"));
    kkt_receipt_number = intFromRow(row, QStringLiteral("kkt_receipt_number"));
    kkt_total = intFromRow(row, QStringLiteral("kkt_total"));
    kkt_shift_number = intFromRow(row, QStringLiteral("kkt_shift_number"));
    created_at = timeFromRow(row, QStringLiteral("created_at"));
    updated_at = timeFromRow(row, QStringLiteral("updated_at"));
}

void ReceiptFiscal::fromJson(const QJsonObject &json)
{
    id = intFromJson(json, QStringLiteral("id"));
    uuid = textFromJson(json, QStringLiteral("uuid"));
    receipt_uuid = textFromJson(json, QStringLiteral("receipt_uuid"));
    type = textFromJson(json, QStringLiteral("type"));
    kkt_doc_number = intFromJson(json, QStringLiteral("kkt_doc_number"));
    kkt_doc_sign = textFromJson(json, QStringLiteral("kkt_doc_sign"));
    kkt_receipt_number = intFromJson(json, QStringLiteral("kkt_receipt_number"));
    kkt_total = intFromJson(json, QStringLiteral("kkt_total"));
    kkt_shift_number = intFromJson(json, QStringLiteral("kkt_shift_number"));
    created_at = timeFromJson(json, QStringLiteral("created_at"));
    updated_at = timeFromJson(json, QStringLiteral("updated_at"));
}
