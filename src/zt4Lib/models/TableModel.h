#pragma once

#include "ReferenceListModel.h"

#include "records/Table.h"

// The live dining tables of the halls.
class TableModel : public ReferenceListModel<Table>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        IdHallRole,
        NameRole,
        XRole,
        YRole,
        WidthRole,
        HeightRole,
        ShapeRole,
        MaxGuestRole,
    };

    explicit TableModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Table at(int row) const;
    // The first table with the id; a default one when none.
    Table byId(int id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Table &record, int role) const override;
};
