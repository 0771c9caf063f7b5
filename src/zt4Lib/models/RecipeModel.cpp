#include "RecipeModel.h"

RecipeModel::RecipeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant RecipeModel::roleData(const Recipe &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

Recipe RecipeModel::at(int row) const
{
    return recordAt(row);
}

QString RecipeModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe ORDER BY id ASC");
}

// The retention service does not purge recipes.
QString RecipeModel::purgeStatement() const
{
    return QString();
}
