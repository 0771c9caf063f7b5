#include "DiscountModel.h"

DiscountModel::DiscountModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> DiscountModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {TypeRole, "typeRole"},
        {NameRole, "nameRole"},
        {PercentRole, "percentRole"},
        {SumRole, "sumRole"},
        {DescriptionRole, "descriptionRole"},
        {EntityRole, "entityRole"},
        {EntityIoTypeRole, "entityIoTypeRole"},
        {CalcTypeRole, "calcTypeRole"},
        {ForEntityRole, "forEntityRole"},
        {IsActive, "isActive"},
        {IsDefaultRole, "isDefaultRole"},
        {IsStepsRole, "isStepsRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

// The entity, flag and time roles are named but answer nothing: no view reads them.
QVariant DiscountModel::roleData(const Discount &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case TypeRole:
        return record.type;
    case NameRole:
        return record.name;
    case PercentRole:
        return record.percent;
    case SumRole:
        return record.sum;
    case DescriptionRole:
        return record.description;
    case CalcTypeRole:
        return record.calc_type;
    case ForEntityRole:
        return record.for_;
    case DeletedAtRole:
        return record.deleted_at;
    default:
        return {};
    }
}

Discount DiscountModel::at(int row) const
{
    return recordAt(row);
}

Discount DiscountModel::byId(int id) const
{
    ZT_SCOPE("DiscountModel::byId");
    return findRecord([id](const Discount &discount) { return discount.id == id; });
}

int DiscountModel::indexOf(const int &id) const
{
    ZT_SCOPE("DiscountModel::indexOf");
    return findRow([id](const Discount &discount) { return discount.id == id; });
}

void DiscountModel::clearModel()
{
    editRows([](Rows &rows) { rows.list.clear(); });
}

void DiscountModel::insertToModel(const Discount *discount)
{
    if (!discount)
        return;
    const Discount copy = *discount;
    editRows([&copy](Rows &rows) { rows.list.append(copy); });
}

QString DiscountModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM discount ORDER BY id ASC");
}

// A soft-deleted discount stays while a receipt, a receipt item, a step or a
// client still names it.
QString DiscountModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM discount WHERE deleted_at IS NOT NULL AND id NOT IN ("
                          "SELECT discount_id FROM receipt WHERE discount_id IS NOT NULL "
                          "UNION SELECT discount_id FROM receipt_item WHERE discount_id IS NOT NULL "
                          "UNION SELECT discount_id FROM discount_step WHERE discount_id IS NOT NULL "
                          "UNION SELECT discount_id FROM client WHERE discount_id IS NOT NULL)");
}
