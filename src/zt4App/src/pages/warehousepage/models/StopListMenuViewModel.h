#pragma once

#include "StopListMenuRow.h"

#include "pages/menupage/models/MenuDishList.h"

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// Every dish on sale with its stop state, for the warehouse page's stop-list
// panel, which shows the stopped ones, lets the user tick them and takes the
// ticked ones off the stop list through the stop-list action (toJson). Every
// load clears the ticks.
class StopListMenuViewModel : public MenuDishList<StopListMenuRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    enum Roles {
        MenuIdRole = Qt::UserRole + 1,
        UuIdRole,
        LegalEntityIdRole,
        CategoryIdRole,
        NameCategoryRole,
        NameRole,
        VatRole,
        TaxationRole,
        PriceRole,
        IsBulkRole,
        IsActiveRole,
        SortPositionRole,
        ImageRole,
        IconRole,
        IconColorRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        KegQuantityRole,
        KegUsedQuantityRole,
        IsStoppedRole,
        StoppedByRole,
        StoppedAtRole,
        StoppedCommentRole,
        UserNameRole,
        IsCheckRole,
    };

    explicit StopListMenuViewModel(const AppEnv *env);

    // Only the tick is written; the other roles answer true and keep their values.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether every stopped dish is ticked; false for an empty list.
    bool isFullChecked() const;
    // The stop-list action's arguments: the ticked stopped dishes,
    // {"menu_ids": [...], "is_stopped": true}.
    QJsonObject toJson() const;

    void templateUpdate() override;

protected:
    QVariant rowValue(const StopListMenuRow &row, int role) const override;

public Q_SLOTS:
    // Ticks or unticks every stopped dish.
    void fullChecked(bool status);

private:
    void allRowsChanged();

};
