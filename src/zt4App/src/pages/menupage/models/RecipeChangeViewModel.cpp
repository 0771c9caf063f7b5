#include "RecipeChangeViewModel.h"

#include "RecipeChangeSelection.h"
#include "ViewModelFailure.h"

#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"

#include <QHash>
#include <QPair>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>

namespace {

// Replacements, then extras; a replacement yields one row per option and one
// more for the ingredient it replaces (the default row), and only when that
// ingredient is in the chosen recipe. Bound: the groups text, the recipe id,
// the recipe size id, the recipe id again and the recipe's quantity_in.
const QString kChoices = QStringLiteral(
    "SELECT DISTINCT n.id AS nomenclature_id, n.image AS image, rc.type AS type,"
    " rc.is_required AS is_required, rc.is_multiple AS is_multiple, rc.id AS recipe_change_id,"
    " rct.id AS recipe_change_to_id, rc.name AS recipe_change_name,"
    " (SELECT g.name FROM recipe_change_group g WHERE g.id = rc.recipe_change_group_id LIMIT 1) AS group_name,"
    " COALESCE(rc.max_steps, 0) AS max_steps, COALESCE(rct.step_max, 999) AS step_max,"
    " COALESCE(rct.step_min, 0) AS step_min, COALESCE(rct.step_quantity, 0) AS step_quantity,"
    " CASE WHEN rc.type = 'change' AND rc.nomenclature_id = n.id THEN 1 ELSE 0 END AS is_default,"
    " CASE WHEN rc.is_multiple = 1 AND rc.type = 'add' AND rc.max_steps = 0 THEN 0 ELSE rc.id END"
    "  AS group_number,"
    " CASE"
    "  WHEN rc.type = 'add' AND rct.nomenclature_recipe_id IS NOT NULL"
    "   THEN n.name || ' (' || (SELECT r.name FROM recipe r WHERE r.id = rct.nomenclature_recipe_id LIMIT 1) || ')'"
    "  WHEN rc.type = 'change' AND rc.nomenclature_id = n.id AND rc.nomenclature_recipe_id IS NOT NULL"
    "   THEN n.name || ' (' || (SELECT r.name FROM recipe r WHERE r.id = rc.nomenclature_recipe_id LIMIT 1) || ')'"
    "  WHEN rc.type = 'change' AND rc.nomenclature_id <> n.id AND rct.nomenclature_recipe_id IS NOT NULL"
    "   THEN n.name || ' (' || (SELECT r.name FROM recipe r WHERE r.id = rct.nomenclature_recipe_id LIMIT 1) || ')'"
    "  ELSE n.name END AS name,"
    " CASE"
    "  WHEN rc.type = 'add' AND rc.nomenclature_recipe_id IS NOT NULL THEN rc.nomenclature_recipe_id"
    "  WHEN rc.type = 'change' AND rc.nomenclature_id = n.id AND rc.nomenclature_recipe_id IS NOT NULL"
    "   THEN rc.nomenclature_recipe_id"
    "  ELSE COALESCE(rct.nomenclature_recipe_id, 0) END AS nomenclature_recipe_id,"
    " CASE"
    "  WHEN rc.type = 'change' AND rc.nomenclature_id = n.id THEN 0"
    "  WHEN rc.type = 'change' AND rct.by_writeoff = 1"
    "   THEN COALESCE(ri.quantity_writeoff, 0) / CAST(? AS REAL) * rct.price"
    "  WHEN rc.type = 'change' AND rct.by_writeoff <> 1 THEN COALESCE(rcts.price, rct.price, 0)"
    "  ELSE rct.price END AS price "
    "FROM recipe_change rc"
    " LEFT JOIN recipe_change_to rct ON rct.recipe_change_id = rc.id AND rct.deleted_at IS NULL"
    " LEFT JOIN nomenclature n ON n.id = rct.nomenclature_id"
    "  OR (rc.type = 'change' AND n.id = rc.nomenclature_id)"
    " LEFT JOIN recipe_item ri ON ri.nomenclature_id = n.id AND ri.recipe_id = ? AND ri.deleted_at IS NULL"
    " LEFT JOIN recipe_change_to_size rcts ON rcts.recipe_change_to_id = rct.id AND rcts.recipe_size_id = ?"
    " LEFT JOIN recipe_item ri_default ON ri_default.nomenclature_id = rc.nomenclature_id"
    "  AND ri_default.recipe_id = ? AND ri_default.deleted_at IS NULL "
    "WHERE instr(',' || ? || ',', ',' || rc.recipe_change_group_id || ',') > 0"
    " AND rc.deleted_at IS NULL"
    " AND (rc.type <> 'change' OR ri_default.id IS NOT NULL)"
    " AND rct.id IS NOT NULL "
    "ORDER BY CASE rc.type WHEN 'change' THEN 0 WHEN 'add' THEN 1 ELSE 2 END, rc.id, is_default DESC,"
    " recipe_change_to_id");

// The ingredients of the recipe that may be left out.
const QString kRemovals = QStringLiteral(
    "SELECT 0 AS recipe_change_id, 0 AS price, 0 AS recipe_change_to_id, 'remove' AS type, 1 AS is_default,"
    " 0 AS is_required, 1 AS is_multiple, -1 AS group_number, 0 AS step_max, 0 AS step_min, 0 AS max_steps,"
    " 0 AS step_quantity, '' AS group_name, ri.nomenclature_id AS nomenclature_id,"
    " COALESCE(ri.nomenclature_recipe_id, 0) AS nomenclature_recipe_id, n.image AS image,"
    " CASE WHEN ri.nomenclature_recipe_id IS NOT NULL"
    "  THEN n.name || ' (' || (SELECT r.name FROM recipe r WHERE r.id = ri.nomenclature_recipe_id LIMIT 1) || ')'"
    "  ELSE n.name END AS name "
    "FROM recipe_item ri LEFT JOIN nomenclature n ON n.id = ri.nomenclature_id "
    "WHERE ri.recipe_id = ? AND ri.deleted_at IS NULL AND ri.can_remove = 1 ORDER BY ri.id");

// What the edited line carries: the quantity of each live option it chose.
const QString kLineQuantities = QStringLiteral(
    "SELECT rirc.recipe_change_to_id, rirc.quantity FROM receipt_item_recipe_change rirc"
    " JOIN recipe_change_to rct ON rct.id = rirc.recipe_change_to_id AND rct.deleted_at IS NULL"
    " WHERE rirc.receipt_item_uuid = ? AND rirc.deleted_at IS NULL");

// The ingredients the line replaced and the replacements it chose.
const QString kLineReplacements = QStringLiteral(
    "SELECT COALESCE(rc.nomenclature_id, 0), COALESCE(rc.nomenclature_recipe_id, 0),"
    " COALESCE(rct.nomenclature_id, 0), COALESCE(rct.nomenclature_recipe_id, 0)"
    " FROM receipt_item_recipe_change rirc"
    " JOIN recipe_change_to rct ON rct.id = rirc.recipe_change_to_id AND rct.deleted_at IS NULL"
    " JOIN recipe_change rc ON rc.id = rct.recipe_change_id AND rc.deleted_at IS NULL AND rc.type = 'change'"
    " WHERE rirc.receipt_item_uuid = ? AND rirc.deleted_at IS NULL");

// The ingredients the line left out.
const QString kLineRemovals = QStringLiteral(
    "SELECT COALESCE((SELECT n.id FROM nomenclature n WHERE n.uuid = rirc.removed_nomenclature_uuid LIMIT 1), 0),"
    " COALESCE((SELECT r.id FROM recipe r WHERE r.uuid = rirc.removed_nomenclature_recipe_uuid LIMIT 1), 0)"
    " FROM receipt_item_recipe_change rirc WHERE rirc.receipt_item_uuid = ? AND rirc.deleted_at IS NULL");

using Pair = QPair<int, int>;

struct Request
{
    QString groups;
    int recipe = 0;
    double quantityIn = 0.0;
    int recipeSize = 0;
    QString itemUuid;
};

// What the edited line already carries; empty for a new line.
struct LineChoices
{
    QHash<int, double> quantities;
    QList<Pair> replaced;
    QList<Pair> replacements;
    QList<Pair> removed;

