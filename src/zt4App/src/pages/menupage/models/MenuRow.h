#pragma once

#include <QString>

class QSqlQuery;

// One dish of the menu grid as the menu list's statement answers it: the menu
// row itself and what the card and the add-item action need besides.
struct MenuRow
{
    int id = 0;
    QString uuid;
    int category_id = 0;
    int legal_entity_id = 0;
    QString name;
    QString vat;
    QString taxation;
    // Kopecks.
    int price = 0;
    bool is_bulk = false;
    bool is_active = false;
    bool is_mod = false;
    int sort_position = 0;
    int department_id = 0;
    QString image;
    QString icon;
    QString icon_color;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    QString measurement;
    QString description;
    QString compound;
    QString allergens;
    double carbohydrate = 0.0;
    double fat = 0.0;
    double protein = 0.0;
    double kilocalories = 0.0;
    // Lines of the dish in the current order (0 for a dish sold by weight).
    int count = 0;
    // The register's payment-object code; the catalogue keeps it as text.
    int system_code = 0;
    int kkt_payment_object_id = 0;
    // Never filled: the card does not show the groups.
    QString groups_recipe_change;
    int count_recipe = 0;
    QString sale_specification;
    double keg_quantity = 0.0;
    double keg_used_quantity = 0.0;
    bool is_favorite = false;
    bool is_stopped = false;
    QString stopped_comment;

    void fromRow(const QSqlQuery &query);
    bool operator==(const MenuRow &) const = default;

    bool isKeg() const;
    bool isStrongAlcohol() const;
    // Marked goods: sold only with a scanned marking code.
    bool isMark() const;
};
