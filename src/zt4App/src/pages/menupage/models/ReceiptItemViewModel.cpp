#include "ReceiptItemViewModel.h"

#include "env/AppEnv.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/StatusWords.h"

#include <QJsonValue>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The lines of one order. Items fold by menu item and recipe unless they are
// individual (weighed, modified, marked, or of special goods: a specification
// other than "simple", empty or NULL). The nomenclature and recipe
// are read by scalar subqueries, so that two rows of one id never double a
// line's sums; a live row of the id is taken before a deleted one, found
// without a sort, which per line cost more than the rest of the statement.
// The kitchen cooks a weighed item as one piece, so its counts are of items
// (0 or 1), not of its weight. The live modifier lines are gathered once per
// statement, not once per line, and so are the order's quantities per dish.
// Lines of one second stand in the order they were stored, as they were shown
// while being stored: read, a line does not move.
const QString kSelectLines = QStringLiteral(
    "SELECT x.*, SUM(x.quantity) AS group_quantity, SUM(x.total) AS total_price, GROUP_CONCAT(x.uuid) AS item_uuids, "
    "SUM(x.discount_receipt) AS group_discount_receipt, SUM(x.discount_base_sum) AS group_discount_base_sum, "
    "SUM(CASE WHEN x.status = ? THEN CASE WHEN x.is_bulk THEN 1 ELSE x.quantity END ELSE 0 END) AS count_ready_items, "
    "SUM(CASE WHEN x.status = ? THEN CASE WHEN x.is_bulk THEN 1 ELSE x.quantity END ELSE 0 END) "
    "AS count_preparing_items, "
    "SUM(CASE WHEN x.status = ? THEN CASE WHEN x.is_bulk THEN 1 ELSE x.quantity END ELSE 0 END) AS count_pending_items "
    "FROM (SELECT ri.*, ri.rowid AS stored_at, o.uuid AS order_uuid, m.name, m.image, m.icon, m.icon_color, m.is_bulk, m.measurement, "
    "m.description, m.allergens, m.fat, m.compound, m.protein, m.carbohydrate, m.kilocalories, "
    "m.legal_entity_id, m.is_free_price, m.min_price, m.is_stopped, kpo.system_code AS kpo_system_code, "
    "(SELECT n.sale_specification FROM nomenclature n WHERE n.id = m.nomenclature_id "
    "AND (n.deleted_at IS NULL OR NOT EXISTS (SELECT 1 FROM nomenclature l WHERE l.id = n.id "
    "AND l.deleted_at IS NULL)) LIMIT 1) AS sale_specification, "
    "(SELECT rc.name FROM recipe rc WHERE rc.id = ri.recipe_id "
    "AND (rc.deleted_at IS NULL OR NOT EXISTS (SELECT 1 FROM recipe l WHERE l.id = rc.id "
    "AND l.deleted_at IS NULL)) LIMIT 1) AS recipe_name, "
    "by_menu.quantity AS total_by_menu_id, "
    "ri.uuid IN (SELECT rirc.receipt_item_uuid FROM receipt_item_recipe_change rirc "
    "WHERE rirc.deleted_at IS NULL) AS is_have_mod "
    "FROM receipt_item ri "
    "LEFT JOIN receipt r ON ri.receipt_uuid = r.uuid "
    "LEFT JOIN `order` o ON r.order_uuid = o.uuid "
    "LEFT JOIN menu m ON ri.menu_id = m.id "
    "LEFT JOIN kkt_payment_object kpo ON m.kkt_payment_object_id = kpo.id "
    "LEFT JOIN (SELECT ri3.menu_id AS menu_id, SUM(ri3.quantity) AS quantity FROM receipt_item ri3 "
    "JOIN receipt r3 ON ri3.receipt_uuid = r3.uuid WHERE r3.order_uuid = ? AND ri3.deleted_at IS NULL "
    "GROUP BY ri3.menu_id) by_menu ON by_menu.menu_id = ri.menu_id "
    "WHERE o.uuid = ? AND ri.deleted_at IS NULL AND r.type <> ?) x "
    "GROUP BY CASE WHEN x.is_bulk OR x.is_recipe_change OR CAST(x.kpo_system_code AS INTEGER) IN (31, 33) "
    "OR NOT ")
    + Nomenclature::simpleSaleSpecificationSql(QStringLiteral("x.sale_specification"))
    + QStringLiteral(" THEN x.uuid ELSE x.menu_id END, x.recipe_id ORDER BY x.created_at ASC, MIN(x.stored_at) ASC");

} // namespace

