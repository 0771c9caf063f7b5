#pragma once

#include "RecipeChangeRow.h"

#include "viewmodel/AbstractViewModel.h"

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class RecipeModel;

// The modifier chooser of the menu page: for one dish, one recipe of it, the
// modifier groups allowed for the dish and, when a receipt line is edited,
// that line, every replacement, extra and removable ingredient, preselected
// from the line or from the defaults. The actions fill it with
// filterByMenuId, wait for its model reset and read the choice with toJson.
class RecipeChangeViewModel : public AbstractViewModel<RecipeChangeRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NomenclatureIdRole,
        PriceRole,
        NameRole,
        ImageRole,
        IconRole,
        CreatedAtRole,
        UpdatedAtRole,
        GroupNumberRole,
        TypeRole,
        GroupNameRole,
        IsCheckedRole,
        QuantityRole,
        MaxStepRole,
        MinStepRole,
        IsRequiredRole,
        IsMultipleRole,
        StepQuantityRole,
        BeginQuantityRole,
    };

    explicit RecipeChangeViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Ticking a row and changing its quantity, by the rules of its group.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The summed quantity of the row's group.
    double checkGroupQty(int row) const;
    // {"modItems": [...]}, the choice as the receipt-item flows take it.
    QJsonObject toJson() const;
    // Whether the rows shown are the answer to a request for this dish, recipe and line:
    // two quick adds share the chooser, and only the newest request shows.
    bool holds(int menuId, int recipeId, const QString &lineUuid = QString()) const;

public Q_SLOTS:
    // For a new line itemUuid is empty. Nothing loads without a recipe.
    void filterByMenuId(int id, int recipeId = 0, const QString &groupsMod = QString(),
                        const QString &itemUuid = QString());

protected:
    void templateUpdate() override;

private:
    const RecipeModel &recipes;
    int id = 0;
    int recipeId = 0;
    QString groupsMod;
    QString itemUuid;
    quint64 requested = 0;
    // The request the shown rows answer.
    int shownId = 0;
    int shownRecipeId = 0;
    QString shownItemUuid;
};
