#pragma once

#include "ReferenceListModel.h"

#include "records/Table.h"

// The live dining tables of the halls.
class TableModel : public ReferenceListModel<Table>
{
    Q_OBJECT
public:
    explicit TableModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    Table at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Table &record, int role) const override;
};
