#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A category of the cash operations of a shift.
class FinanceCategory : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("finance_category");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    int parent_id = 0;
    QString name;
    bool is_active = false;
    // Usable for cash put in, taken out, moved.
    bool allow_replenishment = false;
    bool allow_expense = false;
    bool allow_transfer = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(FinanceCategory)
