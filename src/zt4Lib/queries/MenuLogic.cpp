#include "MenuLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kMenu = QStringLiteral("SELECT * FROM menu WHERE id = ?");
const QString kMenuByNomenclature = QStringLiteral("SELECT * FROM menu WHERE nomenclature_id = ? LIMIT 1");
const QString kNomenclature = QStringLiteral(
    "SELECT n.* FROM nomenclature n JOIN menu m ON n.id = m.nomenclature_id WHERE m.id = ? LIMIT 1");

// The live rules that bring a group to the item by its category (first value)
// or by its id (second), unless a live rule of the same group keeps the item
// out (third). One entry per rule: a group brought in twice stands twice.
// NOT EXISTS rather than NOT IN, so that a rule without a group can't void the test.
const QString kGroupList = QStringLiteral(
    "SELECT GROUP_CONCAT(r.recipe_change_group_id, ',') FROM recipe_change_group_rule r "
    "WHERE r.deleted_at IS NULL AND (r.include_menu_category_id = ? OR r.include_menu_id = ?) "
    "AND NOT EXISTS (SELECT 1 FROM recipe_change_group_rule x "
    "WHERE x.deleted_at IS NULL AND x.exclude_menu_id = ? "
    "AND x.recipe_change_group_id = r.recipe_change_group_id)");
const QString kGroups = QStringLiteral("SELECT (%1) AS recipe_groups").arg(kGroupList);
// Every recipe of the stock item counts, live or not.
const QString kIsMod = QStringLiteral(
    "SELECT (EXISTS (SELECT 1 FROM recipe rc JOIN menu m ON rc.nomenclature_id = m.nomenclature_id "
    "WHERE m.id = ?) AND COALESCE((%1), '') <> '') AS is_mod").arg(kGroupList);

} // namespace

MenuLogic::MenuLogic(int menuId)
    : m_menuId(menuId)
{
}

QFuture<Menu> MenuLogic::menu() const
{
    return firstRecord<Menu>(kMenu, {m_menuId});
}

QFuture<Menu> MenuLogic::byNomenclature(int nomenclatureId) const
{
    return firstRecord<Menu>(kMenuByNomenclature, {nomenclatureId});
}

QFuture<Nomenclature> MenuLogic::nomenclature() const
{
    return firstRecord<Nomenclature>(kNomenclature, {m_menuId});
}

QFuture<QString> MenuLogic::groupsRecipeChange(int categoryId) const
{
    return firstText(kGroups, {categoryId, m_menuId, m_menuId}, QStringLiteral("recipe_groups"));
}

QFuture<bool> MenuLogic::isMod(int categoryId) const
{
    return firstBool(kIsMod, {m_menuId, categoryId, m_menuId, m_menuId}, QStringLiteral("is_mod"));
}
