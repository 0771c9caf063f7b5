#include "RecipeChangeModel.h"

RecipeChangeModel::RecipeChangeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant RecipeChangeModel::roleData(const RecipeChange &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

RecipeChange RecipeChangeModel::at(int row) const
{
    return recordAt(row);
}

QString RecipeChangeModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe_change ORDER BY id ASC");
}

// The retention service does not purge modifiers.
QString RecipeChangeModel::purgeStatement() const
{
    return QString();
}
