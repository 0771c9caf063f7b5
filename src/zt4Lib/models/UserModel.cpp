#include "UserModel.h"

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
