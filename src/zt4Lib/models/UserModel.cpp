#include "UserModel.h"

#include "ModelQuery.h"
#include "ModelSql.h"

#include "records/PinDigest.h"

UserModel::UserModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QVariant UserModel::roleData(const User &record, int role) const
{
    Q_UNUSED(record)
    Q_UNUSED(role)
    return {};
}

User UserModel::at(int row) const
{
    return recordAt(row);
}

User UserModel::byPinCode(const QString &pin) const
{
    ZT_SCOPE("UserModel::byPinCode");
    if (pin.isEmpty())
        return User();
    PinDigest::Attempt attempt(pin);
    PinDigest::Attempt::Verdict verdict = PinDigest::Attempt::NoMatch;
    User found = findRecord([&attempt, &verdict](const User &user) {
        if (user.deleted_at != 0)
            return false;
        verdict = attempt.check(user.pin);
        return verdict != PinDigest::Attempt::NoMatch;
    });
    if (verdict == PinDigest::Attempt::MatchNeedsRewrite) {
        const QString was = found.pin;
        found.pin = attempt.terminalForm();
        rewritePin(found.id, was, found.pin);
    }
    return found;
}

// The old form matches only until this update has run; the reload then puts
// the digest in the list too.
void UserModel::rewritePin(int id, const QString &was, const QString &digest) const
{
    // Only the row as it was read: a newer one from the exchange stays as it came.
    static const QString sql = QStringLiteral("UPDATE user_general SET pin = ? WHERE id = ? AND pin = ?");
    auto *self = const_cast<UserModel *>(this);
    ModelSql::execVoid(sql, {digest, id, was})
        .then(self, [self] { self->update(); })
        .onFailed([id](const AppException &exception) {
            // The user is logged in all the same; the next login tries again.
            Logger::debugInfo(QStringLiteral("the PIN of user %1 stays in its old form: %2")
                                  .arg(id)
                                  .arg(ModelQuery::failureText(exception)),
                              ZT_FILE, "UserModel::rewritePin", __LINE__, Logger::Warning);
        });
}

QString UserModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM user_general");
}

// A soft-deleted user stays while any document names them as its creator.
QString UserModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM user_general WHERE deleted_at IS NOT NULL AND id NOT IN ("
                          "SELECT created_by FROM receipt WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM receipt_item WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM shift WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM `order` WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM receipt_payment WHERE created_by IS NOT NULL "
                          "UNION SELECT created_by FROM shift_transaction WHERE created_by IS NOT NULL)");
}
