#include "MenuViewModel.h"

#include "env/AppEnv.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// A dish offers modifiers when a live rule brings in a group that has a live,
// active modifier, unless a live rule of that same group keeps the dish out.
// A category rule reaches only the dish's own category, not its ancestors.
// Each aggregate is computed apart, so the order's lines and the kegs do not
// multiply each other.
const QString kMenuSelect = QStringLiteral(
    "WITH menu_modification_check AS ("
    " SELECT m.id AS menu_id, EXISTS ("
    "  SELECT 1 FROM recipe_change_group_rule r"
    "  WHERE r.deleted_at IS NULL"
    "  AND (r.include_menu_id = m.id OR r.include_menu_category_id = m.category_id)"
    "  AND NOT EXISTS (SELECT 1 FROM recipe_change_group_rule x WHERE x.deleted_at IS NULL"
    "   AND x.recipe_change_group_id = r.recipe_change_group_id AND x.exclude_menu_id = m.id)"
    "  AND EXISTS (SELECT 1 FROM recipe_change c WHERE c.recipe_change_group_id = r.recipe_change_group_id"
    "   AND c.deleted_at IS NULL AND c.is_active = 1)"
    " ) AS applicable"
    " FROM menu m WHERE m.deleted_at IS NULL AND m.is_active = 1"
    "), order_lines AS ("
    " SELECT ri.menu_id AS menu_id, COUNT(ri.uuid) AS lines FROM receipt rc"
    " JOIN receipt_item ri ON ri.receipt_uuid = rc.uuid"
    " WHERE rc.order_uuid = ? AND ri.deleted_at IS NULL AND ri.return_uuid IS NULL"
    " GROUP BY ri.menu_id"
    "), recipes AS ("
    " SELECT nomenclature_id, COUNT(*) AS recipes FROM recipe GROUP BY nomenclature_id"
    "), kegs AS ("
    " SELECT menu_id, SUM(quantity) AS quantity, SUM(used_quantity) AS used_quantity FROM keg"
    " WHERE tap_id IS NOT NULL GROUP BY menu_id"
    ") "
    "SELECT m.id, m.uuid, m.category_id, m.legal_entity_id, m.name, m.vat, m.taxation, m.price, m.is_bulk,"
    " m.is_active, m.sort_position, m.department_id, m.image, m.icon, m.icon_color, m.created_at, m.updated_at,"
    " m.deleted_at, m.measurement, m.description, m.compound, m.allergens, m.carbohydrate, m.fat, m.protein,"
    " m.kilocalories, m.kkt_payment_object_id, m.is_favorite, m.is_stopped, m.stopped_comment,"
    " CASE WHEN m.is_bulk = 1 THEN 0 ELSE COALESCE(ol.lines, 0) END AS count,"
    " (SELECT po.system_code FROM kkt_payment_object po WHERE po.id = m.kkt_payment_object_id LIMIT 1)"
    "  AS system_code,"
    " COALESCE(rs.recipes, 0) AS count_recipe,"
    " CASE WHEN mmc.applicable = 1 AND COALESCE(rs.recipes, 0) > 0 THEN 1 ELSE 0 END AS is_mod,"
    " (SELECT n.sale_specification FROM nomenclature n WHERE n.id = m.nomenclature_id LIMIT 1)"
    "  AS sale_specification,"
    " k.quantity AS keg_quantity, k.used_quantity AS keg_used_quantity "
    "FROM menu m"
    " JOIN menu_modification_check mmc ON mmc.menu_id = m.id"
    " LEFT JOIN order_lines ol ON ol.menu_id = m.id"
    " LEFT JOIN recipes rs ON rs.nomenclature_id = m.nomenclature_id"
    " LEFT JOIN kegs k ON k.menu_id = m.id "
    "WHERE m.deleted_at IS NULL AND m.is_active = 1 "
    "ORDER BY m.sort_position, m.id");

// The same count as the order_lines aggregate above, by dish.
const QString kCounts = QStringLiteral(
    "SELECT ri.menu_id, COUNT(ri.uuid) FROM receipt rc"
    " JOIN receipt_item ri ON ri.receipt_uuid = rc.uuid"
    " WHERE rc.order_uuid = ? AND ri.deleted_at IS NULL AND ri.return_uuid IS NULL"
    " GROUP BY ri.menu_id");

} // namespace

MenuViewModel::MenuViewModel(const AppEnv *env)
    : MenuDishList(env)
{
    auto whole = [this] {
        ++m_wholeAsked;
        update();
    };
    connect(&env->menuModel, &QAbstractItemModel::modelReset, this, whole);
    connect(&env->receiptItemModel, &ReceiptItemModel::modelReset, this, [this] { update(); });
    connect(&env->kegModel, &KegModel::modelReset, this, whole);
    // Another order reads the whole list again (the menu page shows the dishes as they are when an
    // order opens); the same order written again (a new number, a comment) changes nothing here.
    connect(&env->order, &PrivateEnvVariable::changed, this, [this, whole] {
        const QString uuid = m_env->order.value().uuid;
        if (uuid == m_orderUuid)
            return;
        m_orderUuid = uuid;
        whole();
    });
}

