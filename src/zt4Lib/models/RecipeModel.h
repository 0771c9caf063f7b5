#pragma once

#include "ReferenceListModel.h"

#include "records/Recipe.h"

// Every recipe of the nomenclature, soft-deleted ones included, lowest id first.
class RecipeModel : public ReferenceListModel<Recipe>
{
    Q_OBJECT
public:
    explicit RecipeModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    Recipe at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Recipe &record, int role) const override;
};