    static LineChoices read(const QString &itemUuid)
    {
        LineChoices line;
        if (itemUuid.isEmpty())
            return line;
        QSqlQuery quantities = AsyncSQLQuery::execHere(kLineQuantities, {itemUuid});
        while (quantities.next()) {
            const int option = quantities.value(0).toInt();
            if (!line.quantities.contains(option))
                line.quantities.insert(option, quantities.value(1).toDouble());
        }
        QSqlQuery replacements = AsyncSQLQuery::execHere(kLineReplacements, {itemUuid});
        while (replacements.next()) {
            line.replaced << Pair(replacements.value(0).toInt(), replacements.value(1).toInt());
            line.replacements << Pair(replacements.value(2).toInt(), replacements.value(3).toInt());
        }
        QSqlQuery removals = AsyncSQLQuery::execHere(kLineRemovals, {itemUuid});
        while (removals.next())
            line.removed << Pair(removals.value(0).toInt(), removals.value(1).toInt());
        return line;
    }
};

Pair pairOf(const RecipeChangeRow &row)
{
    return {row.nomenclature_id, row.nomenclature_recipe_id};
}

// Runs on a pool thread: the choices preselected from the line or the defaults, then the removals.
QList<RecipeChangeRow> readRows(const Request &request, QSqlQuery &choices)
{
    const LineChoices line = LineChoices::read(request.itemUuid);
    QList<RecipeChangeRow> rows;
    QSet<int> defaults;
    while (choices.next()) {
        RecipeChangeRow row;
        row.fromRow(choices);
        row.quantity = line.quantities.value(row.recipe_change_to_id, 0.0);
        row.beginQuantity = row.quantity;
        if (row.quantity != 0.0 && row.isAdd())
            row.isChecked = true;
        if (row.is_default || line.replacements.contains(pairOf(row)))
            row.isChecked = true;
        if (row.is_required) {
            row.isChecked = true;
            if (row.quantity == 0.0)
                row.quantity = 1.0;
        }
        if (!request.itemUuid.isEmpty() && row.is_default && line.replaced.contains(pairOf(row)))
            row.isChecked = false;
        if (row.is_default) {
            if (defaults.contains(row.nomenclature_id))
                continue;
            defaults.insert(row.nomenclature_id);
        }
        if (row.isAdd() && row.quantity < row.step_min)
            row.quantity = row.step_min;
        rows << row;
    }
    QSqlQuery removals = AsyncSQLQuery::execHere(kRemovals, {request.recipe});
    while (removals.next()) {
        RecipeChangeRow row;
        row.fromRow(removals);
        row.isChecked = !line.removed.contains(pairOf(row));
        rows << row;
    }
    return rows;
}

} // namespace

