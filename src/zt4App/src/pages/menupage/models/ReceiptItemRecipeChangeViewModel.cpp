#include "ReceiptItemRecipeChangeViewModel.h"

#include "models/ReceiptItemRecipeChangeModel.h"

#include <QPromise>

ReceiptItemRecipeChangeViewModel::ReceiptItemRecipeChangeViewModel(ReceiptItemRecipeChangeModel *, QObject *parent)
    : QAbstractListModel(parent)
{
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
    QPromise<void> done;
    done.start();
    done.finish();
    return done.future();
}

QModelIndex ReceiptItemRecipeChangeViewModel::indexOf(int id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return index(i, 0);
    }
    return {};
}
