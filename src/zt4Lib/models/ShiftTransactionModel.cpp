#include "ShiftTransactionModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM shift_transaction WHERE shift_uuid = ?");
const QString kPurge = QStringLiteral(
    "DELETE FROM shift_transaction WHERE deleted_at IS NOT NULL "
    "OR NOT EXISTS (SELECT 1 FROM shift s WHERE s.uuid = shift_transaction.shift_uuid)");
} // namespace

ShiftTransactionModel::ShiftTransactionModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ShiftTransactionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShiftTransactionModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

VoidFuture ShiftTransactionModel::update(const QString &shiftUuid)
{
    ZT_SCOPE("update");
    QFuture<QList<ShiftTransaction>> rows = AsyncSQLQuery::select<ShiftTransaction>(kSelect, {shiftUuid});
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, rows,
                                        [](ShiftTransactionModel *model, const QList<ShiftTransaction> &loaded) {
                                            model->beginResetModel();
                                            model->m_rows = loaded;
                                            model->endResetModel();
                                        }),
        ZT_FILE, "update", __LINE__);
}

VoidFuture ShiftTransactionModel::removeOldEntity(int dayOld)
{
    Q_UNUSED(dayOld)
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kPurge), ZT_FILE, "removeOldEntity", __LINE__);
}
