#pragma once

#include "RecipeRow.h"

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The recipes (sizes) of one dish for the recipe dialog. The add-item action
// loads it and waits for the answered future before it reads the rows, so the
// future ends only once the rows are in the model.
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
