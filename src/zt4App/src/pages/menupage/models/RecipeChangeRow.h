#pragma once

#include <QString>

class QSqlQuery;

// One choice of the modifier chooser: a replacement ("change"), an extra
// ("add") or an ingredient that may be left out ("remove").
struct RecipeChangeRow
{
    static inline const QString TYPE_CHANGE = QStringLiteral("change");
    static inline const QString TYPE_ADD = QStringLiteral("add");
    static inline const QString TYPE_REMOVE = QStringLiteral("remove");

    int id = 0;
    // Kopecks.
    int price = 0;
    // The unchanged ingredient of a replacement; every removal row.
    bool is_default = false;
    bool is_required = false;
    bool is_multiple = false;
    QString name;
    QString image;
    QString type;
    QString group_name;
    int nomenclature_id = 0;
    int nomenclature_recipe_id = 0;
    // Current maximum of steps; the group limit lowers it.
    int step_max = 0;
    int step_min = 0;
    // step_max as loaded.
    int initialStepMax = 0;
    // Limit of the summed quantity of the group; 0 = none.
    int max_steps = 0;
    double step_quantity = 0.0;
    int group_number = 0;
    int recipe_change_to_id = 0;
    // What the edited line already carries of this option.
    double beginQuantity = 0.0;
    bool isChecked = false;
    double quantity = 0.0;

    void fromRow(const QSqlQuery &query);

    // Same option: same stock item and recipe of it.
    bool sameOption(const RecipeChangeRow &other) const
    {
        return nomenclature_id == other.nomenclature_id && nomenclature_recipe_id == other.nomenclature_recipe_id;
    }
    bool isChange() const { return type == TYPE_CHANGE; }
    bool isAdd() const { return type == TYPE_ADD; }
    bool isRemove() const { return type == TYPE_REMOVE; }
};
