#pragma once

#include "records/Menu.h"
#include "records/Nomenclature.h"

#include <QFuture>
#include <QString>

// Answers questions about one menu item: its row, its stock item and the
// modifier groups it offers. A value that holds only its key; every call runs
// one SELECT (see QueryAnswers.h for threads and failures). Rows are answered
// whatever their activity or deletion.
class MenuLogic
{
public:
    explicit MenuLogic(int menuId);

    int menuId() const { return m_menuId; }

    QFuture<Menu> menu() const;
    // Some menu item that sells the stock item; the key plays no part.
    QFuture<Menu> byNomenclature(int nomenclatureId) const;
    // The stock item behind the menu item.
    QFuture<Nomenclature> nomenclature() const;
    // The modifier groups offered to the item, given its menu category: group
    // ids joined by commas, one per rule that brings the group in; "" for none.
    QFuture<QString> groupsRecipeChange(int categoryId) const;
    // The item has a recipe and at least one modifier group.
    QFuture<bool> isMod(int categoryId) const;

private:
    int m_menuId;
};
