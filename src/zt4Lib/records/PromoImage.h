#pragma once

#include "BaseEntity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>

// An advertising image for the customer displays. Keyed by uuid; its table
// keeps the times as ISO 8601 text and the schedule as JSON text.
class PromoImage : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("promo_image");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return !uuid.isEmpty(); }

    // The object the displays receive; times as ISO 8601 text, empty when unset.
    QJsonObject toJson() const;

    QString uuid;
    QString name;
    bool is_active = false;
    QString image;
    bool is_order_screen = false;
    bool is_queue = false;
    QDateTime start_at;
    QDateTime end_at;
    // Passed to the displays unchanged.
    QJsonObject schedule;
    int created_by = 0;
    QDateTime created_at;
    QDateTime updated_at;
    QDateTime deleted_at;
    int timeout = 0;
};

Q_DECLARE_METATYPE(PromoImage)
