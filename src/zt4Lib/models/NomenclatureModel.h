#pragma once

#include "ReferenceListModel.h"

#include "records/Nomenclature.h"

// Every stock item behind the menu, soft-deleted ones included, lowest id
// first. The environment keeps none; an owner that needs the stock items
// creates one and calls update.
class NomenclatureModel : public ReferenceListModel<Nomenclature>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        NameRole,
        CategoryIdRole,
        TypeRole,
        DescriptionRole,
        CreatedAtRole,
        DeleteAtRole,
    };

    explicit NomenclatureModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Nomenclature at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Nomenclature &record, int role) const override;
};
