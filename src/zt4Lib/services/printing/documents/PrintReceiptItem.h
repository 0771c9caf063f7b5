#pragma once

#include "PrintRecipeChange.h"
#include "records/ReceiptItem.h"

#include <QFuture>
#include <QList>
#include <QString>

class QSqlQuery;

namespace Printing {

// One receipt line of an order as printed documents read it: the line with
// its dish's menu and department data and its modifier lines.
class PrintReceiptItem
{
public:
    PrintReceiptItem() = default;
    // From the current row of the order loader's items query.
    explicit PrintReceiptItem(const QSqlQuery &row);

    // Loads the modifier lines; the item stays at its address until the future has finished.
    QFuture<void> init();

    bool inWork() const { return m_item.in_work; }
    QString comment() const { return m_item.comment; }
    double quantity() const { return m_item.quantity; }
    int price() const { return m_item.price; }
    int menuPrice() const { return m_item.menu_price; }
    int total() const { return m_item.total; }
    qint64 deletedAt() const { return m_item.deleted_at; }
    QString removedCause() const { return m_item.deleted_reason; }
    int discount() const { return m_item.discount_amount + m_item.discount_receipt; }
    int recipePrice() const { return m_item.recipe_price; }
    ReceiptItem receiptItem() const { return m_item; }

    QString menuName() const { return m_menuName; }
    QString recipeName() const { return m_recipeName; }
    bool isBulk() const { return m_isBulk; }
    QString measurement() const { return m_measurement; }
    int departmentId() const { return m_departmentId; }
    QString departmentName() const { return m_departmentName; }
    QList<PrintRecipeChange> listRecipe() const { return m_recipe; }

    bool isChange() const { return !m_recipe.isEmpty(); }
    // May be merged with like items on a kitchen ticket.
    bool isGroup() const { return m_recipe.isEmpty() && m_item.comment.isEmpty() && !m_isBulk; }
    // "menu (recipe)", brackets even without a recipe: the kitchen ticket's grouping key.
    QString fullName() const;

    // The modifier query's rows, read on the thread that ran it. The text is
    // completed by a condition on the line's receipt item or its order.
    static QString recipeSelect();
    static PrintRecipeChange recipeChangeOf(const QSqlQuery &row);
    void appendRecipe(const PrintRecipeChange &change) { m_recipe.append(change); }

private:
    ReceiptItem m_item;
    QString m_menuName;
    QString m_recipeName;
    bool m_isBulk = false;
    QString m_measurement;
    int m_departmentId = 0;
    QString m_departmentName;
    QList<PrintRecipeChange> m_recipe;
};

} // namespace Printing
