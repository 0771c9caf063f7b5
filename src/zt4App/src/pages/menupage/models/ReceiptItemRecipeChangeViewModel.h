#pragma once

#include "ReceiptItemRecipeChangeRow.h"

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ReceiptItemRecipeChangeModel;

// The modifiers stored on one receipt line, for the line's information dialog.
// Not loaded yet: the dialog shows its placeholder for every line.
class ReceiptItemRecipeChangeViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        RecipeNameRole,
        RecipePriceRole,
        QuantityRole,
        IsRemovedRole,
    };

    explicit ReceiptItemRecipeChangeViewModel(ReceiptItemRecipeChangeModel *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ReceiptItemRecipeChangeRow at(int index) const;

public Q_SLOTS:
    // An empty uuid keeps the line shown before.
    void filterByUuid(const QString &uuid);
    VoidFuture update();
    QModelIndex indexOf(int id) const;

private:
    QList<ReceiptItemRecipeChangeRow> m_rows;
    QString m_itemUuid;
};
