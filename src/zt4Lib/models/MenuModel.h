#pragma once

#include "ReferenceListModel.h"

#include "records/Menu.h"

// The dishes on sale: active, live menu rows in sort_position order, with an
// index from id to row. The recalculation of every receipt item reads its
// dish through byId on a pool thread. The roles are reachable by number
// only: the model publishes no role names.
class MenuModel : public ReferenceListModel<Menu>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        LegalEntityIdRole,
        CategoryIdRole,
        TableNameRole,
        VatRole,
        TaxationRole,
        PriceRole,
        IsBulkRole,
        IsActiveRole,
        DepartmentIdRole = IsActiveRole + 2,
        SortPositionRole,
        ImageRole,
        IconRole,
        IconColorRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        MeasurementRole,
        DescriptionRole,
        CompoundRole,
        AllergensRole,
        CarbohydrateRole,
        FatRole,
        ProteinRole,
        KilocaloriesRole,
        KktPaymentObjectIdRole,
        NomenclatureIdRole,
        IsFavoriteRole,
        FavoriteByRole,
        FavoriteAtRole,
    };

    explicit MenuModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    Menu at(int row) const;
    // The dish the index gives for the id, or a default one.
    Menu byId(int id) const;

    // Drops the id from the index and moves every later row's entry up by
    // one, before that row leaves the list. GUI thread only.
    void updateIndexId(int id);
    // Empty the list / append a copy, leaving the index and the views alone;
    // a caller wraps them in a model reset. GUI thread only.
    void clearModel();
    void insertToModel(Menu *menu);

public Q_SLOTS:
    // Writes one changed dish and then brings the list in step with it on
    // the GUI thread: a deleted dish leaves the list, a listed one is
    // replaced in place, an unlisted one is appended. The answer finishes
    // once the list has followed; inside the caller's transaction it
    // finishes with the write, and the list follows the commit (never a
    // rollback). A failed write reaches the caller and leaves the list as it
    // was, so the caller does not queue the change. Queues nothing for
    // synchronisation itself.
    VoidFuture insert(Menu *menu);

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Menu &record, int role) const override;
    bool keepsIndex() const override { return true; }
    int keyOf(const Menu &record) const override { return record.id; }

private:
    static void repairIndex(QHash<int, int> &index, int id);
    void applyInsert(const Menu &menu);
};
