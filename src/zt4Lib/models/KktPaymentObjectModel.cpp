#include "KktPaymentObjectModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

#include <QMutexLocker>

#include <iterator>

namespace {
const QString kKktPaymentObjectSelect = QStringLiteral("SELECT * FROM kkt_payment_object;");
} // namespace

KktPaymentObjectModel::KktPaymentObjectModel(QObject *parent)
    : EntityModel(parent)
    , m_rows(std::make_shared<const Rows>())
{
}

std::shared_ptr<const KktPaymentObjectModel::Rows> KktPaymentObjectModel::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    return m_rows;
}

int KktPaymentObjectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(snapshot()->size());
}

QVariant KktPaymentObjectModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<const Rows> rows = snapshot();
    const int row = index.row();
    if (row < 0 || row >= rows->size())
        return QVariant();
    const KktPaymentObject &entry = *std::next(rows->cbegin(), row);
    switch (role) {
    case IdRole:
        return entry.id;
    case SystemCodeRole:
        return entry.system_code;
    case SystemNameRole:
        return entry.system_name;
    case NameRole:
        return entry.name;
    case CreatedAtRole:
        return qint64(entry.created_at);
    case UpdatedAtRole:
        return qint64(entry.updated_at);
    default:
        return QVariant();
    }
}

KktPaymentObject KktPaymentObjectModel::byId(int id) const
{
    return snapshot()->value(id);
}

VoidFuture KktPaymentObjectModel::update(QString uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    // Records are plain values, so they leave the query's thread safely; a
    // later row of an id replaces an earlier one.
    QFuture<Rows> rows = AsyncSQLQuery::read(kKktPaymentObjectSelect, {}, [](QSqlQuery &query) {
        Rows loaded;
        for (const KktPaymentObject &entry : AsyncSQLQuery::records<KktPaymentObject>(query))
            loaded.insert(entry.id, entry);
        return loaded;
    });
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, rows,
                                        [](KktPaymentObjectModel *model, Rows &loaded) {
                                            ZT_SCOPE("install");
                                            auto next = std::make_shared<const Rows>(std::move(loaded));
                                            model->beginResetModel();
                                            {
                                                QMutexLocker lock(&model->m_mutex);
                                                model->m_rows.swap(next);
                                            }
                                            model->endResetModel();
                                        }),
        ZT_FILE, "update", __LINE__);
}

VoidFuture KktPaymentObjectModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    return QtFuture::makeReadyFuture();
}