ReceiptItemViewModel::ReceiptItemViewModel(const AppEnv *env)
    : m_env(env)
{
    connect(&m_env->receiptItemModel, &ReceiptItemModel::modelReset, this, &ReceiptItemViewModel::update);
    connect(&m_env->order, &PrivateEnvVariable::changed, this, &ReceiptItemViewModel::followCurrentOrder);
    connect(&m_env->pendingLines, &PendingLines::changed, this, [this](const QString &orderUuid) {
        if (orderUuid == m_readOrderUuid)
            showPending();
    });
}

ReceiptItemViewModel::~ReceiptItemViewModel() = default;

QVariant ReceiptItemViewModel::roleValue(const ReceiptItemRow &row, int role)
{
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case MenuIdRole:
        return row.menu_id;
    case ReceiptUuidRole:
        return row.receipt_uuid;
    case RecipeIdRole:
        return row.recipe_id;
    case RecipePriceRole:
        return row.recipe_price;
    case MenuPriceRole:
        return row.menu_price;
    case MinimumPriceRole:
        return row.min_price;
    case PriceRole:
        return row.price;
    case QuantityRole:
        return row.group_quantity;
    case TotalRole:
        return row.total_price;
    case TotalItemsRole:
        return row.price * row.quantity;
    case DiscountReceiptRole:
        return row.group_discount_receipt;
    case DiscountRole:
        return row.discount_amount;
    case DiscountBaseSumRole:
        return row.discount_base_sum;
    case DiscountBasePercentRole:
        return row.discount_base_percent;
    case TotalDiscountReceiptRole:
        return row.id;
    case CommentRole:
        return row.comment;
    case MarkcodeRole:
        return row.markcode;
    case RrStatusRole:
        return row.rr_status;
    case RrDescriptionRole:
        return row.rr_description;
    case LmchzStatusRole:
        return row.lmchz_status;
    case LmchzDescriptionRole:
        return row.lmchz_description;
    case OismStatusRole:
        return row.oism_status;
    case OismDescriptionRole:
        return row.oism_description;
    case InWorkRole:
        return row.in_work;
    case CreatedAtRole:
        return row.created_at;
    case UpdatedAtRole:
        return row.updated_at;
    case DeletedAtRole:
        return row.deleted_at;
    case CountReadyItemsRole:
        return row.count_ready_items;
    case CountPreparingItemsRole:
        return row.count_preparing_items;
    case CountPendingItemsRole:
        return row.count_pending_items;
    case IsFreePriceRole:
        return row.is_free_price;
    case NameRole:
        return row.name;
    case ImageRole:
        return row.image;
    case IconNameRole:
        return row.icon;
    case IconColorRole:
        return row.icon_color;
    case IsBulkRole:
        return row.is_bulk;
    case MeasurementRole:
        return row.measurement;
    case DescriptionRole:
        return row.description;
    case AllergensRole:
        return row.allergens;
    case FatRole:
        return row.fat;
    case CompositionRole:
        return row.compound;
    case ProteinRole:
        return row.protein;
    case CarbohydrateRole:
        return row.carbohydrate;
    case KilocaloriesRole:
        return row.kilocalories;
    case LegalEntityIdRole:
        return row.legal_entity_id;
    case CountRole:
        return row.group_quantity;
    case TotalByMenuIdRole:
        return row.total_by_menu_id;
    case OrderUuidRole:
        return row.order_uuid;
    case IsModRole:
        return row.is_recipe_change;
    case IsHaveModRole:
        return row.is_have_mod;
    case RecipeNameRole:
        return row.recipe_name;
    case SaleSpecificationRole:
        return row.sale_specification;
    case IsIndividualItemRole:
        return row.isIndividualItem();
    case IsMarkRole:
        return row.isMark;
    case IsKegRole:
        return row.isKeg;
    case IsStrongAlcoholRole:
        return row.isStrongAlcohol;
    case IsLightAlcoholRole:
        return row.isLightAlcohol;
    case EgaisStatusRole:
        return row.egais_status;
    case EgaisDescriptionRole:
        return row.egais_description;
    case StatusRole:
        return row.status;
    case IsHorecaRole:
        return row.isHoreca;
    case IsStoppedRole:
        return row.is_stopped;
    case StoringRole:
        return row.storing;
    default:
        return {};
    }
}

