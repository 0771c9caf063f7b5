#include "KktPaymentObjectModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM kkt_payment_object;");
} // namespace

KktPaymentObjectModel::KktPaymentObjectModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int KktPaymentObjectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KktPaymentObjectModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

VoidFuture KktPaymentObjectModel::update(const QString &uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    // Records are plain values, so they leave the query's thread safely.
    QFuture<QMap<int, QSqlRecord>> rows = AsyncSQLQuery::read(kSelect, {}, [](QSqlQuery &query) {
        QMap<int, QSqlRecord> loaded;
        while (query.next()) {
            const QSqlRecord record = query.record();
            loaded.insert(record.value(QStringLiteral("id")).toInt(), record);
        }
        return loaded;
    });
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, rows,
                                        [](KktPaymentObjectModel *model, const QMap<int, QSqlRecord> &loaded) {
                                            model->beginResetModel();
                                            model->m_rows = loaded;
                                            model->endResetModel();
                                        }),
        ZT_FILE, "update", __LINE__);
}
