#include "ReceiptItemRow.h"

#include "records/ColumnLayout.h"
#include "records/Nomenclature.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// The column's value by name, as NamedColumns finds it.
class Columns : public NamedColumns
{
public:
    using NamedColumns::NamedColumns;

    int toInt(const char *name) const { return value(name).toInt(); }
    qint64 toLong(const char *name) const { return value(name).toLongLong(); }
    double toDouble(const char *name) const { return value(name).toDouble(); }
    bool toBool(const char *name) const { return value(name).toBool(); }
    QString toText(const char *name) const { return value(name).toString(); }
};

bool isMarkedCode(int systemCode)
{
    return systemCode == 31 || systemCode == 33;
}

} // namespace

void ReceiptItemRow::fromRow(const QSqlQuery &query)
{
    const Columns row(query);
    id = row.toInt("id");
    uuid = row.toText("uuid");
    order_uuid = row.toText("order_uuid");
    receipt_uuid = row.toText("receipt_uuid");
    menu_id = row.toInt("menu_id");
    menu_price = row.toInt("menu_price");
    price = row.toInt("price");
    min_price = row.toInt("min_price");
    discount_id = row.toInt("discount_id");
    discount_amount = row.toInt("discount_amount");
    group_discount_receipt = row.toInt("group_discount_receipt");
    quantity = row.toDouble("quantity");
    expense_bonus = row.toInt("expense_bonus");
    total_price = row.toInt("total_price");
    comment = row.toText("comment");
    replenishment_bonus = row.toInt("replenishment_bonus");
    deleted_reason = row.toText("deleted_reason");
    recipe_id = row.toInt("recipe_id");
    recipe_price = row.toInt("recipe_price");
    recipe_name = row.toText("recipe_name");
    in_work = row.toBool("in_work");
    discount_base_percent = row.toInt("discount_base_percent");
    // A fixed sum is taken from each like line: the shown line's is their sum.
    discount_base_sum = row.toInt("group_discount_base_sum");
    created_at = row.toLong("created_at");
    updated_at = row.toLong("updated_at");
    deleted_at = row.toLong("deleted_at");
    // Stored as Base64; characters outside the alphabet are passed over.
    markcode = QString::fromUtf8(QByteArray::fromBase64(row.toText("markcode").toLatin1()));
    egais_status = row.toText("egais_status");
    egais_description = row.toText("egais_description");
    rr_status = row.toText("rr_status");
    rr_description = row.toText("rr_description");
    lmchz_status = row.toText("lmchz_status");
    lmchz_description = row.toText("lmchz_description");
    oism_status = row.toText("oism_status");
    oism_description = row.toText("oism_description");
    status = row.toText("status");
    is_free_price = row.toBool("is_free_price");
    name = row.toText("name");
    image = row.toText("image");
    icon = row.toText("icon");
    icon_color = row.toText("icon_color");
    is_bulk = row.toBool("is_bulk");
    measurement = row.toText("measurement");
    description = row.toText("description");
    allergens = row.toText("allergens");
    fat = row.toText("fat");
    compound = row.toText("compound");
    protein = row.toText("protein");
    carbohydrate = row.toText("carbohydrate");
    kilocalories = row.toText("kilocalories");
    legal_entity_id = row.toInt("legal_entity_id");
    group_quantity = row.toDouble("group_quantity");
    total_by_menu_id = row.toDouble("total_by_menu_id");
    is_recipe_change = row.toBool("is_recipe_change");
    is_have_mod = row.toBool("is_have_mod");
    count_ready_items = row.toInt("count_ready_items");
    count_preparing_items = row.toInt("count_preparing_items");
    count_pending_items = row.toInt("count_pending_items");
    sale_specification = row.toText("sale_specification");
    kpo_system_code = row.toInt("kpo_system_code");
    is_stopped = row.toBool("is_stopped");
    item_uuids = row.toText("item_uuids").split(QLatin1Char(','), Qt::SkipEmptyParts);

    isMark = isMarkedCode(kpo_system_code);
    isKeg = sale_specification == Nomenclature::SALE_SPECIFICATION_KEG_ALCOHOL
        || sale_specification == Nomenclature::SALE_SPECIFICATION_KEG_NON_ALCOHOL;
    isStrongAlcohol = sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL;
    isLightAlcohol = sale_specification == Nomenclature::SALE_SPECIFICATION_LIGHT_ALCOHOL;
    isHoreca = false;
}

bool ReceiptItemRow::isIndividualItem() const
{
    return !Nomenclature::isSimpleSaleSpecification(sale_specification) || is_bulk || isMark || is_recipe_change
        || isKeg;
}
