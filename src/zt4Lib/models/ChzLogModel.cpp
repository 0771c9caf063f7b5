#include "ChzLogModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "repositories/EntityRepo.h"

#include <QPointer>

#include <QThread>

namespace {
// req_timestamp is text and so is the cut-off: seconds compare as numbers,
// and a millisecond stamp compares by its leading seconds.
const QString kChzLogPurge = QStringLiteral("DELETE FROM chz_logs WHERE req_timestamp < strftime('%s', 'now', ?)");
} // namespace

ChzLogModel::ChzLogModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ChzLogModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ChzLogModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

QHash<int, QByteArray> ChzLogModel::roleNames() const
{
    return {{ReqIdRole, "reqIdRole"}, {ReqTimestampRole, "reqTimestampRole"}, {CodeRole, "codeRole"}, {IsSyncRole, "isSyncRole"}};
}

VoidFuture ChzLogModel::insert(const ChzLog &log)
{
    if (!log.isValid()) {
        // An empty answer would otherwise take the empty key and refuse every later empty answer.
        ZT_LOG(QStringLiteral("no request id: nothing to log"), "insert", Logger::Debug);
        return QtFuture::makeReadyFuture();
    }
    QPointer<ChzLogModel> guard(this);
    return EntityRepo::insert(&log).then([guard] {
        ZT_SCOPE("operator()");
        if (guard)
            guard->update();
    });
}

VoidFuture ChzLogModel::update(const QString &uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    if (QThread::currentThread() == thread())
        reset();
    else
        QMetaObject::invokeMethod(this, reset, Qt::QueuedConnection);
    return QtFuture::makeReadyFuture();
}

VoidFuture ChzLogModel::removeOldEntity(int day)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kChzLogPurge, {AsyncSQLQuery::daysBack(day)}), ZT_FILE, "removeOldEntity", __LINE__);
}