QVariant ReceiptItemViewModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return {};
    return roleValue(rows.at(row), role);
}

QHash<int, QByteArray> ReceiptItemViewModel::roleNames() const
{
    return {
        {IdRole, QByteArrayLiteral("idRole")},
        {UuidRole, QByteArrayLiteral("uuid")},
        {MenuIdRole, QByteArrayLiteral("menuId")},
        {ReceiptUuidRole, QByteArrayLiteral("receiptUuidRole")},
        {RecipeIdRole, QByteArrayLiteral("recipeId")},
        {RecipePriceRole, QByteArrayLiteral("recipePrice")},
        {MenuPriceRole, QByteArrayLiteral("menuPrice")},
        {MinimumPriceRole, QByteArrayLiteral("minimumPrice")},
        {PriceRole, QByteArrayLiteral("price")},
        {QuantityRole, QByteArrayLiteral("quantity")},
        {TotalRole, QByteArrayLiteral("total")},
        {TotalItemsRole, QByteArrayLiteral("totalItems")},
        {DiscountReceiptRole, QByteArrayLiteral("discountReceipt")},
        {DiscountRole, QByteArrayLiteral("discount")},
        {DiscountBaseSumRole, QByteArrayLiteral("discountBaseSum")},
        {DiscountBasePercentRole, QByteArrayLiteral("discountBasePercent")},
        {TotalDiscountReceiptRole, QByteArrayLiteral("totalDiscountReceipt")},
        {CommentRole, QByteArrayLiteral("comment")},
        {MarkcodeRole, QByteArrayLiteral("markcode")},
        {RrStatusRole, QByteArrayLiteral("rrStatus")},
        {RrDescriptionRole, QByteArrayLiteral("rrDescription")},
        {LmchzStatusRole, QByteArrayLiteral("lmchzStatus")},
        {LmchzDescriptionRole, QByteArrayLiteral("lmchzDescription")},
        {OismStatusRole, QByteArrayLiteral("oismStatus")},
        {OismDescriptionRole, QByteArrayLiteral("oismDescription")},
        {InWorkRole, QByteArrayLiteral("inWork")},
        {CountReadyItemsRole, QByteArrayLiteral("countReadyItems")},
        {CountPreparingItemsRole, QByteArrayLiteral("countPreparingItems")},
        {CountPendingItemsRole, QByteArrayLiteral("countPendingItems")},
        {IsFreePriceRole, QByteArrayLiteral("isFreePrice")},
        {NameRole, QByteArrayLiteral("name")},
        {ImageRole, QByteArrayLiteral("image")},
        {IconNameRole, QByteArrayLiteral("iconName")},
        {IconColorRole, QByteArrayLiteral("iconColor")},
        {IsBulkRole, QByteArrayLiteral("isBulk")},
        {MeasurementRole, QByteArrayLiteral("measurement")},
        {DescriptionRole, QByteArrayLiteral("description")},
        {AllergensRole, QByteArrayLiteral("allergens")},
        {FatRole, QByteArrayLiteral("fat")},
        {CompositionRole, QByteArrayLiteral("composition")},
        {ProteinRole, QByteArrayLiteral("protein")},
        {CarbohydrateRole, QByteArrayLiteral("carbohydrate")},
        {KilocaloriesRole, QByteArrayLiteral("kilocalories")},
        {LegalEntityIdRole, QByteArrayLiteral("legalEntityId")},
        {CountRole, QByteArrayLiteral("count")},
        {IsModRole, QByteArrayLiteral("isMod")},
        {IsHaveModRole, QByteArrayLiteral("isHaveMod")},
        {RecipeNameRole, QByteArrayLiteral("recipeName")},
        {SaleSpecificationRole, QByteArrayLiteral("saleSpecification")},
        {IsIndividualItemRole, QByteArrayLiteral("isIndividualItem")},
        {IsMarkRole, QByteArrayLiteral("isMark")},
        {IsKegRole, QByteArrayLiteral("isKeg")},
        {IsStrongAlcoholRole, QByteArrayLiteral("isStrongAlcohol")},
        {IsLightAlcoholRole, QByteArrayLiteral("isLightAlcohol")},
        {EgaisStatusRole, QByteArrayLiteral("egaisStatus")},
        {EgaisDescriptionRole, QByteArrayLiteral("egaisDescription")},
        {StatusRole, QByteArrayLiteral("status")},
        {IsHorecaRole, QByteArrayLiteral("isHoreca")},
        {IsStoppedRole, QByteArrayLiteral("isStopped")},
        {StoringRole, QByteArrayLiteral("storing")},
    };
}

