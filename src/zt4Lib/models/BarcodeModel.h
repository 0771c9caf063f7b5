#pragma once

#include "ReferenceListModel.h"

#include "records/Barcode.h"

// Every barcode of the menu items, soft-deleted ones included until the purge
// has removed them and a reload has run. The marking check finds a dish by
// the product code of a marking code here.
class BarcodeModel : public ReferenceListModel<Barcode>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        MenuIdRole,
        BarcodeRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit BarcodeModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // The first barcode whose text is exactly the code, or a default one.
    Barcode byBarcode(QString code) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Barcode &record, int role) const override;
};
