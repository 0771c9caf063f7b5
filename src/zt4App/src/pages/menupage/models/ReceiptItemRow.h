#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QSqlQuery;

// One line of the current order as the receipt item list shows it: the
// columns of the item that represents the line, the sums over the items
// folded into it, and what the menu item and its nomenclature say about it.
// Money in kopecks, times in seconds.
struct ReceiptItemRow
{
    int id = 0;
    QString uuid;
    QString order_uuid;
    QString receipt_uuid;
    int menu_id = 0;
    int menu_price = 0;
    int price = 0;
    int min_price = 0;
    int discount_id = 0;
    int discount_amount = 0;
    int group_discount_receipt = 0;
    double quantity = 0.0;
    int expense_bonus = 0;
    int total_price = 0;
    QString comment;
    int replenishment_bonus = 0;
    QString deleted_reason;
    int recipe_id = 0;
    int recipe_price = 0;
    QString recipe_name;
    bool in_work = false;
    int discount_base_percent = 0;
    int discount_base_sum = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    QString markcode;
    QString egais_status;
    QString egais_description;
    QString rr_status;
    QString rr_description;
    QString lmchz_status;
    QString lmchz_description;
    QString oism_status;
    QString oism_description;
    QString status;
    bool is_free_price = false;
    QString name;
    QString image;
    QString icon;
    QString icon_color;
    bool is_bulk = false;
    QString measurement;
    QString description;
    QString allergens;
    QString fat;
    QString compound;
    QString protein;
    QString carbohydrate;
    QString kilocalories;
    int legal_entity_id = 0;
    double group_quantity = 0.0;
    double total_by_menu_id = 0.0;
    bool is_recipe_change = false;
    bool is_have_mod = false;
    int count_ready_items = 0;
    int count_preparing_items = 0;
    int count_pending_items = 0;
    QString sale_specification;
    int kpo_system_code = 0;
    bool isMark = false;
    bool isKeg = false;
    bool isStrongAlcohol = false;
    bool isLightAlcohol = false;
    bool isHoreca = false;
    bool is_stopped = false;
    // The uuids of the live items folded into the line.
    QStringList item_uuids;
    // Some item of the line is shown before its commit is on disk.
    bool storing = false;

    // Fills the row from the query's current result row, by column name.
    void fromRow(const QSqlQuery &query);
    // A line the cashier handles one by one: no quantity spin box for it.
    bool isIndividualItem() const;

    bool operator==(const ReceiptItemRow &) const = default;
};
