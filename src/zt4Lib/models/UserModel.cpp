#include "UserModel.h"

#include <QStringList>

UserModel::UserModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> UserModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {FirstnameRole, "firstnameRole"},
        {LastnameRole, "lastnameRole"},
        {UsernameRole, "usernameRole"},
        {RolenameRole, "rolenameRole"},
        {AccessRole, "accessRole"},
        {EmailRole, "emailRole"},
        {PhoneRole, "phoneRole"},
    };
}

QVariant UserModel::roleData(const User &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case FirstnameRole:
        return record.firstname;
    case LastnameRole:
        return record.lastname;
    case UsernameRole:
        return record.patronymic;
    case RolenameRole:
        return record.role_description;
    case AccessRole:
        return record.access;
    case EmailRole:
        return record.email;
    case PhoneRole:
        return record.phone_number;
    default:
        return {};
    }
}

User UserModel::at(int row) const
{
    return recordAt(row);
}

User UserModel::byId(int id) const
{
    ZT_SCOPE("UserModel::byId");
    return findRecord([id](const User &user) { return user.id == id; });
}

User UserModel::byPinCode(const QString &pin) const
{
    ZT_SCOPE("UserModel::byPinCode");
    const QList<User> matching = liveUsersWithPin(pin);
    if (matching.size() > 1) {
        QStringList ids;
        for (const User &user : matching)
            ids << QString::number(user.id);
        ZT_LOG(QStringLiteral("Login refused: the code is the PIN of %1 users (ids %2)")
                   .arg(matching.size())
                   .arg(ids.join(QStringLiteral(", "))),
               "UserModel::byPinCode", Logger::Warning);
        return User();
    }
    if (matching.isEmpty() || !matching.first().is_active)
        return User();
    return matching.first();
}

// The digest comparison stays with the record; this only decides which rows take part.
QList<User> UserModel::liveUsersWithPin(const QString &pin) const
{
    QList<User> matching;
    const Snapshot rows = snapshot();
    for (const User &user : rows->list) {
        if (user.deleted_at == 0 && user.pinMatches(pin))
            matching << user;
    }
    return matching;
}

QString UserModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM user_general");
}

// A soft-deleted user stays while any document names them as its creator, or
// a personal shift as its holder.
QString UserModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM user_general WHERE deleted_at IS NOT NULL AND id NOT IN ("
                          "SELECT created_by FROM receipt WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM receipt_item WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM shift WHERE created_by IS NOT NULL "
                          "UNION SELECT user_id FROM shift WHERE user_id IS NOT NULL "
                          "UNION SELECT created_by FROM `order` WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM receipt_payment WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM shift_transaction WHERE created_by IS NOT NULL)");
}
