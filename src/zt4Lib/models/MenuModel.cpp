#include "MenuModel.h"

#include "db/SqlTransaction.h"
#include "repositories/EntityRepo.h"

MenuModel::MenuModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant MenuModel::roleData(const Menu &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case LegalEntityIdRole:
        return record.legal_entity_id;
    case CategoryIdRole:
        return record.category_id;
    case TableNameRole:
        return record.tableName();
    case VatRole:
        return record.vat;
    case TaxationRole:
        return record.taxation;
    case PriceRole:
        return record.price;
    case IsBulkRole:
        return record.is_bulk;
    case IsActiveRole:
        return record.is_active;
    case DepartmentIdRole:
        return record.department_id;
    case SortPositionRole:
        return record.sort_position;
    case ImageRole:
        return record.image;
    case IconRole:
        return record.icon;
    case IconColorRole:
        return record.icon_color;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    case DeletedAtRole:
        return record.deleted_at;
    case MeasurementRole:
        return record.measurement;
    case DescriptionRole:
        return record.description;
    case CompoundRole:
        return record.compound;
    case AllergensRole:
        return record.allergens;
    case CarbohydrateRole:
        return record.carbohydrate;
    case FatRole:
        return record.fat;
    case ProteinRole:
        return record.protein;
    case KilocaloriesRole:
        return record.kilocalories;
    case KktPaymentObjectIdRole:
        return record.kkt_payment_object_id;
    case NomenclatureIdRole:
        return record.nomenclature_id;
    case IsFavoriteRole:
        return record.is_favorite;
    case FavoriteByRole:
        return record.favorite_by;
    case FavoriteAtRole:
        return record.favorite_at;
    default:
        return {};
    }
}

Menu MenuModel::at(int row) const
{
    return recordAt(row);
}

Menu MenuModel::byId(int id) const
{
    ZT_SCOPE("MenuModel::byId");
    return recordByKey(id);
}

void MenuModel::repairIndex(QHash<int, int> &index, int id)
{
    const auto found = index.constFind(id);
    if (found == index.cend())
        return;
    const int removed = *found;
    for (auto it = index.begin(); it != index.end(); ++it) {
        if (it.value() > removed)
            --it.value();
    }
    index.remove(id);
}

void MenuModel::updateIndexId(int id)
{
    ZT_SCOPE("MenuModel::updateIndexId");
    Rows rows = *snapshot();
    repairIndex(rows.index, id);
    swapRows(std::move(rows));
}

void MenuModel::clearModel()
{
    Rows rows = *snapshot();
    rows.list.clear();
    swapRows(std::move(rows));
}

void MenuModel::insertToModel(Menu *menu)
{
    Rows rows = *snapshot();
    rows.list.append(*menu);
    swapRows(std::move(rows));
}

VoidFuture MenuModel::insert(Menu *menu)
{
    ZT_SCOPE("MenuModel::insert");
    const Menu copy = *menu;
    const auto apply = [copy](MenuModel *model, bool) { model->applyInsert(copy); };
    VoidFuture done;
    if (SqlTransaction::isOpen()) {
        // The list and its views follow once the row is committed: a screen
        // that reloads on the reset reads the stored row, and a rollback
        // shows nothing.
        done = EntityRepo::insert(static_cast<const SyncEntityV2 *>(&copy)).then([this, apply] {
            SqlTransaction::afterCommit(
                [this, apply] { AsyncSQLQuery::applyOnGuiThread(this, QtFuture::makeReadyFuture(true), apply); });
        });
    } else {
        const QFuture<bool> written =
            EntityRepo::insert(static_cast<const SyncEntityV2 *>(&copy)).then([] { return true; });
        done = AsyncSQLQuery::applyOnGuiThread(this, written, apply);
    }
    return done.onFailed([](const AppException &exception) {
        AsyncSQLQuery::logFailure(exception, ZT_FILE, "MenuModel::insert", __LINE__);
        exception.raise();
    });
}

void MenuModel::applyInsert(const Menu &menu)
{
    beginResetModel();
    Rows rows = *snapshot();
    int row = -1;
    for (int i = 0; i < rows.list.size(); ++i) {
        if (rows.list.at(i).id == menu.id) {
            row = i;
            break;
        }
    }
    if (row >= 0 && menu.deleted_at != 0) {
        repairIndex(rows.index, menu.id);
        rows.list.removeAt(row);
    } else if (row >= 0) {
        rows.list[row] = menu;
    } else {
        // Listed until the next reload, whatever its active and deleted marks.
        rows.index.insert(menu.id, int(rows.list.size()));
        rows.list.append(menu);
    }
    swapRows(std::move(rows));
    endResetModel();
}

QString MenuModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM menu WHERE is_active = 1 AND deleted_at IS NULL ORDER BY sort_position ASC");
}

// Receipt items without a dish name no menu row and must not keep every
// deleted dish alive, so NULLs are left out of the set.
QString MenuModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM menu WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT menu_id FROM receipt_item WHERE menu_id IS NOT NULL)");
}