RecipeChangeViewModel::RecipeChangeViewModel(const AppEnv *env)
    : recipes(env->recipeModel)
{
}

QVariant RecipeChangeViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const RecipeChangeRow &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NomenclatureIdRole:
        return row.nomenclature_id;
    case PriceRole:
        return row.price;
    case NameRole:
        return row.name;
    case ImageRole:
        return row.image;
    case IconRole:
        return QString();
    case CreatedAtRole:
    case UpdatedAtRole:
        return qint64(0);
    case GroupNumberRole:
        return row.group_number;
    case TypeRole:
        return row.type;
    case GroupNameRole:
        // The dialog's section key: heading and limit of the group in one text.
        return QJsonDocument(QJsonObject{{QStringLiteral("groupName"), row.group_name},
                                         {QStringLiteral("typeName"), row.type},
                                         {QStringLiteral("groupNumber"), row.group_number},
                                         {QStringLiteral("maxSteps"), row.max_steps}})
            .toJson(QJsonDocument::Compact);
    case IsCheckedRole:
        return row.isChecked;
    case QuantityRole:
        return row.quantity;
    case MaxStepRole:
        return row.step_max;
    case MinStepRole:
        return row.step_min;
    case IsRequiredRole:
        return row.is_required;
    case IsMultipleRole:
        return row.is_multiple;
    case StepQuantityRole:
        return row.step_quantity;
    case BeginQuantityRole:
        return row.beginQuantity;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecipeChangeViewModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NomenclatureIdRole, "nomenclatureId"},
        {PriceRole, "price"},
        {NameRole, "name"},
        {ImageRole, "image"},
        {IconRole, "icon"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {GroupNumberRole, "groupNumber"},
        {TypeRole, "type"},
        {GroupNameRole, "groupName"},
        {IsCheckedRole, "isChecked"},
        {QuantityRole, "quantity"},
        {MaxStepRole, "maxStep"},
        {MinStepRole, "minStep"},
        {IsRequiredRole, "isRequired"},
        {IsMultipleRole, "isMultiple"},
        {StepQuantityRole, "stepQuantity"},
        {BeginQuantityRole, "beginQuantity"},
    };
}

