#include "SyncRepo.h"

#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"

#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// The savepoint nests inside a transaction the thread already holds (a flow's).
const QString kSavepoint = QStringLiteral("SAVEPOINT sync_repo");
const QString kRelease = QStringLiteral("RELEASE sync_repo");
const QString kRollback = QStringLiteral("ROLLBACK TO sync_repo");

const QString kCount = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM sync WHERE is_sync = 0) + (SELECT COUNT(*) FROM mqtt_sync WHERE is_sync = 0) "
    "AS count");

// The order of writing: `sync` numbers its rows, `mqtt_sync` has only the row number.
QString unsyncedStatement(Sync::Table table)
{
    return table == Sync::Table::Sync
               ? QStringLiteral("SELECT * FROM sync WHERE is_sync = 0 ORDER BY id LIMIT ?")
               : QStringLiteral("SELECT * FROM mqtt_sync WHERE is_sync = 0 ORDER BY rowid LIMIT ?");
}

QString marks(qsizetype count)
{
    QStringList list;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(QLatin1Char(','));
}

QString insertStatement(Sync::Table table, qsizetype rows)
{
    const QStringList columns = Sync::columns(table);
    const QString row = QLatin1Char('(') + marks(columns.size()) + QLatin1Char(')');
    QStringList groups;
    groups.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i)
        groups << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(Sync::tableName(table), columns.join(QStringLiteral(", ")), groups.join(QLatin1Char(',')));
}

// Runs work inside a savepoint on the calling thread's connection: every
// statement of it takes effect, or none when it throws.
template <typename Work>
auto inSavepoint(Work work)
{
    AsyncSQLQuery::execHere(kSavepoint);
    try {
        auto result = work();
        AsyncSQLQuery::execHere(kRelease);
        return result;
    } catch (...) {
        try {
            AsyncSQLQuery::execHere(kRollback);
            AsyncSQLQuery::execHere(kRelease);
        } catch (const DBException &) {
            // The first failure is the one to report.
        }
        throw;
    }
}

} // namespace

namespace {

// The rows bound through SQLite itself, the body as the UTF-8 text JSON is
// written in: no UTF-16 copy made of it for SQLite to turn back.
void insertThroughSqlite(sqlite3 *db, Sync::Table table, const QList<Sync> &rows, const QList<QByteArray> &texts)
{
    const qsizetype width = Sync::columns(table).size();
    AsyncSQLQuery::savepointHere([&] {
        QList<QByteArray> bodies;
        QVariantList values;
        for (qsizetype first = 0; first < rows.size(); first += SyncRepo::rowsPerInsert) {
            const qsizetype count = qMin<qsizetype>(SyncRepo::rowsPerInsert, rows.size() - first);
            const PreparedQueries::Direct held = PreparedQueries::direct(db, insertStatement(table, count));
            sqlite3_stmt *statement = held.get();
            bodies.clear();
            for (qsizetype i = 0; i < count; ++i) {
                const Sync &row = rows.at(first + i);
                values = row.toRowWithoutBody(table);
                const QByteArray written = texts.value(first + i);
                bodies.append(written.isEmpty() ? row.bodyJson() : written);
                const int base = int(i * width);
                for (int column = 0; column < int(width); ++column) {
                    if (column == 3)
                        SqliteDirect::bindUtf8(db, statement, base + column + 1, bodies.last());
                    else
                        SqliteDirect::bind(db, statement, base + column + 1, values.at(column));
                }
            }
            SqliteDirect::step(db, statement);
        }
    });
}

} // namespace

void SyncRepo::insertHere(Table table, const QList<Sync> &rows)
{
    insertHere(table, rows, {});
}

