#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A way to pay: cash, card and the others the back office defines.
class PaymentType : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("payment_type");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    // The fiscal sale sums payments by this word; "cash" is cash.
    QString type;
    QString name;
    bool is_fiscal = false;
    bool is_active = true;
    QString icon;
    QString image;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(PaymentType)