bool RecipeChangeViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return false;
    bool changed = false;
    if (role == IsCheckedRole)
        changed = RecipeChangeSelection::setChecked(rows, row, value.toBool());
    else if (role == QuantityRole)
        changed = RecipeChangeSelection::setQuantity(rows, row, value.toDouble());
    if (changed)
        Q_EMIT dataChanged(this->index(0, 0), this->index(static_cast<int>(rows.size()) - 1, 0));
    return true;
}

double RecipeChangeViewModel::checkGroupQty(int row) const
{
    if (row < 0 || row >= rows.size())
        return 0.0;
    return RecipeChangeSelection::checkGroupQty(rows, row);
}

QJsonObject RecipeChangeViewModel::toJson() const
{
    return RecipeChangeSelection::toJson(rows);
}

bool RecipeChangeViewModel::holds(int menuId, int recipeId, const QString &lineUuid) const
{
    return shownId == menuId && shownRecipeId == recipeId && shownItemUuid == lineUuid;
}

void RecipeChangeViewModel::filterByMenuId(int id, int recipeId, const QString &groupsMod, const QString &itemUuid)
{
    this->id = id;
    this->recipeId = recipeId;
    this->groupsMod = groupsMod;
    this->itemUuid = itemUuid;
    update();
}

void RecipeChangeViewModel::templateUpdate()
{
    if (id == 0 || recipeId == 0)
        return;
    const Recipe recipe = recipes.byId(recipeId);
    const Request request{groupsMod, recipe.id, recipe.quantity_in, recipe.recipe_size_id, itemUuid};
    // Every request loads at once; only the latest one's rows are shown, so the
    // model reset an action waits for after its request carries its own dish.
    const quint64 mine = ++requested;
    auto parseLock = lock;
    QFuture<QList<RecipeChangeRow>> loaded = AsyncSQLQuery::offGuiThread([request, parseLock]() {
        QSqlQuery choices = AsyncSQLQuery::execHere(
            kChoices, {request.quantityIn, request.recipe, request.recipeSize, request.recipe, request.groups});
        QMutexLocker locker(parseLock.get());
        return readRows(request, choices);
    });
    const int dish = id;
    const int asked = recipeId;
    const QString line = itemUuid;
    ViewModelFailure::logged(AsyncSQLQuery::applyOnGuiThread(this, loaded,
                                                             [mine, dish, asked, line](RecipeChangeViewModel *list,
                                                                                       const QList<RecipeChangeRow> &rows) {
                                                                 if (mine != list->requested)
                                                                     return;
                                                                 list->shownId = dish;
                                                                 list->shownRecipeId = asked;
                                                                 list->shownItemUuid = line;
                                                                 list->applyRows(rows, Apply::Reset);
                                                             }),
                             ZT_FILE, "templateUpdate", __LINE__);
}
