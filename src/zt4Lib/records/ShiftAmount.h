#pragma once

#include "StatusWords.h"
#include "SyncEntity.h"

// The cash of one legal entity counted when a general shift is opened
// (ShiftAmountType::CREATED) or closed (ShiftAmountType::CLOSED).
class ShiftAmount : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("shift_amount");

    ShiftAmount() = default;
    ShiftAmount(const ShiftAmount &) = default;
    ShiftAmount &operator=(const ShiftAmount &) = default;
    ~ShiftAmount() override = default;

    QString tableName() const override;
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    int id = 0;
    QString shift_uuid;
    int legal_entity_id = 0;
    QString type;
    int amount = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(ShiftAmount)
