#pragma once

#include "MenuDishList.h"
#include "MenuRow.h"

#include <QtQml/qqmlregistration.h>

class AppEnv;

// The dishes on sale for the menu grid, each with its lines in the current
// order, its recipes and modifier flag, its kegs on taps, its marking and its
// favourite and stop-list marks. QML reads it through the grid's proxies.
class MenuViewModel : public MenuDishList<MenuRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    enum Roles {
        MenuIdRole = Qt::UserRole + 1,
        UuIdRole,
        LegalEntityIdRole,
        CategoryIdRole,
        NameRole,
        VatRole,
        TaxationRole,
        PriceRole,
        IsBulkRole,
        IsActiveRole,
        IsModRole,
        DepartmentIdRole,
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
        CountRole,
        PaymentObjectCodeRole,
        GroupsRecipeChangeRole,
        CountRecipeRole,
        SaleSpecificationRole,
        IsKegRole,
        KegQuantityRole,
        KegUsedQuantityRole,
        IsStrongAlcoholRole,
        IsMarkRole,
        IsFavoriteRole,
        IsStoppedRole,
        StoppedCommentRole,
    };

    explicit MenuViewModel(const AppEnv *env);

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant rowValue(const MenuRow &row, int role) const override;
    void templateUpdate() override;
    QString rowKey(const MenuRow &row) const override { return QString::number(row.id); }
    bool sameKey(const MenuRow &a, const MenuRow &b) const override { return a.id == b.id; }
    // Every role is read from the row.
    bool sameRow(const MenuRow &held, const MenuRow &fresh) const override { return held == fresh; }

private:
    // Reads the counts of the order's lines alone and takes them over the rows held.
    void reloadCounts();

    // A change of the dishes, their kegs or another order asks for the whole statement; a line
    // added or removed changes counts only. Done catches up with asked once a whole reload is applied.
    int m_wholeAsked = 1;
    int m_wholeDone = 0;
    // The order whose lines the counts were last asked for.
    QString m_orderUuid;
};
