#pragma once

#include "ReferenceListModel.h"

#include "records/User.h"

// The terminal's users, soft-deleted ones included: old documents still name
// them. Every row is read whatever its PIN: the PIN column holds a digest that
// only the login lookup compares, never a statement.
class UserModel : public ReferenceListModel<User>
{
    Q_OBJECT
public:
    explicit UserModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    User at(int row) const;
    // The login lookup: the first user not deleted whose PIN is the typed
    // code, or a default one. The code is digested once for the whole list.
    // A match stored in an older form (a clear code from an earlier version,
    // an older digest) is rewritten in the terminal's form at once.
    User byPinCode(const QString &pin) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const User &record, int role) const override;

private:
    void rewritePin(int id, const QString &was, const QString &digest) const;
};
