#include "ReceiptFiscal.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>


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
            QStringLiteral("updated_at"),
            QStringLiteral("terminal_uuid")};
}

QVariantList ReceiptFiscal::toRow() const
{
    // Only the back office's id is ever NULL: the register's answer is kept as given.
    return {rowValue(id),
            RecordFieldRules::textRowValue(uuid),
            RecordFieldRules::textRowValue(receipt_uuid),
            RecordFieldRules::textRowValue(type),
            RecordFieldRules::intRowValue(kkt_doc_number),
            RecordFieldRules::textRowValue(kkt_doc_sign),
            RecordFieldRules::intRowValue(kkt_receipt_number),
            RecordFieldRules::intRowValue(kkt_total),
            RecordFieldRules::intRowValue(kkt_shift_number),
            RecordFieldRules::intRowValue(created_at),
            RecordFieldRules::intRowValue(updated_at),
            RecordFieldRules::textRowValue(terminal_uuid)};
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
            {QStringLiteral("updated_at"), qint64(updated_at)},
            {QStringLiteral("terminal_uuid"), terminal_uuid}};
}

void ReceiptFiscal::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = RecordFieldRules::intColumn(row, "id");
    uuid = RecordFieldRules::textColumn(row, "uuid");
    receipt_uuid = RecordFieldRules::textColumn(row, "receipt_uuid");
    type = RecordFieldRules::textColumn(row, "type");
    kkt_doc_number = RecordFieldRules::intColumn(row, "kkt_doc_number");
    kkt_doc_sign = RecordFieldRules::textColumn(row, "kkt_doc_sign");
    kkt_receipt_number = RecordFieldRules::intColumn(row, "kkt_receipt_number");
    kkt_total = RecordFieldRules::int64Column(row, "kkt_total");
    kkt_shift_number = RecordFieldRules::intColumn(row, "kkt_shift_number");
    created_at = RecordFieldRules::int64Column(row, "created_at");
    updated_at = RecordFieldRules::int64Column(row, "updated_at");
    terminal_uuid = RecordFieldRules::textColumn(row, "terminal_uuid");
}

void ReceiptFiscal::fromJson(const QJsonObject &json)
{
    id = RecordFieldRules::jsonInt(json, "id");
    uuid = RecordFieldRules::jsonText(json, "uuid");
    receipt_uuid = RecordFieldRules::jsonText(json, "receipt_uuid");
    type = RecordFieldRules::jsonText(json, "type");
    kkt_doc_number = RecordFieldRules::jsonInt(json, "kkt_doc_number");
    kkt_doc_sign = RecordFieldRules::jsonText(json, "kkt_doc_sign");
    kkt_receipt_number = RecordFieldRules::jsonInt(json, "kkt_receipt_number");
    kkt_total = RecordFieldRules::jsonInt64(json, "kkt_total");
    kkt_shift_number = RecordFieldRules::jsonInt(json, "kkt_shift_number");
    created_at = RecordFieldRules::jsonInt64(json, "created_at");
    updated_at = RecordFieldRules::jsonInt64(json, "updated_at");
    terminal_uuid = RecordFieldRules::jsonText(json, "terminal_uuid");
}
