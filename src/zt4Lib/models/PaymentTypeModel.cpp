#include "PaymentTypeModel.h"

PaymentTypeModel::PaymentTypeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> PaymentTypeModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {TypeRole, "typeRole"},
        {NameRole, "nameRole"},
        {IsFiscalRole, "isFiscalRole"},
        {IconRole, "iconRole"},
        {ImageRole, "imageRole"},
    };
}

QVariant PaymentTypeModel::roleData(const PaymentType &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case TypeRole:
        return record.type;
    case NameRole:
        return record.name;
    case IsFiscalRole:
        return record.is_fiscal;
    case IconRole:
        return record.icon;
    case ImageRole:
        return record.image;
    default:
        return {};
    }
}

PaymentType PaymentTypeModel::at(int row) const
{
    return recordAt(row);
}

QList<PaymentType> PaymentTypeModel::getList() const
{
    return snapshot()->list;
}

QString PaymentTypeModel::selectStatement() const
{
    return QStringLiteral(
        "SELECT * FROM payment_type WHERE is_active = 1 AND deleted_at IS NULL ORDER BY created_at ASC");
}

// A soft-deleted payment type stays while some payment still names it.
QString PaymentTypeModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM payment_type WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT payment_type_id FROM receipt_payment WHERE payment_type_id IS NOT NULL)");
}
