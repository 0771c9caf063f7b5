#pragma once

#include <QObject>

// Write side of the `receipt_item_recipe_change` table; keeps no rows, views query again on modelReset().
class ReceiptItemRecipeChangeModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptItemRecipeChangeModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();
};