QJsonObject ReceiptItemViewModel::toJson(QString uuid)
{
    // The roles the item dialog reads, in the order it lists them.
    static constexpr int kExported[] = {
        NameRole, MenuIdRole, UuidRole, LegalEntityIdRole, MenuPriceRole, PriceRole, MinimumPriceRole, QuantityRole,
        TotalItemsRole, TotalRole, DiscountReceiptRole, DiscountRole, DiscountBaseSumRole, DiscountBasePercentRole,
        CommentRole, ImageRole, IconNameRole, IconColorRole, IsFreePriceRole, IsBulkRole, InWorkRole,
        MeasurementRole, MarkcodeRole, RrStatusRole, RrDescriptionRole, LmchzStatusRole, LmchzDescriptionRole,
        OismStatusRole, OismDescriptionRole, ReceiptUuidRole, DescriptionRole, AllergensRole, FatRole,
        CompositionRole, ProteinRole, CarbohydrateRole, KilocaloriesRole, CountRole, IsModRole, IsHaveModRole,
        RecipeNameRole, RecipePriceRole, RecipeIdRole, CountReadyItemsRole, CountPreparingItemsRole, IsMarkRole,
        IsKegRole, IsStrongAlcoholRole, IsLightAlcoholRole, EgaisStatusRole, EgaisDescriptionRole, IsHorecaRole,
    };
    for (const ReceiptItemRow &row : std::as_const(rows)) {
        if (row.uuid != uuid)
            continue;
        const QHash<int, QByteArray> names = roleNames();
        QJsonObject line;
        for (int role : kExported)
            line.insert(QString::fromLatin1(names.value(role)), QJsonValue::fromVariant(roleValue(row, role)));
        return line;
    }
    return {};
}

void ReceiptItemViewModel::filterByOrderUuid(const QString &uuid)
{
    if (uuid == m_orderUuid)
        return;
    m_orderUuid = uuid;
    update();
}

void ReceiptItemViewModel::setShownBy(const QObject *page, bool shown)
{
    if (shown)
        m_shownBy.insert(page);
    else
        m_shownBy.remove(page);
    setEnabled(!m_shownBy.isEmpty());
}

void ReceiptItemViewModel::followCurrentOrder()
{
    // A new comment or table of the same order leaves the lines alone.
    filterByOrderUuid(m_env->order.value().uuid);
}

void ReceiptItemViewModel::templateUpdate()
{
    if (m_orderUuid.isEmpty())
        return;
    const QVariantList values{ReceiptItemStatus::READY_STATUS, ReceiptItemStatus::PREPARING_STATUS,
                              ReceiptItemStatus::PENDING_STATUS, m_orderUuid, m_orderUuid, Receipt::TYPE_RETURN};
    // A line stored before this read starts is in its rows; one stored later may be or not.
    m_startSequence = m_env->pendingLines.sequence();
    m_startOrderUuid = m_orderUuid;
    // The rows travel with the order they were read for: a reload that
    // finishes after a switch to another order is followed at once by one for
    // the new order, and only that one announces its lines.
    reload<QString>(
        kSelectLines, values, Apply::Keyed,
        [orderUuid = m_orderUuid](QSqlQuery &query) {
            return Loaded<QString>{AsyncSQLQuery::records<ReceiptItemRow>(query), orderUuid};
        },
        [this](QString orderUuid) { m_shownOrderUuid = std::move(orderUuid); });
}

