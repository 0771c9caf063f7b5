#pragma once

#include "ReferenceListModel.h"

#include "records/RecipeChange.h"

// Every modifier of the recipes, soft-deleted ones included, lowest id first.
class RecipeChangeModel : public ReferenceListModel<RecipeChange>
{
    Q_OBJECT
public:
    explicit RecipeChangeModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    RecipeChange at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const RecipeChange &record, int role) const override;
};
