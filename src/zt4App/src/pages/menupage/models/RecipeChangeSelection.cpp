#include "RecipeChangeSelection.h"

#include <QJsonArray>

#include <cmath>

namespace {

// The other rows of the group that offer another option lose their choice.
template <typename Matches>
bool unselectOthers(QList<RecipeChangeRow> &rows, int row, Matches matches)
{
    const RecipeChangeRow chosen = rows.at(row);
    bool changed = false;
    for (int i = 0; i < rows.size(); ++i) {
        RecipeChangeRow &other = rows[i];
        if (i == row || other.group_number != chosen.group_number || !matches(other) || other.sameOption(chosen))
            continue;
        changed = changed || other.isChecked || other.quantity != 0.0;
        other.isChecked = false;
        other.quantity = 0.0;
    }
    return changed;
}

bool sameSingle(double a, double b)
{
    return static_cast<float>(a) == static_cast<float>(b);
}

// Within one whole step of a fraction carried over from the edited line, the
// spin box stops at that fraction, and from it goes on to whole numbers.
double corrected(double value, double old, double begin)
{
    if (value < old) {
        const double prev = value + 1.0;
        const double above = prev - begin;
        const double fraction = prev - std::floor(prev);
        if (static_cast<float>(prev) > static_cast<float>(begin) && above < 1.0 && above != 0.0)
            return begin;
        if (sameSingle(prev, begin) && fraction < 1.0 && fraction != 0.0)
            return std::floor(prev);
    } else {
        const double prev = value - 1.0;
        const double below = begin - prev;
        const double fraction = std::ceil(prev) - prev;
        if (static_cast<float>(prev) < static_cast<float>(begin) && below < 1.0 && below != 0.0)
            return begin;
        if (sameSingle(prev, begin) && fraction < 1.0 && fraction != 0.0)
            return std::ceil(prev);
    }
    return value;
}

struct Ingredient
{
    int nomenclature = 0;
    int recipe = 0;
    bool operator==(const Ingredient &) const = default;
};

Ingredient ingredientOf(const RecipeChangeRow &row)
{
    return {row.nomenclature_id, row.nomenclature_recipe_id};
}

} // namespace

bool RecipeChangeSelection::setChecked(QList<RecipeChangeRow> &rows, int row, bool checked)
{
    RecipeChangeRow &r = rows[row];
    if (r.is_multiple && (r.isAdd() || r.isRemove())) {
        if (checked == r.isChecked)
            return false;
        r.isChecked = checked;
        if (r.max_steps == 0)
            r.quantity = checked ? 1.0 : 0.0;
        return true;
    }
    if (r.isChange()) {
        bool changed = false;
        if (checked)
            changed = unselectOthers(rows, row, [](const RecipeChangeRow &other) { return other.isChange(); });
        RecipeChangeRow &chosen = rows[row];
        if (checked != chosen.isChecked) {
            chosen.isChecked = checked;
            chosen.quantity = 1.0;
            changed = true;
        }
        return changed;
    }
    if (r.isAdd()) {
        if (checked && r.isChecked)
            return false;
        bool changed = false;
        if (checked)
            changed = unselectOthers(rows, row,
                                     [](const RecipeChangeRow &other) { return other.isAdd() && !other.is_multiple; });
        RecipeChangeRow &chosen = rows[row];
        if (checked != chosen.isChecked) {
            chosen.isChecked = checked;
            chosen.quantity = chosen.step_min;
            changed = true;
        }
        return changed;
    }
    return false;
}

bool RecipeChangeSelection::setQuantity(QList<RecipeChangeRow> &rows, int row, double quantity)
{
    RecipeChangeRow &r = rows[row];
    if (!r.isAdd() || quantity == r.quantity)
        return false;
    if (quantity == 0.0 && r.is_required)
        return false;
    const double value = corrected(quantity, r.quantity, r.beginQuantity);
    if (value == r.quantity)
        return false;
    r.quantity = value;
    if (r.is_multiple)
        r.isChecked = value != 0.0;
    if (r.max_steps != 0) {
        const bool full = checkGroupQty(rows, row) == r.max_steps;
        const int group = r.group_number;
        for (RecipeChangeRow &other : rows) {
            if (other.group_number == group)
                other.step_max = full ? static_cast<int>(other.quantity) : other.initialStepMax;
        }
    }
    return true;
}

double RecipeChangeSelection::checkGroupQty(const QList<RecipeChangeRow> &rows, int row)
{
    const int group = rows.at(row).group_number;
    double total = 0.0;
    for (const RecipeChangeRow &r : rows) {
        if (r.group_number == group)
            total += r.quantity;
    }
    return total;
}

QJsonObject RecipeChangeSelection::toJson(const QList<RecipeChangeRow> &rows)
{
    QList<Ingredient> removed;
    for (const RecipeChangeRow &r : rows) {
        if (r.isRemove() && !r.isChecked)
            removed << ingredientOf(r);
    }
    QJsonArray items;
    for (const RecipeChangeRow &r : rows) {
        const bool taken = (r.isAdd() && r.isChecked && r.quantity != 0.0)
            || (r.isChange() && r.isChecked && !r.is_default) || (r.isRemove() && !r.isChecked);
        if (!taken || (!r.isRemove() && removed.contains(ingredientOf(r))))
            continue;
        const bool removal = r.isRemove();
        items.append(QJsonObject{
            {QStringLiteral("qty"), removal ? 0.0 : r.quantity},
            {QStringLiteral("price"), removal ? 0 : r.price},
            {QStringLiteral("recipeChangeToId"), removal ? 0 : r.recipe_change_to_id},
            {QStringLiteral("remove_nomenclature_recipe_id"), r.nomenclature_recipe_id},
            {QStringLiteral("remove_nomenclature_id"), r.nomenclature_id},
            {QStringLiteral("isRemoved"), removal},
            {QStringLiteral("stepQuantity"), removal ? 0.0 : r.step_quantity},
        });
    }
    return QJsonObject{{QStringLiteral("modItems"), items}};
}
