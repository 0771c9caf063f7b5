#pragma once

#include "ReferenceListModel.h"

#include "records/RecipeChange.h"

// Every modifier of the recipes, soft-deleted ones included, lowest id first,
// with indexes by id and by uuid: the recalculation looks a modifier up for
// every modifier line of every item.
class RecipeChangeModel : public ReferenceListModel<RecipeChange>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        PriceRole,
        NameRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit RecipeChangeModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    RecipeChange at(int row) const;
    // The first row with the id, scanning from row 0; -1 when none.
    int indexOf(const int &id) const;
    // The modifier the id index names (the later of two rows with one id).
    RecipeChange byId(int id) const;
    // The modifier the uuid index names (the later of two rows with one uuid).
    RecipeChange byUuid(const QString &uuid) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const RecipeChange &record, int role) const override;
    bool keepsIndex() const override { return true; }
    int keyOf(const RecipeChange &record) const override { return record.id; }
    bool keepsUuidIndex() const override { return true; }
    QString uuidOf(const RecipeChange &record) const override { return record.uuid; }
};