QVariant MenuViewModel::rowValue(const MenuRow &row, int role) const
{
    switch (role) {
    case IsModRole:
        return row.is_mod;
    case DepartmentIdRole:
        return row.department_id;
    case MeasurementRole:
        return row.measurement;
    case DescriptionRole:
        return row.description;
    case CompoundRole:
        return row.compound;
    case AllergensRole:
        return row.allergens;
    case CarbohydrateRole:
        return row.carbohydrate;
    case FatRole:
        return row.fat;
    case ProteinRole:
        return row.protein;
    case KilocaloriesRole:
        return row.kilocalories;
    case CountRole:
        return row.count;
    case PaymentObjectCodeRole:
        // The add-item action tells marked goods by this code (31 or 33), as isMark does.
        return row.system_code;
    case GroupsRecipeChangeRole:
        return row.groups_recipe_change;
    case CountRecipeRole:
        return row.count_recipe;
    case SaleSpecificationRole:
        return row.sale_specification;
    case IsKegRole:
        return row.isKeg();
    case IsStrongAlcoholRole:
        return row.isStrongAlcohol();
    case IsMarkRole:
        return row.isMark();
    case IsFavoriteRole:
        return row.is_favorite;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuViewModel::roleNames() const
{
    return {
        {MenuIdRole, "menuId"},
        {UuIdRole, "uuId"},
        {LegalEntityIdRole, "legalEntityId"},
        {CategoryIdRole, "categoryId"},
        {NameRole, "name"},
        {VatRole, "vat"},
        {TaxationRole, "taxatione"},
        {PriceRole, "price"},
        {IsBulkRole, "isBulk"},
        {IsActiveRole, "isActive"},
        {IsModRole, "isMod"},
        {DepartmentIdRole, "departmentId"},
        {SortPositionRole, "sortPosition"},
        {ImageRole, "image"},
        {IconRole, "icon"},
        {IconColorRole, "iconColor"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
        {DeletedAtRole, "deletedAt"},
        {MeasurementRole, "measurement"},
        {DescriptionRole, "description"},
        {CompoundRole, "compound"},
        {AllergensRole, "allergens"},
        {CarbohydrateRole, "carbohydrate"},
        {FatRole, "fat"},
        {ProteinRole, "protein"},
        {KilocaloriesRole, "kilocalories"},
        {CountRole, "count"},
        {PaymentObjectCodeRole, "paymentObjectCode"},
        {GroupsRecipeChangeRole, "groupsRecipeChange"},
        {CountRecipeRole, "countRecipe"},
        {SaleSpecificationRole, "saleSpecification"},
        {IsKegRole, "isKeg"},
        {KegQuantityRole, "kegQuatity"},
        {KegUsedQuantityRole, "kegUsedQuatity"},
        {IsStrongAlcoholRole, "isStrongAlcohol"},
        {IsMarkRole, "isMark"},
        {IsFavoriteRole, "isFavorite"},
        {IsStoppedRole, "isStopped"},
        {StoppedCommentRole, "stoppedComment"},
    };
}

void MenuViewModel::templateUpdate()
{
    if (m_wholeDone == m_wholeAsked) {
        reloadCounts();
        return;
    }
    // No order yet: an empty text matches no receipt, so every count is 0. The rows are matched
    // by dish: a line added changes counts only, and a reset would remake every tile and put the
    // grid back at its top under the waiter's finger.
    reload<bool>(
        kMenuSelect, {m_env->order.value().uuid}, Apply::Keyed,
        [held = rows](QSqlQuery &query) {
            QList<MenuRow> fresh = recordsKeepingHeld(query, held, [](const MenuRow &row) { return row.id; });
            // Asked for by a change that touched no dish shown (a keg elsewhere, another order).
            if (fresh == held)
                return Loaded<bool>{{}, false, true};
            return Loaded<bool>{std::move(fresh), false};
        },
        [this, asked = m_wholeAsked](bool) { m_wholeDone = asked; });
}

void MenuViewModel::reloadCounts()
{
    // The rows held stay the rows until this is applied: only one reload is in flight. A row whose
    // count did not move is shared as it was, so the keyed apply tells the views of the others alone.
    reload<bool>(
        kCounts, {m_env->order.value().uuid}, Apply::Keyed,
        [held = rows](QSqlQuery &query) {
            QHash<int, int> lines;
            while (query.next())
                lines.insert(query.value(0).toInt(), query.value(1).toInt());
            // Lines of another order (or of no dish here) leave every count as it was: nothing to tell.
            QList<MenuRow> fresh;
            for (qsizetype i = 0; i < held.size(); ++i) {
                const MenuRow &row = held.at(i);
                const int count = row.is_bulk ? 0 : lines.value(row.id, 0);
                if (row.count == count)
                    continue;
                if (fresh.isEmpty())
                    fresh = held;
                fresh[i].count = count;
            }
            if (fresh.isEmpty())
                return Loaded<bool>{{}, false, true};
            return Loaded<bool>{std::move(fresh), false};
        },
        [](bool) {});
}
