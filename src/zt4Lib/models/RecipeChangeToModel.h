#pragma once

#include "ReferenceListModel.h"

#include "records/RecipeChangeTo.h"

// Every priced option of the modifiers, soft-deleted ones included, lowest id first.
class RecipeChangeToModel : public ReferenceListModel<RecipeChangeTo>
{
    Q_OBJECT
public:
    explicit RecipeChangeToModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    RecipeChangeTo at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const RecipeChangeTo &record, int role) const override;
};
