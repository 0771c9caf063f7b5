#pragma once

#include "SyncEntity.h"

// One movement of cash into or out of the drawer during a shift.
class ShiftTransaction : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("shift_transaction");
    static inline const QString TYPE_EXPENSE = QStringLiteral("expense");
    static inline const QString TYPE_REPLENISHMENT = QStringLiteral("replenishment");

    ShiftTransaction() = default;
    ShiftTransaction(const ShiftTransaction &) = default;
    ShiftTransaction &operator=(const ShiftTransaction &) = default;
    ~ShiftTransaction() override = default;

    QString tableName() const override;
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    int id = 0;
    QString shift_uuid;
    QString type;
    int finance_category_id = 0;
    bool is_fiscal = false;
    int legal_entity_id = 0;
    int amount = 0;
    QString comment;
    int created_by = 0;
    qint64 processed_at = 0;
    int payment_type_id = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(ShiftTransaction)
