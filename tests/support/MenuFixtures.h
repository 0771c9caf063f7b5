#pragma once

#include "records/Menu.h"

#include <QString>

// Menu items as the back office sends them, for the tests that store and read them.
namespace MenuFixtures {

// A dish as the back office sends it, favourite and stopped, with modifiers.
inline Menu makeMenu(int n)
{
    Menu menu;
    menu.set_uuid(QStringLiteral("d%1-0000-4000-8000-%2").arg(n, 7, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')));
    menu.set_created_at(1700000000 + n);
    menu.set_updated_at(1700000100 + n);
    menu.set_id(n);
    menu.set_category_id(2);
    menu.set_legal_entity_id(3);
    menu.set_name(QStringLiteral("Борщ «домашний» %1").arg(n));
    menu.set_vat(QStringLiteral("vat20"));
    menu.set_taxation(QStringLiteral("osn"));
    menu.set_price(35000);
    menu.set_min_price(30000);
    menu.set_is_bulk(true);
    menu.set_is_active(true);
    menu.set_is_free_price(true);
    menu.set_sort_position(n * 10);
    menu.set_nomenclature_id(500 + n);
    menu.set_department_id(6);
    menu.set_image(QStringLiteral("https://cdn.example/borsch.png"));
    menu.set_icon(QStringLiteral("soup"));
    menu.set_icon_color(QStringLiteral("#aa3300"));
    menu.set_description(QStringLiteral("Со сметаной"));
    menu.set_compound(QStringLiteral("Свёкла, капуста"));
    menu.set_allergens(QStringLiteral("Молоко"));
    menu.set_carbohydrate(12.5);
    menu.set_fat(4.25);
    menu.set_protein(3.5);
    menu.set_kilocalories(104.75);
    menu.set_measurement(QStringLiteral("порц"));
    menu.set_measurement_code(796);
    menu.set_kkt_payment_object_id(1);
    menu.set_deleted_at(1700000300 + n);
    menu.set_is_favorite(true);
    menu.set_favorite_by(7);
    menu.set_favorite_at(1700000400 + n);
    menu.set_is_stopped(true);
    menu.set_stopped_by(8);
    menu.set_stopped_at(1700000500 + n);
    menu.set_stopped_comment(QStringLiteral("Закончилась свёкла"));
    menu.set_is_mod(true);
    return menu;
}

} // namespace MenuFixtures
