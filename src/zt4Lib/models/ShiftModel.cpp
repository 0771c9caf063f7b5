#include "ShiftModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
const QString kSelect = QStringLiteral("SELECT s.* FROM shift s ORDER BY s.number DESC;");

// The kept shifts carry the numbering on, and a shift whose orders are still
// here stays until the order purge has taken them: without it those orders
// would lose their shift and never qualify for purging again.
const QString kPurge = QStringLiteral(
    "DELETE FROM shift WHERE closed_at < CAST(strftime('%s', 'now', ?) AS INTEGER) "
    "AND NOT (type = ? AND number = (SELECT MAX(g.number) FROM shift g WHERE g.type = ?)) "
    "AND NOT (type = ? AND number = (SELECT MAX(p.number) FROM shift p "
    "WHERE p.type = ? AND p.user_id IS shift.user_id)) "
    "AND NOT EXISTS (SELECT 1 FROM `order` o WHERE o.shift_uuid = shift.uuid)");
} // namespace

ShiftModel::ShiftModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ShiftModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShiftModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

Shift ShiftModel::lastGeneral() const
{
    ZT_SCOPE("lastGeneral");
    for (const Shift &shift : m_rows) {
        if (shift.type == Shift::GENERAL_TYPE)
            return shift;
    }
    return Shift();
}

VoidFuture ShiftModel::update(const QString &uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    QFuture<QList<Shift>> rows = AsyncSQLQuery::select<Shift>(kSelect);
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::applyOnGuiThread(this, rows,
                                                                     [](ShiftModel *model, const QList<Shift> &loaded) {
                                                                         model->beginResetModel();
                                                                         model->m_rows = loaded;
                                                                         model->endResetModel();
                                                                     }),
                                     ZT_FILE, "update", __LINE__);
}

VoidFuture ShiftModel::removeOldEntity(int dayOld)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kPurge, {AsyncSQLQuery::daysBack(dayOld), Shift::GENERAL_TYPE,
                                                                 Shift::GENERAL_TYPE, Shift::PERSONAL_TYPE,
                                                                 Shift::PERSONAL_TYPE}),
                                     ZT_FILE, "removeOldEntity", __LINE__);
}
