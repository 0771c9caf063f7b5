#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A state an order can be in; the order keeps the status's name.
class OrderStatus : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("order_status");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    // Matched against the order's status text.
    QString name;
    QString title;
    QString color;
    // The table defaults it to 1; a new record starts false.
    bool is_active = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

Q_DECLARE_METATYPE(OrderStatus)
