#include "MenuRow.h"

#include "records/Nomenclature.h"
#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

namespace {

// The payment-object codes of marked goods.
constexpr int kMarkedGoods = 31;
constexpr int kMarkedGoodsWithoutCode = 33;

} // namespace

void MenuRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    category_id = F::intColumn(row, "category_id");
    legal_entity_id = F::intColumn(row, "legal_entity_id");
    name = F::textColumn(row, "name");
    vat = F::textColumn(row, "vat");
    taxation = F::textColumn(row, "taxation");
    price = F::intColumn(row, "price");
    is_bulk = F::boolColumn(row, "is_bulk");
    is_active = F::boolColumn(row, "is_active");
    is_mod = F::boolColumn(row, "is_mod");
    sort_position = F::intColumn(row, "sort_position");
    department_id = F::intColumn(row, "department_id");
    image = F::textColumn(row, "image");
    icon = F::textColumn(row, "icon");
    icon_color = F::textColumn(row, "icon_color");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
    measurement = F::textColumn(row, "measurement");
    description = F::textColumn(row, "description");
    compound = F::textColumn(row, "compound");
    allergens = F::textColumn(row, "allergens");
    carbohydrate = F::doubleColumn(row, "carbohydrate");
    fat = F::doubleColumn(row, "fat");
    protein = F::doubleColumn(row, "protein");
    kilocalories = F::doubleColumn(row, "kilocalories");
    count = F::intColumn(row, "count");
    system_code = F::intColumn(row, "system_code");
    kkt_payment_object_id = F::intColumn(row, "kkt_payment_object_id");
    count_recipe = F::intColumn(row, "count_recipe");
    sale_specification = F::textColumn(row, "sale_specification");
    keg_quantity = F::doubleColumn(row, "keg_quantity");
    keg_used_quantity = F::doubleColumn(row, "keg_used_quantity");
    is_favorite = F::boolColumn(row, "is_favorite");
    is_stopped = F::boolColumn(row, "is_stopped");
    stopped_comment = F::textColumn(row, "stopped_comment");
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
