#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What the rows of a paid or fiscalised receipt may never change: its figures,
// the dish of each line and the links between its rows. The one list the
// terminal's check of received rows and the back office stand-in's guard of
// paid receipts both read, so the two never judge a paid receipt apart.
// Header only: the stand-in links no part of the domain library.
class PaidReceiptColumns
{
public:
    // The fixed columns of one table ("receipt", "receipt_item",
    // "receipt_item_recipe_change", "receipt_payment"); empty for any other.
    static QStringList of(const QString &table) { return all().value(table); }
    // Whether the table is one of a receipt's.
    static bool covers(const QString &table) { return all().contains(table); }

    static const QHash<QString, QStringList> &all()
    {
        static const QHash<QString, QStringList> columns{
            {QStringLiteral("receipt"),
             {"order_uuid", "total_amount", "reset_amount", "discount_id", "discount_amount", "discount_base_percent",
              "discount_base_sum"}},
            {QStringLiteral("receipt_item"),
             {"receipt_uuid", "menu_id", "recipe_id", "menu_price", "price", "recipe_price", "discount_id",
              "discount_amount", "discount_receipt", "quantity", "total", "discount_base_percent",
              "discount_base_sum"}},
            {QStringLiteral("receipt_item_recipe_change"),
             {"receipt_item_uuid", "base_price", "price", "discount_amount", "discount_receipt_amount", "quantity",
              "step_quantity", "total", "is_removed"}},
            {QStringLiteral("receipt_payment"), {"receipt_uuid", "payment_type_id", "amount"}},
        };
        return columns;
    }
};
