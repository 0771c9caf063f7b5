#include "Nomenclature.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

bool Nomenclature::isSimpleSaleSpecification(const QString &saleSpecification)
{
    return saleSpecification.isEmpty() || saleSpecification == SALE_SPECIFICATION_SIMPLE;
}

QString Nomenclature::simpleSaleSpecificationSql(const QString &column)
{
    // Spelt out: file-scope queries are built before the word's own static.
    return QStringLiteral("COALESCE(%1, '') IN ('', 'simple')").arg(column);
}

bool Nomenclature::isAlcohol() const
{
    return sale_specification == SALE_SPECIFICATION_KEG_ALCOHOL
        || sale_specification == SALE_SPECIFICATION_STRONG_ALCOHOL
        || sale_specification == SALE_SPECIFICATION_LIGHT_ALCOHOL;
}

bool Nomenclature::isKeg() const
{
    return sale_specification == SALE_SPECIFICATION_KEG_ALCOHOL
        || sale_specification == SALE_SPECIFICATION_KEG_NON_ALCOHOL;
}

bool Nomenclature::isStrongAlcohol() const
{
    return sale_specification == SALE_SPECIFICATION_STRONG_ALCOHOL;
}

bool Nomenclature::isLightAlcohol() const
{
    return sale_specification == SALE_SPECIFICATION_LIGHT_ALCOHOL;
}

void Nomenclature::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    category_id = F::intColumn(row, "category_id");
    type = F::textColumn(row, "type");
    name = F::textColumn(row, "name");
    sale_specification = F::textColumn(row, "sale_specification");
    default_quantity_gross = F::intColumn(row, "default_quantity_gross");
    default_quantity_net = F::intColumn(row, "default_quantity_net");
    default_quantity = F::intColumn(row, "default_quantity");
    default_quantity_writeoff = F::intColumn(row, "default_quantity_writeoff");
    default_cold_percent = F::intColumn(row, "default_cold_percent");
    default_hot_percent = F::intColumn(row, "default_hot_percent");
    description = F::textColumn(row, "description");
    compound = F::textColumn(row, "compound");
    allergens = F::textColumn(row, "allergens");
    carbohydrate = F::doubleColumn(row, "carbohydrate");
    fat = F::doubleColumn(row, "fat");
    protein = F::doubleColumn(row, "protein");
    kilocalories = F::doubleColumn(row, "kilocalories");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
    image = F::textColumn(row, "image");
    measurement = F::textColumn(row, "measurement");
    measurement_code = F::textColumn(row, "measurement_code");
}
