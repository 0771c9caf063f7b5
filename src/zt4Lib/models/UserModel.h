#pragma once

#include "ReferenceListModel.h"

#include "records/User.h"

// The terminal's users, soft-deleted ones included: old documents still name
// them. Every row is read whatever its PIN: the PIN column holds a digest that
// only User::pinMatches compares, never a statement.
class UserModel : public ReferenceListModel<User>
{
    Q_OBJECT
public:
    explicit UserModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    User at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const User &record, int role) const override;
};