void SyncRepo::insertHere(Table table, const QList<Sync> &rows, const QList<QByteArray> &texts)
{
    if (rows.isEmpty())
        return;
    ThreadStorage *storage = ThreadStorage::instance();
    if (sqlite3 *db = storage ? SqliteDirect::handle(storage->database()) : nullptr) {
        insertThroughSqlite(db, table, rows, texts);
        return;
    }
    // Each text is prepared once and its values bound through SQLite itself
    // (the Qt driver's binding costs the square of a statement's values);
    // all the rows go in or none.
    const qsizetype width = Sync::columns(table).size();
    const qsizetype perRun = qMin<qsizetype>(rowsPerInsert, rows.size());
    const qsizetype fullRuns = rows.size() / perRun;
    const qsizetype rest = rows.size() - fullRuns * perRun;
    const auto fillFrom = [&rows, table](qsizetype first, qsizetype count, QVariantList &values) {
        for (qsizetype i = first; i < first + count; ++i)
            values << rows.at(i).toRow(table);
    };
    QList<AsyncSQLQuery::Statement> statements{
        {insertStatement(table, perRun), {}, 0, fullRuns, perRun * width,
         [&fillFrom, perRun](qsizetype run, QVariantList &values) { fillFrom(run * perRun, perRun, values); }}};
    if (rest > 0) {
        statements.append({insertStatement(table, rest), {}, 0, 1, rest * width,
                           [&fillFrom, first = fullRuns * perRun, rest](qsizetype, QVariantList &values) {
                               fillFrom(first, rest, values);
                           }});
    }
    AsyncSQLQuery::execTransactionHere(statements);
}

int SyncRepo::markSyncedHere(Table table, const QStringList &uuids)
{
    if (uuids.isEmpty())
        return 0;
    auto mark = [&] {
        int marked = 0;
        for (qsizetype first = 0; first < uuids.size(); first += uuidsPerMark) {
            const qsizetype count = qMin<qsizetype>(uuidsPerMark, uuids.size() - first);
            QVariantList values;
            for (qsizetype i = first; i < first + count; ++i)
                values << uuids.at(i);
            // Only unsent rows change, so the answer is what the unsent count loses.
            QSqlQuery query = AsyncSQLQuery::execHere(
                QStringLiteral("UPDATE %1 SET is_sync = 1 WHERE is_sync = 0 AND uuid IN (%2)")
                    .arg(Sync::tableName(table), marks(count)),
                values);
            marked += qMax(0, query.numRowsAffected());
        }
        return marked;
    };
    return uuids.size() <= uuidsPerMark ? mark() : inSavepoint(mark);
}

QList<Sync> SyncRepo::unsyncedHere(Table table, int limit)
{
    return AsyncSQLQuery::selectHere<Sync>(unsyncedStatement(table), {limit});
}

int SyncRepo::countUnsyncedHere()
{
    QSqlQuery query = AsyncSQLQuery::execHere(kCount);
    return query.next() ? query.value(0).toInt() : 0;
}

VoidFuture SyncRepo::insert(QList<Sync> rows)
{
    if (rows.isEmpty())
        return QtFuture::makeReadyFuture();
    return AsyncSQLQuery::offGuiThread([rows = std::move(rows)] { insertHere(Table::Sync, rows); });
}

VoidFuture SyncRepo::insertMqttSync(const QList<Sync> &rows)
{
    if (rows.isEmpty())
        return QtFuture::makeReadyFuture();
    return AsyncSQLQuery::offGuiThread([rows] { insertHere(Table::MqttSync, rows); });
}

QFuture<int> SyncRepo::synced(const QStringList &uuids)
{
    if (uuids.isEmpty())
        return QtFuture::makeReadyFuture(0);
    return AsyncSQLQuery::offGuiThread([uuids] { return markSyncedHere(Table::Sync, uuids); });
}

QFuture<int> SyncRepo::mqttSynced(const QStringList &uuids)
{
    if (uuids.isEmpty())
        return QtFuture::makeReadyFuture(0);
    return AsyncSQLQuery::offGuiThread([uuids] { return markSyncedHere(Table::MqttSync, uuids); });
}

QFuture<QList<Sync>> SyncRepo::unsynced(int limit)
{
    return AsyncSQLQuery::offGuiThread([limit] { return unsyncedHere(Table::Sync, limit); });
}

QFuture<QList<Sync>> SyncRepo::unsyncedMqtt(int limit)
{
    return AsyncSQLQuery::offGuiThread([limit] { return unsyncedHere(Table::MqttSync, limit); });
}
