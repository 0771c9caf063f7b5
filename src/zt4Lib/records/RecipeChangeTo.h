#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// One option of a modifier.
class RecipeChangeTo : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("recipe_change_to");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    int recipe_change_id = 0;
    int nomenclature_recipe_id = 0;
    int nomenclature_id = 0;
    double step_quantity = 0.0;
    int step_max = 0;
    int step_min = 0;
    bool is_sub_free = false;
    // Kopecks.
    int price = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(RecipeChangeTo)
