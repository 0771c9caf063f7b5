#include "UserModel.h"

#include "records/PinDigest.h"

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
    if (pin.isEmpty())
        return User();
    PinDigest::Attempt attempt(pin);
    const QList<PinMatch> matching = liveUsersWithPin(attempt);
    if (matching.size() > 1) {
        QStringList ids;
        for (const PinMatch &match : matching)
            ids << QString::number(match.user.id);
        ZT_LOG(QStringLiteral("Login refused: the code is the PIN of %1 users (ids %2)")
                   .arg(matching.size())
                   .arg(ids.join(QStringLiteral(", "))),
               "UserModel::byPinCode", Logger::Warning);
        return User();
    }
    if (matching.isEmpty() || !matching.first().user.is_active)
        return User();
    User found = matching.first().user;
    if (matching.first().needsRewrite) {
        const QString was = found.pin;
        found.pin = attempt.terminalForm();
        rewritePin(found.id, was, found.pin);
    }
    return found;
}

// The code is digested once for the whole list; this only decides which rows take part.
QList<UserModel::PinMatch> UserModel::liveUsersWithPin(PinDigest::Attempt &attempt) const
{
    QList<PinMatch> matching;
    const Snapshot rows = snapshot();
    for (const User &user : rows->list) {
        if (user.deleted_at != 0)
            continue;
        const PinDigest::Attempt::Verdict verdict = attempt.check(user.pin);
        if (verdict != PinDigest::Attempt::NoMatch)
            matching.append({user, verdict == PinDigest::Attempt::MatchNeedsRewrite});
    }
    return matching;
}

// The old form matches only until this update has run; the reload then puts
// the digest in the list too.
void UserModel::rewritePin(int id, const QString &was, const QString &digest) const
{
    // Only the row as it was read: a newer one from the exchange stays as it came.
    static const QString sql = QStringLiteral("UPDATE user_general SET pin = ? WHERE id = ? AND pin = ?");
    auto *self = const_cast<UserModel *>(this);
    const QFuture<bool> written = AsyncSQLQuery::run(sql, {digest, id, was}).then([] { return true; });
    AsyncSQLQuery::applyOnGuiThread(self, written, [](UserModel *model, bool) { model->update(); })
        .onFailed([id](const AppException &exception) {
            // The user is logged in all the same; the next login tries again.
            Logger::debugInfo(QStringLiteral("the PIN of user %1 stays in its old form: %2")
                                  .arg(id)
                                  .arg(AsyncSQLQuery::failureText(exception)),
                              ZT_FILE, "UserModel::rewritePin", __LINE__, Logger::Warning);
        });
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
