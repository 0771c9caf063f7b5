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
    readDish(row);
    is_mod = row.value("is_mod").toBool();
    department_id = row.value("department_id").toInt();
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
    is_favorite = row.value("is_favorite").toBool();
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
