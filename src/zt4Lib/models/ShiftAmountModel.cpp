#include "ShiftAmountModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM shift_amount WHERE shift_uuid = ? AND deleted_at IS NULL");
const QString kPurge = QStringLiteral(
    "DELETE FROM shift_amount WHERE deleted_at IS NOT NULL "
    "AND created_at < CAST(strftime('%s', 'now', ?) AS INTEGER)");
} // namespace

ShiftAmountModel::ShiftAmountModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ShiftAmountModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShiftAmountModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

VoidFuture ShiftAmountModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    QFuture<QList<ShiftAmount>> rows = AsyncSQLQuery::select<ShiftAmount>(kSelect, {shiftUuid});
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, rows,
                                        [](ShiftAmountModel *model, const QList<ShiftAmount> &loaded) {
                                            model->beginResetModel();
                                            model->m_rows = loaded;
                                            model->endResetModel();
                                        }),
        ZT_FILE, "update", __LINE__);
}

VoidFuture ShiftAmountModel::removeOldEntity(int day)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kPurge, {AsyncSQLQuery::daysBack(day)}), ZT_FILE, "removeOldEntity", __LINE__);
}
