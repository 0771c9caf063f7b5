#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A discount or a client bonus programme.
class Discount : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("discount");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    // Client discounts are "client_simple" and "client_bonus".
    QString type;
    QString name;
    // Hundredths of a percent: 1000 is 10 %.
    int percent = 0;
    // Kopecks.
    int sum = 0;
    QString description;
    QString entity;
    QString entity_io_type;
    // "percent" applies percent, anything else sum.
    QString calc_type;
    // Column "for"; the name is a C++ keyword.
    QString for_;
    bool is_active = false;
    bool is_default = false;
    // The rate follows the discount's steps.
    bool is_steps = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Discount)
