#pragma once

#include "ReferenceListModel.h"

#include "records/RecipeChangeTo.h"

// Every priced option of the modifiers, soft-deleted ones included, lowest id
// first, with an index by id for the recalculation.
class RecipeChangeToModel : public ReferenceListModel<RecipeChangeTo>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        PriceRole,
        RecipeChangeUuidRole,
        NomenclatureIdRole,
        NomenclatureRecipeIdRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit RecipeChangeToModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    RecipeChangeTo at(int row) const;
    // The first row with the id, scanning from row 0; -1 when none.
    int indexOf(const int &id) const;
    // The option the id index names (the later of two rows with one id).
    RecipeChangeTo byId(int id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const RecipeChangeTo &record, int role) const override;
    bool keepsIndex() const override { return true; }
    int keyOf(const RecipeChangeTo &record) const override { return record.id; }
};
