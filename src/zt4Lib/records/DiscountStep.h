#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// One step of a stepped discount: its rate applies above up_amount.
class DiscountStep : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("discount_step");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    int discount_id = 0;
    int step = 0;
    // Hundredths of a percent.
    int percent = 0;
    // Kopecks.
    int up_amount = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

Q_DECLARE_METATYPE(DiscountStep)
