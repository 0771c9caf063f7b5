#include "ReceiptItemRecipeChangeViewModel.h"

#include "models/ReceiptItemRecipeChangeModel.h"

#include <QPromise>

namespace {

// One row per live modifier line of the receipt line: a removed ingredient by
// its own stock item and recipe, any other modifier by its chosen option's.
const QString kReceiptItemRecipeChangeSelect = QStringLiteral(
    "SELECT rirc.id, rirc.price, rirc.quantity, rirc.uuid, rirc.is_removed,"
    " CASE WHEN rirc.is_removed = 1"
    "  THEN CASE WHEN r_removed.name IS NULL THEN n_removed.name"
    "   ELSE n_removed.name || ' (' || r_removed.name || ')' END"
    "  ELSE CASE WHEN r.name IS NULL THEN n.name ELSE n.name || ' (' || r.name || ')' END"
    " END AS name "
    "FROM receipt_item_recipe_change rirc"
    " LEFT JOIN recipe_change_to rct ON rct.id = rirc.recipe_change_to_id"
    " LEFT JOIN nomenclature n ON n.id = rct.nomenclature_id"
    " LEFT JOIN recipe r ON r.id = rct.nomenclature_recipe_id AND r.is_active = 1"
    " LEFT JOIN nomenclature n_removed ON rirc.is_removed = 1 AND n_removed.uuid = rirc.removed_nomenclature_uuid"
    " LEFT JOIN recipe r_removed ON rirc.is_removed = 1 AND r_removed.uuid = rirc.removed_nomenclature_recipe_uuid "
    "WHERE rirc.receipt_item_uuid = ? AND rirc.deleted_at IS NULL "
    "GROUP BY rirc.uuid "
    "ORDER BY MIN(rirc.created_at), MIN(rirc.id)");

} // namespace

ReceiptItemRecipeChangeViewModel::ReceiptItemRecipeChangeViewModel(const ReceiptItemRecipeChangeModel *store,
                                                                   QObject *parent)
    : QAbstractListModel(parent)
{
    // The store may signal from a pool thread; the list reloads on its own.
    connect(store, &ReceiptItemRecipeChangeModel::modelReset, this, [this] { update(); });
}

int ReceiptItemRecipeChangeViewModel::rowCount(const QModelIndex &) const
{
    return static_cast<int>(m_rows.size());
}

QVariant ReceiptItemRecipeChangeViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const ReceiptItemRecipeChangeRow &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case RecipeNameRole:
        return row.name;
    case RecipePriceRole:
        return row.price;
    case QuantityRole:
        return row.quantity;
    case IsRemovedRole:
        return row.is_removed;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReceiptItemRecipeChangeViewModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {UuidRole, "uuidRole"},
            {RecipeNameRole, "recipeNameRole"},
            {RecipePriceRole, "recipePriceRole"},
            {QuantityRole, "quantityRole"},
            {IsRemovedRole, "isRemovedRole"}};
}

ReceiptItemRecipeChangeRow ReceiptItemRecipeChangeViewModel::at(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : ReceiptItemRecipeChangeRow();
}

void ReceiptItemRecipeChangeViewModel::filterByUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return;
    m_itemUuid = uuid;
    update();
}

VoidFuture ReceiptItemRecipeChangeViewModel::update()
{
    if (m_itemUuid.isEmpty()) {
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    return m_loads.load<ReceiptItemRecipeChangeRow>(
        this, kReceiptItemRecipeChangeSelect, {m_itemUuid}, lock,
        [](ReceiptItemRecipeChangeViewModel *model, const QList<ReceiptItemRecipeChangeRow> &rows) {
            model->beginResetModel();
            model->m_rows = rows;
            model->endResetModel();
        });
}

QModelIndex ReceiptItemRecipeChangeViewModel::indexOf(int id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return index(i, 0);
    }
    return {};
}
