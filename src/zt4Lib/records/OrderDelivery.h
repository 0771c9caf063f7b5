#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// The delivery details of a delivery order.
class OrderDelivery : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("order_delivery");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString uuid;
    QString order_uuid;
    // When the courier arrives, as the back office gives it.
    quint64 arrivement_date = 0;
    QString additional_phone_numbers;
    QString client_name;
    QString phone_number;
    // The order's code, shown with the delivery order.
    QString pickup_code;
    // Shown under the customer's name.
    QString real_phone_number;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(OrderDelivery)
