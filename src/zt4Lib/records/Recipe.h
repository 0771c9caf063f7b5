#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// One recipe of a nomenclature, of a given size and price.
class Recipe : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("recipe");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString uuid;
    int nomenclature_id = 0;
    int recipe_size_id = 0;
    bool is_default = false;
    QString name;
    // Kopecks for quantity_in.
    int price = 0;
    double quantity = 0.0;
    double active_from = 0.0;
    double active_to = 0.0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    double quantity_in = 0.0;
    double min_quantity_in = 0.0;
    double step_quantity_in = 0.0;
    QString process_description;
};

Q_DECLARE_METATYPE(Recipe)