void ReceiptItemViewModel::rowsApplied()
{
    if (m_shownOrderUuid == m_orderUuid)
        Q_EMIT updateInfo();
}

QString ReceiptItemViewModel::rowKey(const ReceiptItemRow &row) const
{
    if (row.isIndividualItem())
        return row.order_uuid + QLatin1Char('/') + row.uuid;
    return row.order_uuid + QStringLiteral("/%1/%2").arg(row.menu_id).arg(row.recipe_id);
}

QList<ReceiptItemRow> ReceiptItemViewModel::shownRows(QList<ReceiptItemRow> fresh)
{
    m_readRows = fresh;
    m_readSequence = m_startSequence;
    m_readOrderUuid = m_startOrderUuid;
    return withPending(std::move(fresh));
}

QList<ReceiptItemRow> ReceiptItemViewModel::withPending(QList<ReceiptItemRow> shown) const
{
    const QList<PendingLines::Line> lines = m_env->pendingLines.of(m_readOrderUuid);
    for (const PendingLines::Line &line : lines) {
        if (line.storedAt != 0 && line.storedAt <= m_readSequence)
            continue;
        const bool read = std::any_of(shown.cbegin(), shown.cend(), [&](const ReceiptItemRow &row) {
            return row.item_uuids.contains(line.uuid);
        });
        if (read)
            continue;
        const bool storing = line.storedAt == 0;
        for (ReceiptItemRow &row : shown) {
            if (row.menu_id == line.menuId)
                row.total_by_menu_id += line.quantity;
        }
        auto folded = shown.end();
        if (!line.individual) {
            folded = std::find_if(shown.begin(), shown.end(), [&](const ReceiptItemRow &row) {
                return row.menu_id == line.menuId && row.recipe_id == line.recipeId && !row.isIndividualItem();
            });
        }
        if (folded != shown.end()) {
            folded->group_quantity += line.quantity;
            folded->total_price += line.total;
            folded->count_pending_items += int(line.quantity);
            folded->storing = folded->storing || storing;
            continue;
        }
        ReceiptItemRow row;
        row.uuid = line.uuid;
        row.order_uuid = line.orderUuid;
        row.menu_id = line.menuId;
        row.recipe_id = line.recipeId;
        row.menu_price = line.menuPrice;
        row.price = line.price;
        row.quantity = line.quantity;
        row.group_quantity = line.quantity;
        row.total_price = line.total;
        row.total_by_menu_id = line.quantity;
        row.name = line.name;
        row.image = line.image;
        row.icon = line.icon;
        row.icon_color = line.iconColor;
        row.is_bulk = line.isBulk;
        row.measurement = line.measurement;
        row.legal_entity_id = line.legalEntityId;
        row.created_at = line.createdAt;
        row.updated_at = line.createdAt;
        row.status = ReceiptItemStatus::PENDING_STATUS;
        row.count_pending_items = line.isBulk ? 1 : int(line.quantity);
        row.item_uuids = {line.uuid};
        row.storing = storing;
        shown.append(row);
    }
    return shown;
}

void ReceiptItemViewModel::showPending()
{
    QList<ReceiptItemRow> shown = withPending(m_readRows);
    const int before = int(rows.size());
    const int after = int(shown.size());
    // The lines shown before their commit come last, as the order's newest: the rows above keep their places.
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        rows = std::move(shown);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        rows = std::move(shown);
        endRemoveRows();
    } else {
        rows = std::move(shown);
    }
    const int kept = std::min(before, after);
    if (kept > 0)
        Q_EMIT dataChanged(index(0), index(kept - 1), {});
    if (m_readOrderUuid == m_orderUuid)
        Q_EMIT updateInfo();
}
