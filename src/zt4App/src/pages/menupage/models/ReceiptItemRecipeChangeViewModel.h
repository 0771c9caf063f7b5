#pragma once

#include "ReceiptItemRecipeChangeRow.h"

#include "core/Futures.h"
#include "viewmodel/NewestLoads.h"

#include <QAbstractListModel>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ReceiptItemRecipeChangeModel;

// The modifiers stored on one receipt line, for the line's information dialog.
// It follows the modifier-line store whether the page is shown or not, so the
// dialog always reads the lines of the receipt line it was last filled with.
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

    explicit ReceiptItemRecipeChangeViewModel(const ReceiptItemRecipeChangeModel *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ReceiptItemRecipeChangeRow at(int index) const;

public Q_SLOTS:
    // An empty uuid keeps the line shown before.
    void filterByUuid(const QString &uuid);
    // Reads the live modifier lines of the line last set; the future ends once
    // they are shown, also when the load failed (logged). Without a line it
    // ends at once.
    VoidFuture update();
    QModelIndex indexOf(int id) const;

protected:
    // Held while a load reads its rows; the GUI thread's readers never take it.
    const std::shared_ptr<QMutex> lock = std::make_shared<QMutex>();

private:
    QList<ReceiptItemRecipeChangeRow> m_rows;
    QString m_itemUuid;
    NewestLoads m_loads;
};
