#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// An entry of the back office's catalogue of what a receipt line sells; its
// code is what the fiscal register records for the line.
class KktPaymentObject : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("kkt_payment_object");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    // Marked goods: their codes are checked before the sale.
    bool isMarked() const { return system_code == 31 || system_code == 33; }

    // 0: no payment object.
    int id = 0;
    // Kept as text by the back office; a text that is not a number reads as 0.
    int system_code = 0;
    QString system_name;
    QString name;
    quint64 created_at = 0;
    quint64 updated_at = 0;
};

Q_DECLARE_METATYPE(KktPaymentObject)
