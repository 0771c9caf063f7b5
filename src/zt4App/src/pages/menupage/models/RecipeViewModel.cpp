#include "RecipeViewModel.h"

#include "ViewModelFailure.h"

#include "db/AsyncSQLQuery.h"

namespace {

const QString kRecipeSelect = QStringLiteral(
    "SELECT r.*, m.price AS menu_price "
    "FROM recipe r JOIN menu m ON m.nomenclature_id = r.nomenclature_id AND m.id = ? "
    "WHERE r.deleted_at IS NULL AND r.is_active = 1 "
    "AND r.nomenclature_id = (SELECT nomenclature_id FROM menu WHERE id = ?) "
    "ORDER BY r.created_at, r.id");

} // namespace

RecipeViewModel::RecipeViewModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RecipeViewModel::rowCount(const QModelIndex &) const
{
    return static_cast<int>(m_rows.size());
}

QVariant RecipeViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const RecipeRow &row = m_rows.at(index.row());
    switch (role) {
    case RecipeIdRole:
        return row.id;
    case RecipeUuidRole:
        return row.uuid;
    case NameRole:
        return row.name;
    case RecipePriceRole:
        return row.recipe_price;
    case MenuPriceRole:
        return row.menu_price;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecipeViewModel::roleNames() const
{
    return {{RecipeIdRole, "recipeId"},
            {RecipeUuidRole, "recipeUuid"},
            {NameRole, "name"},
            {RecipePriceRole, "recipePrice"},
            {MenuPriceRole, "menuPrice"}};
}

RecipeRow RecipeViewModel::at(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : RecipeRow();
}

VoidFuture RecipeViewModel::update(int id)
{
    const quint64 request = ++m_requested;
    const QFuture<QList<RecipeRow>> rows = AsyncSQLQuery::select<RecipeRow>(kRecipeSelect, {id, id});
    return ViewModelFailure::logged(
        AsyncSQLQuery::applyOnGuiThread(
            this, rows, [request](RecipeViewModel *model, const QList<RecipeRow> &loaded) { model->apply(request, loaded); }),
        ZT_FILE, "update", __LINE__);
}

QFuture<QList<RecipeRow>> RecipeViewModel::load(int id)
{
    return AsyncSQLQuery::select<RecipeRow>(kRecipeSelect, {id, id});
}

void RecipeViewModel::show(const QList<RecipeRow> &rows)
{
    apply(++m_requested, rows);
}

QModelIndex RecipeViewModel::indexOf(int id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return index(i, 0);
    }
    return {};
}

void RecipeViewModel::apply(quint64 request, const QList<RecipeRow> &rows)
{
    // Only the newest request's answer shows: an overtaken load is another dish's recipes.
    if (request != m_requested)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}
