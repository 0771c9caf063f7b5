#pragma once

#include "RecipeRow.h"

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The recipes (sizes) of one dish for the recipe dialog. The add-item action
// loads its dish's recipes with load() and goes by the rows its own request
// answers: two quick adds share this list, and an overtaken request never
// shows, so the list may hold the other dish's recipes.
class RecipeViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    enum Roles {
        RecipeIdRole = Qt::UserRole + 1,
        RecipeUuidRole,
        NameRole,
        RecipePriceRole,
        MenuPriceRole,
    };

    explicit RecipeViewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A copy of the row; an empty row outside the list.
    RecipeRow at(int index) const;

    // The dish's recipes, read and not shown: a tap on another dish must not
    // change the list of a recipe dialog that is open. A failed read fails the answer.
    QFuture<QList<RecipeRow>> load(int id);
    // Shows the rows at once, over any answer still on its way.
    void show(const QList<RecipeRow> &rows);

public Q_SLOTS:
    // Loads the live, active recipes of the dish's stock item, oldest first.
    // The future ends once they are shown, also when the load failed (logged).
    VoidFuture update(int id);
    QModelIndex indexOf(int id) const;

private:
    void apply(quint64 request, const QList<RecipeRow> &rows);

    QList<RecipeRow> m_rows;
    quint64 m_requested = 0;
};
