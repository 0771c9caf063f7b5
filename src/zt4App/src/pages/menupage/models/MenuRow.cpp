#include "MenuRow.h"

#include "records/ColumnLayout.h"
#include "records/Nomenclature.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The payment-object codes of marked goods.
constexpr int kMarkedGoods = 31;
constexpr int kMarkedGoodsWithoutCode = 33;

} // namespace

void MenuRow::fromRow(const QSqlQuery &query)
{
    const NamedColumns row(query);
    id = row.value("id").toInt();
    uuid = row.value("uuid").toString();
    category_id = row.value("category_id").toInt();
    legal_entity_id = row.value("legal_entity_id").toInt();
    name = row.value("name").toString();
    vat = row.value("vat").toString();
    taxation = row.value("taxation").toString();
    price = row.value("price").toInt();
    is_bulk = row.value("is_bulk").toBool();
    is_active = row.value("is_active").toBool();
    is_mod = row.value("is_mod").toBool();
    sort_position = row.value("sort_position").toInt();
    department_id = row.value("department_id").toInt();
    image = row.value("image").toString();
    icon = row.value("icon").toString();
    icon_color = row.value("icon_color").toString();
    created_at = row.value("created_at").toLongLong();
    updated_at = row.value("updated_at").toLongLong();
    deleted_at = row.value("deleted_at").toLongLong();
    measurement = row.value("measurement").toString();
    description = row.value("description").toString();
    compound = row.value("compound").toString();
    allergens = row.value("allergens").toString();
    carbohydrate = row.value("carbohydrate").toDouble();
    fat = row.value("fat").toDouble();
    protein = row.value("protein").toDouble();
    kilocalories = row.value("kilocalories").toDouble();
    count = row.value("count").toInt();
    system_code = row.value("system_code").toInt();
    kkt_payment_object_id = row.value("kkt_payment_object_id").toInt();
    count_recipe = row.value("count_recipe").toInt();
    sale_specification = row.value("sale_specification").toString();
    keg_quantity = row.value("keg_quantity").toDouble();
    keg_used_quantity = row.value("keg_used_quantity").toDouble();
    is_favorite = row.value("is_favorite").toBool();
    is_stopped = row.value("is_stopped").toBool();
    stopped_comment = row.value("stopped_comment").toString();
}

bool MenuRow::isKeg() const
{
    return sale_specification == Nomenclature::SALE_SPECIFICATION_KEG_ALCOHOL
        || sale_specification == Nomenclature::SALE_SPECIFICATION_KEG_NON_ALCOHOL;
}

bool MenuRow::isStrongAlcohol() const
{
    return sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL;
}

bool MenuRow::isMark() const
{
    return system_code == kMarkedGoods || system_code == kMarkedGoodsWithoutCode;
}
