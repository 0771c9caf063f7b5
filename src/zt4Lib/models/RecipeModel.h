#pragma once

#include "ReferenceListModel.h"

#include "records/Recipe.h"

// Every recipe of the nomenclature, soft-deleted ones included, lowest id first.
class RecipeModel : public ReferenceListModel<Recipe>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        NomenclatureIdRole,
        IsDefaultRole,
        NameRole,
        PriceRole,
        QuantityRole,
        ActiveFromRole,
        ActiveToRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        QuantityInRole,
        MinQuantityInRole,
        StepQuantityInRole,
        ProcessDescriptionRole,
    };

    explicit RecipeModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Recipe at(int row) const;
    // The first recipe with the id; a default one when none.
    Recipe byId(int id) const;
    // The row of the first recipe with the id; -1 when none.
    int indexOf(const int &id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Recipe &record, int role) const override;
};
