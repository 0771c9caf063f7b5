#pragma once

#include "ReferenceListModel.h"

#include "records/PinDigest.h"
#include "records/User.h"

// The terminal's users, soft-deleted ones included: old documents still name
// them. Every row is read whatever its PIN: the PIN column holds a digest that
// only the login lookup compares, never a statement. No role offers the PIN.
class UserModel : public ReferenceListModel<User>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        FirstnameRole,
        LastnameRole,
        UsernameRole,
        RolenameRole,
        AccessRole,
        EmailRole,
        PhoneRole,
    };

    explicit UserModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    User at(int row) const;
    // The first user with the id, soft-deleted ones included; a default one when none.
    User byId(int id) const;
    // The login lookup: the one live user whose PIN the typed code is. A
    // default user when none is, when that user is switched off, or when the
    // code is the PIN of more than one live user (logged: two people must not
    // share a login, and row order must not pick one of them). The code is
    // digested once for the whole list; a match stored in an older form (a
    // clear code from an earlier version, an older digest) is rewritten in the
    // terminal's form at once.
    User byPinCode(const QString &pin) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const User &record, int role) const override;

private:
    struct PinMatch
    {
        User user;
        bool needsRewrite = false;
    };
    // Every user not soft-deleted whose PIN the typed code is, in row order.
    QList<PinMatch> liveUsersWithPin(PinDigest::Attempt &attempt) const;
    void rewritePin(int id, const QString &was, const QString &digest) const;
};
