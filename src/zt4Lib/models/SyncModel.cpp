#include "SyncModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "records/SyncEntity.h"
#include "records/SyncEntityV2.h"

#include <QDateTime>
#include <QUuid>

namespace {

// Sent changes the queue keeps, newest by row number, for looking back.
constexpr int kKeptSentChanges = 5000;

const QString kCount = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM sync WHERE is_sync = ?) + (SELECT COUNT(*) FROM mqtt_sync WHERE is_sync = ?) "
    "AS count");
const QString kTrimSync = QStringLiteral(
    "DELETE FROM sync WHERE is_sync = ? AND id NOT IN "
    "(SELECT id FROM sync WHERE is_sync = ? ORDER BY id DESC LIMIT ?)");
const QString kTrimMqttSync = QStringLiteral("DELETE FROM mqtt_sync WHERE is_sync = ?");

QString insertStatement()
{
    const QStringList columns = Sync::columns(Sync::Table::Sync);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(Sync::tableName(Sync::Table::Sync), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

SyncModel::SyncModel(EnvVariable<User> *user, QObject *parent)
    : QAbstractListModel(parent), m_user(user)
{
    if (m_user) {
        m_userId = quint64(qMax(0, m_user->value().id));
        connect(m_user, &PrivateEnvVariable::changed, this,
                [this] { m_userId = quint64(qMax(0, m_user->value().id)); });
    }
}

int SyncModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count.value();
}

QVariant SyncModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

void SyncModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

bool SyncModel::isReadOnly() const
{
    return m_readOnly;
}

VoidFuture SyncModel::insert(SyncEntity *record)
{
    ZT_SCOPE("insert");
    if (!record)
        return QtFuture::makeReadyFuture();
    return queue(record->uuid, record->tableName(), record->toJson());
}

VoidFuture SyncModel::insert(SyncEntityV2 *record)
{
    ZT_SCOPE("insert");
    if (!record)
        return QtFuture::makeReadyFuture();
    return queue(record->uuid, record->tableName(), record->changedToJson());
}

VoidFuture SyncModel::insertV2(SyncEntityV2 *record)
{
    return insert(record);
}

VoidFuture SyncModel::queue(const QString &entityUuid, const QString &table, const QJsonObject &body)
{
    return queueAll({Change{entityUuid, table, body}});
}

VoidFuture SyncModel::queueAll(const QList<Change> &changes)
{
    if (m_readOnly || changes.isEmpty())
        return QtFuture::makeReadyFuture();
    const quint64 updatedBy = m_userId;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVariantList values;
    qsizetype perRow = 0;
    for (const Change &change : changes) {
        Sync row;
        row.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        row.entity_uuid = change.entityUuid;
        row.name = change.table;
        row.body = change.body;
        row.is_sync = false;
        row.updated_by = updatedBy;
        row.updated_at = now;
        const QVariantList one = row.toRow(Sync::Table::Sync);
        perRow = one.size();
        values << one;
    }

    static const QString statement = insertStatement();
    const qsizetype count = changes.size();
    const std::shared_ptr<CountGate> gate = m_gate;
    QFuture<quint64> stamped = AsyncSQLQuery::offGuiThread([gate, values, count, perRow] {
        std::shared_lock lock(gate->mutex);
        if (count == 1) {
            AsyncSQLQuery::execHere(statement, values);
        } else {
            // Runs here, on this thread; all the rows go in or none.
            AsyncSQLQuery::execTransaction({{statement, values, 0, count, perRow}}).waitForFinished();
        }
        return gate->writes.fetch_add(quint64(count)) + quint64(count);
    });
    // The answer finishes with the write; the count follows on the GUI thread.
    VoidFuture written = stamped.then([this, count](quint64 last) {
        QMetaObject::invokeMethod(this, [this, count, last] {
            for (quint64 stamp = last - quint64(count) + 1; stamp <= last; ++stamp)
                addWrite(stamp);
        });
    });
    return AsyncSQLQuery::logAndPass(written, ZT_FILE, "queue", __LINE__);
}

void SyncModel::addWrite(quint64 stamp)
{
    beginResetModel();
    m_count.addWrite(stamp);
    endResetModel();
}

void SyncModel::applyRecount(const Recount &recount)
{
    beginResetModel();
    m_count.applyRecount(recount.serial, recount.seenWrites, recount.counted);
    endResetModel();
}

VoidFuture SyncModel::update(const QString &uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    if (m_readOnly)
        return QtFuture::makeReadyFuture();
    const std::shared_ptr<CountGate> gate = m_gate;
    QFuture<Recount> counted = AsyncSQLQuery::offGuiThread([gate] {
        std::unique_lock lock(gate->mutex);
        QSqlQuery query = AsyncSQLQuery::execHere(kCount, {0, 0});
        Recount recount;
        recount.counted = query.next() ? query.value(0).toInt() : 0;
        recount.seenWrites = gate->writes.load();
        recount.serial = ++gate->recounts;
        return recount;
    });
    return AsyncSQLQuery::logAndPass(
        AsyncSQLQuery::applyOnGuiThread(this, counted,
                                        [](SyncModel *model, const Recount &recount) { model->applyRecount(recount); }),
        ZT_FILE, "update", __LINE__);
}

VoidFuture SyncModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    if (m_readOnly)
        return QtFuture::makeReadyFuture();
    return AsyncSQLQuery::offGuiThread([] {
        try {
            AsyncSQLQuery::execHere(kTrimSync, {1, 1, kKeptSentChanges});
            AsyncSQLQuery::execHere(kTrimMqttSync, {1});
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "removeOldEntity", __LINE__);
        }
    });
}
