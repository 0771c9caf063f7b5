#include "BarcodeModel.h"

BarcodeModel::BarcodeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> BarcodeModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {MenuIdRole, "menuIdRole"},
        {BarcodeRole, "barcodeRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

QVariant BarcodeModel::roleData(const Barcode &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case MenuIdRole:
        return record.menu_id;
    case BarcodeRole:
        return record.barcode;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    case DeletedAtRole:
        return record.deleted_at;
    default:
        return {};
    }
}

Barcode BarcodeModel::byBarcode(QString code) const
{
    return findRecord([&code](const Barcode &record) { return record.barcode == code; });
}

QString BarcodeModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM barcode");
}

// Nothing refers to a barcode row, so every soft-deleted one goes.
QString BarcodeModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM barcode WHERE deleted_at IS NOT NULL");
}
