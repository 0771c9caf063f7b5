#pragma once

#include "MenuDish.h"

#include <QString>

class QSqlQuery;

// One dish of the menu grid as the menu list's statement answers it: the menu
// row itself and what the card and the add-item action need besides.
struct MenuRow : MenuDish
{
    bool is_mod = false;
    int department_id = 0;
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
    bool is_favorite = false;

    void fromRow(const QSqlQuery &query);
    bool operator==(const MenuRow &) const = default;

    bool isKeg() const;
    bool isStrongAlcohol() const;
    // Marked goods: sold only with a scanned marking code.
    bool isMark() const;
};
