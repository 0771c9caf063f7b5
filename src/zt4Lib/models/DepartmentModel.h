#pragma once

#include "ReferenceListModel.h"

#include "records/Department.h"

// Every department of the point, soft-deleted ones included, with an index
// from id to row: the X report names its per-department totals through byId
// on a pool thread.
class DepartmentModel : public ReferenceListModel<Department>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit DepartmentModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Department at(int row) const;
    // The department the index gives for the id, or a default one.
    Department byId(int id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Department &record, int role) const override;
    bool keepsIndex() const override { return true; }
    int keyOf(const Department &record) const override { return record.id; }
};
