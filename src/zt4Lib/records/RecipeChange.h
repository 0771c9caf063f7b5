#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A modifier that may be applied to a dish, in a modifier group.
class RecipeChange : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("recipe_change");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString uuid;
    int recipe_change_group_id = 0;
    // For a replacement: the ingredient replaced and its recipe.
    int nomenclature_recipe_id = 0;
    int nomenclature_id = 0;
    bool is_required = false;
    bool is_multiple = false;
    // 0: no limit.
    int max_steps = 0;
    QString name;
    // "add" or "change".
    QString type;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(RecipeChange)
