#include "RecipeChangeToModel.h"

RecipeChangeToModel::RecipeChangeToModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant RecipeChangeToModel::roleData(const RecipeChangeTo &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

RecipeChangeTo RecipeChangeToModel::at(int row) const
{
    return recordAt(row);
}

QString RecipeChangeToModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe_change_to ORDER BY id ASC");
}

// The retention service does not purge modifier options.
QString RecipeChangeToModel::purgeStatement() const
{
    return QString();
}
