#include "KktTaskModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
const QString kPurge =
    QStringLiteral("DELETE FROM kkt_task WHERE updated_at < CAST(strftime('%s', 'now', ?) AS INTEGER)");
} // namespace

KktTaskModel::KktTaskModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int KktTaskModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant KktTaskModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

VoidFuture KktTaskModel::removeOldEntity(int day)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kPurge, {AsyncSQLQuery::daysBack(day)}), ZT_FILE, "removeOldEntity", __LINE__);
}
