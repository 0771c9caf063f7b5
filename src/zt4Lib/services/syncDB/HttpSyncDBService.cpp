#include "HttpSyncDBService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"
#include "env/AppEnv.h"
#include "flows/ShiftFlowWork.h"
#include "records/Order.h"
#include "records/PinDigest.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"
#include "records/Shift.h"
#include "services/api/ZTAPI.h"
#include "services/api/ZTAPIException.h"
#include "services/env/ENVRepo.h"
#include "services/mqtt/MessageProof.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/ReceivedAge.h"
#include "services/received/ReceivedTables.h"
#include "services/restore/RestoredCopy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QJsonDocument>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

const QString kLastUpdateKey = QStringLiteral("last_update");
const QString kUserTable = QStringLiteral("user_general");
const QString kPinColumn = QStringLiteral("pin");
const QString kUuidColumn = QStringLiteral("uuid");
const QString kUpdatedAt = QStringLiteral("updated_at");

// Whole numbers within the 64-bit range; anything else is no whole number.
bool wholeNumber(double value, qint64 *out)
{
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) >= 9.2e18)
        return false;
    *out = qint64(value);
    return true;
}

QString quotedColumn(const QString &column)
{
    QString text = column;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Tables are names of syncTables() only; "order" and "table" are keywords.
QString quotedTable(const QString &table)
{
    return QLatin1Char('`') + table + QLatin1Char('`');
}

// The terminal's digests of the codes the exchange has met in this process. Every answer repeats
// the rows of the interval before it, so each user changed lately comes again and again; digesting
// each of their codes anew (about 15 ms of a core apiece, on the point's two) gave the same value.
// Known by a keyed hash, the key made at start and never kept: no code is held as it is.
class KnownDigests
{
public:
    QString digest(const QString &pin)
    {
        const QByteArray known = QMessageAuthenticationCode::hash(pin.toUtf8(), m_key, QCryptographicHash::Sha256);
        {
            QMutexLocker lock(&m_mutex);
            const auto found = m_digests.constFind(known);
            if (found != m_digests.cend())
                return *found;
        }
        const QString digest = PinDigest::digest(pin);
        QMutexLocker lock(&m_mutex);
        // A point has some dozens of users: a bound that is never reached keeps it small all the same.
        if (m_digests.size() >= kBound)
            m_digests.clear();
        m_digests.insert(known, digest);
        return digest;
    }

private:
    static constexpr qsizetype kBound = 1000;
    const QByteArray m_key = [] {
        QByteArray key(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), key.size() / 4);
        return key;
    }();
    QMutex m_mutex;
    QHash<QByteArray, QString> m_digests;
};

// The terminal never stores a PIN itself, only its digest; a PIN sent as a
// number is the same code as its digits.
QVariant storedValue(const QString &table, const QString &column, const QJsonValue &value)
{
    if (column == kPinColumn && table == kUserTable && (value.isString() || value.isDouble())) {
        const QString pin = HttpSyncDBService::columnValue(value).toString();
        if (!pin.isEmpty() && !PinDigest::isDigest(pin)) {
            static KnownDigests known;
            return known.digest(pin);
        }
    }
    return HttpSyncDBService::columnValue(value);
}

QSqlDatabase connectionHere()
{
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage) {
        throw DBException(QSqlError(QStringLiteral("ThreadStorage"), QStringLiteral("The connection store is gone"),
                                    QSqlError::ConnectionError));
    }
    return storage->database();
}

// The rows of the table with a change of this terminal still waiting in the
// queue, but for the changes the exchange carried: the answer already holds those.
QSet<QString> rowsWithWaitingChanges(QSqlDatabase &db, const QString &table, const QSet<QString> &carried)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT uuid, entity_uuid FROM sync WHERE is_sync = 0 AND name = ?")))
        throw DBException(query.lastError());
    query.addBindValue(table);
    if (!query.exec())
        throw DBException(query.lastError());
    QSet<QString> waiting;
    while (query.next()) {
        if (!carried.contains(query.value(0).toString()))
            waiting.insert(query.value(1).toString());
    }
    return waiting;
}

// The column of the table's one single-column uniqueness constraint; empty when it has none.
QString keyColumn(QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT min(i.name) FROM pragma_index_list(?) l JOIN pragma_index_info(l.name) i "
                                      "WHERE l.\"unique\" = 1 GROUP BY l.name HAVING count(*) = 1")))
        throw DBException(query.lastError());
    query.addBindValue(table);
    if (!query.exec())
        throw DBException(query.lastError());
    return query.next() ? query.value(0).toString() : QString();
}

// Writes received rows column by column: a column the row lacks keeps its
// stored value, or takes the schema's default in a new row. Whether a row is
// written at all, its age included, ReceivedTables::admit() decided before.
// Rows of one answer mostly carry the same columns: each
// statement is prepared once per set of columns and run through SQLite itself.
class RowWriter
{
public:
    RowWriter(QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_db(SqliteDirect::handle(db)), m_table(table), m_columns(columns),
          m_key(int(columns.indexOf(keyColumn(db, table)))),
          m_pin(table == kUserTable ? int(columns.indexOf(kPinColumn)) : -1)
    {
        if (!m_db) {
            throw DBException(QSqlError(QStringLiteral("RowWriter"), QStringLiteral("The connection is no SQLite one"),
                                        QSqlError::ConnectionError));
        }
    }

    // Whether the table changed: a row equal to the stored one (an echo of
    // what this terminal sent) leaves it as it was.
    bool write(const QJsonObject &row)
    {
        if (!sameColumnsAsBefore(row))
            collect(row);
        if (m_carried.isEmpty())
            return false;
        const qsizetype key = m_carried.indexOf(m_key);
        if (key < 0 || m_values.at(key).isNull())
            return insert(false);
        if (!m_askFirst.contains(m_carried)) {
            try {
                // A stored key leaves the insert undone (the table's own REPLACE
                // would lose the columns the row lacks): the row is laid over it.
                return insert(true) || update(key);
            } catch (const DBException &e) {
                // SQLite checks NOT NULL before the key: a partial row of a
                // stored key fails the insert. Rows of its columns ask first.
                if (!isConstraint(e) || sqlite3_get_autocommit(m_db))
                    throw;
                m_askFirst.insert(m_carried);
            }
        }
        return isStored(m_values.at(key)) ? update(key) : insert(false);
    }

private:
    enum Kind { Exists = -1, Insert = -2, Update = -3, InsertNew = -4 };

    static bool isConstraint(const DBException &e)
    {
        return (e.error().nativeErrorCode().toInt() & 0xff) == SQLITE_CONSTRAINT;
    }

    bool isStored(const QVariant &key)
    {
        m_shape = {Exists};
        sqlite3_stmt *statement = prepared([this] {
            return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                .arg(quotedTable(m_table), quotedColumn(m_columns.at(m_key)));
        });
        SqliteDirect::bind(m_db, statement, 1, key);
        return SqliteDirect::step(m_db, statement);
    }

    QVariant valueOf(int column, const QJsonValue &value) const
    {
        return column == m_pin ? storedValue(m_table, kPinColumn, value) : HttpSyncDBService::columnValue(value);
    }

    // Rows of one answer mostly carry the same columns: a row of as many keys
    // as the row before carried columns, holding each of them, carries just those.
    bool sameColumnsAsBefore(const QJsonObject &row)
    {
        m_values.clear();
        if (m_carried.isEmpty() || row.size() != m_carried.size())
            return false;
        for (const int column : std::as_const(m_carried)) {
            const auto found = row.constFind(m_columns.at(column));
            if (found == row.constEnd())
                return false;
            m_values.append(valueOf(column, *found));
        }
        return true;
    }

    // The columns the row carries and their values, in column order.
    void collect(const QJsonObject &row)
    {
        m_carried.clear();
        m_values.clear();
        for (int column = 0; column < m_columns.size(); ++column) {
            const auto found = row.constFind(m_columns.at(column));
            if (found == row.constEnd())
                continue;
            m_carried.append(column);
            m_values.append(valueOf(column, *found));
        }
    }

    // Whether the row was added; a new one only gives way to a stored row of the same key.
    bool insert(bool onlyNew)
    {
        m_shape = m_carried;
        m_shape.prepend(onlyNew ? InsertNew : Insert);
        sqlite3_stmt *statement = prepared([this, onlyNew] {
            QStringList names;
            for (const int column : std::as_const(m_carried))
                names << quotedColumn(m_columns.at(column));
            QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                               .arg(quotedTable(m_table), names.join(QLatin1Char(',')),
                                    HttpSyncDBService::sqlPlaceholder(int(m_carried.size()), 1));
            if (onlyNew)
                text += QStringLiteral(" ON CONFLICT(%1) DO NOTHING").arg(quotedColumn(m_columns.at(m_key)));
            return text;
        });
        for (qsizetype i = 0; i < m_values.size(); ++i)
            SqliteDirect::bind(m_db, statement, int(i + 1), m_values.at(i));
        SqliteDirect::step(m_db, statement);
        return sqlite3_changes(m_db) > 0;
    }

    // Whether the stored row took a value it did not hold.
    bool update(qsizetype key)
    {
        if (m_carried.size() < 2)
            return false;
        m_shape = m_carried;
        m_shape.prepend(Update);
        sqlite3_stmt *statement = prepared([this] {
            // Numbered marks: the values set are compared with the stored ones by the same marks.
            QStringList assignments;
            QStringList differences;
            for (const int column : std::as_const(m_carried)) {
                if (column == m_key)
                    continue;
                const QString mark = QStringLiteral("?%1").arg(assignments.size() + 1);
                assignments << QStringLiteral("%1 = %2").arg(quotedColumn(m_columns.at(column)), mark);
                differences << QStringLiteral("%1 IS NOT %2").arg(quotedColumn(m_columns.at(column)), mark);
            }
            QString text = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                               .arg(quotedTable(m_table), assignments.join(QLatin1Char(',')),
                                    quotedColumn(m_columns.at(m_key)))
                               .arg(assignments.size() + 1);
            text += QStringLiteral(" AND (%1)").arg(differences.join(QStringLiteral(" OR ")));
            return text;
        });
        int position = 0;
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            if (i != key)
                SqliteDirect::bind(m_db, statement, ++position, m_values.at(i));
        }
        SqliteDirect::bind(m_db, statement, ++position, m_values.at(key));
        SqliteDirect::step(m_db, statement);
        return sqlite3_changes(m_db) > 0;
    }

    // The statement of m_shape, prepared from text() the first time.
    template<typename Text>
    sqlite3_stmt *prepared(Text text)
    {
        auto found = m_statements.find(m_shape);
        if (found == m_statements.end()) {
            auto statement = std::make_shared<SqliteDirect::Statement>(SqliteDirect::prepare(m_db, text()));
            found = m_statements.emplace(m_shape, std::move(statement));
        }
        return found.value()->get();
    }

    sqlite3 *const m_db;
    const QString m_table;
    const QStringList m_columns;
    // Positions among m_columns, -1 when the table has no such column.
    const int m_key;
    const int m_pin;
    // The row at hand: the positions of the columns it carries and their values, in column order.
    QList<int> m_carried;
    QVariantList m_values;
    // A statement's kind followed by the columns it writes.
    QList<int> m_shape;
    QHash<QList<int>, std::shared_ptr<SqliteDirect::Statement>> m_statements;
    // Sets of columns whose insert of a stored key failed a constraint.
    QSet<QList<int>> m_askFirst;
};

// The row's key as the log names it: its uuid, else its id or its key.
QString rowKey(const QJsonObject &row)
{
    for (const char *column : {"uuid", "id", "key"}) {
        const QJsonValue value = row.value(QLatin1String(column));
        if (!value.isUndefined() && !value.isNull())
            return value.toVariant().toString();
    }
    return QString();
}

// PINs digested before the write lock is taken: each takes about 15 ms.
QJsonArray withPinDigests(const QString &table, QJsonArray rows)
{
    if (table != kUserTable)
        return rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const QJsonValue pin = row.value(kPinColumn);
        if (!pin.isString() && !pin.isDouble())
            continue;
        row.insert(kPinColumn, storedValue(table, kPinColumn, pin).toString());
        rows.replace(i, row);
    }
    return rows;
}

// A row the table cannot take is kept aside with its error, and the rest of
// the answer is written: a row is written by one statement (an insert, or
// the update of the stored row it gave way to), which SQLite undoes whole
// when it fails. (A savepoint of each row's own made SQLite copy every page
// the row touched into a statement journal, about three times the write.)
// Answers the rows that changed the table.
QJsonArray writeRows(QSqlDatabase &db, const QString &table, const QStringList &columns, const QJsonArray &rows,
                     const QSet<QString> &keptLocal, ReceivedTables &received)
{
    QJsonArray changed;
    RowWriter writer(db, table, columns);
    sqlite3 *const handle = SqliteDirect::handle(db);
    for (const QJsonValue &row : rows) {
        QJsonObject object = row.toObject();
        if (!ReceivedTables::writes(received.admit(table, object, keptLocal)))
            continue;
        try {
            if (writer.write(object))
                changed.append(object);
        } catch (const AppException &e) {
            // A failure that ended the transaction (a full disk) ends the table's write.
            if (sqlite3_get_autocommit(handle))
                throw;
            ZT_LOG(QStringLiteral("received row kept aside: table %1, key %2, from %3: %4")
                       .arg(table, rowKey(object), received.policy().label(), AsyncSQLQuery::failureText(e)),
                   "updateTable", Logger::Warning);
        }
    }
    return changed;
}

} // namespace

HttpSyncDBService::HttpSyncDBService(ZTAPI *api, AppEnv *env, QObject *parent)
    : IService(parent), m_api(api), m_env(env)
{
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { update(); });
    connect(&m_env->isOnline, &PrivateEnvVariable::changed, this, &HttpSyncDBService::run);
    connect(&m_env->syncConfig, &PrivateEnvVariable::changed, this, &HttpSyncDBService::followInterval);
}

HttpSyncDBService::~HttpSyncDBService()
{
    m_syncTimer.stop();
    // The task uses this service and the environment to its end.
    m_currentSync.waitForFinished();
}

const QStringList &HttpSyncDBService::syncTables()
{
    static const QStringList tables = [] {
        QStringList names{
            QStringLiteral("acquiring"),
            QStringLiteral("barcode"),
            QStringLiteral("client"),
            QStringLiteral("config"),
            QStringLiteral("department"),
            QStringLiteral("discount"),
            QStringLiteral("discount_step"),
            QStringLiteral("finance_category"),
            QStringLiteral("hall"),
            QStringLiteral("keg"),
            QStringLiteral("keg_action"),
            QStringLiteral("kkt"),
            QStringLiteral("kkt_payment_object"),
            QStringLiteral("legal_entity"),
            QStringLiteral("menu"),
            QStringLiteral("menu_category"),
            QStringLiteral("nomenclature"),
            QStringLiteral("order"),
            QStringLiteral("order_screen_app"),
            QStringLiteral("order_status"),
            QStringLiteral("payment_type"),
            QStringLiteral("printer"),
            QStringLiteral("promo_image"),
            QStringLiteral("receipt"),
            QStringLiteral("receipt_fiscal"),
            QStringLiteral("receipt_item"),
            QStringLiteral("receipt_item_recipe_change"),
            QStringLiteral("receipt_payment"),
            QStringLiteral("recipe"),
            QStringLiteral("recipe_change"),
            QStringLiteral("recipe_change_group"),
            QStringLiteral("recipe_change_group_rule"),
            QStringLiteral("recipe_change_to"),
            QStringLiteral("recipe_change_to_size"),
            QStringLiteral("recipe_item"),
            QStringLiteral("recipe_size"),
            QStringLiteral("scale"),
            QStringLiteral("scanner"),
            QStringLiteral("shift"),
            QStringLiteral("shift_amount"),
            QStringLiteral("shift_transaction"),
            QStringLiteral("table"),
            QStringLiteral("tap"),
            QStringLiteral("user_general"),
        };
        // Code-unit order, the order of asking and of writing.
        std::sort(names.begin(), names.end());
        return names;
    }();
    return tables;
}

int HttpSyncDBService::interval() const
{
    const int ms = m_env->syncConfig.value().http_sync_ms;
    // No pause at all would run exchanges back to back.
    return ms > 0 ? ms : defaultIntervalMs;
}

void HttpSyncDBService::run()
{
    ZT_SCOPE("HttpSyncDBService::run");
    if (!m_env->isOnline.value()) {
        m_syncTimer.stop();
        reportOffline();
        return;
    }
    if (m_syncTimer.isActive())
        return;
    update();
    m_syncTimer.start(interval());
}

void HttpSyncDBService::followInterval()
{
    // The timer is armed before the first exchange brings the configuration: without this the
    // default period would stay in force while the end of each exchange tells the configured one.
    const int ms = interval();
    if (!m_syncTimer.isActive() || m_syncTimer.interval() == ms)
        return;
    m_syncTimer.start(ms);
    Q_EMIT intervalChanged(ms);
}

void HttpSyncDBService::stop()
{
    ZT_SCOPE("HttpSyncDBService::stop");
    if (!m_firstSyncPending.exchange(true))
        Q_EMIT firstSyncPendingChanged();
    m_syncTimer.stop();
    m_currentSync.waitForFinished();
}

VoidFuture HttpSyncDBService::update()
{
    if (!m_currentSync.isFinished())
        return m_currentSync;
    // A promise of its own rather than the task's future: waiting for it
    // (stop, quitting) never pulls the exchange onto the waiting GUI thread.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_currentSync = promise->future();
    // The catch-ups asked for before this exchange starts are the ones it answers.
    m_exchangeCatchUp = m_catchUpAsked;
    QThreadPool::globalInstance()->start([this, promise, hold = PoolWork::Hold()] {
        m_backlog = false;
        exchange();
        hold.wait();
        // Asked for before the end is told: this object stays until then.
        if (m_backlog)
            QMetaObject::invokeMethod(this, &HttpSyncDBService::drainBacklog, Qt::QueuedConnection);
        promise->finish();
    });
    return m_currentSync;
}

void HttpSyncDBService::drainBacklog()
{
    // Only while exchanges run on the timer: stopped or offline, the backlog waits.
    if (!m_syncTimer.isActive())
        return;
    if (!m_currentSync.isFinished()) {
        QTimer::singleShot(0, this, &HttpSyncDBService::drainBacklog);
        return;
    }
    m_syncTimer.start(interval());
    update();
}

void HttpSyncDBService::catchUp()
{
    ++m_catchUpAsked;
    drainBacklog();
}

void HttpSyncDBService::tellCaughtUp()
{
    const quint64 answered = m_exchangeCatchUp;
    // On the GUI thread, where catch-ups are asked for: one asked after this exchange started
    // waits for the next.
    QMetaObject::invokeMethod(this, [this, answered] {
        if (answered == m_catchUpAsked && answered != m_caughtUp) {
            m_caughtUp = answered;
            Q_EMIT caughtUp();
        }
    });
}

VoidFuture HttpSyncDBService::manualSync()
{
    ZT_SCOPE("manualSync");
    if (!m_env->isOnline.value())
        return QtFuture::makeReadyFuture();
    m_syncTimer.stop();
    update().waitForFinished();
    m_syncTimer.start(interval());
    return QtFuture::makeReadyFuture();
}

void HttpSyncDBService::releaseStartUp()
{
    if (m_firstSyncPending.exchange(false)) {
        Q_EMIT firstSyncPendingChanged();
        Q_EMIT firstSyncFinished();
    }
}

void HttpSyncDBService::reportOffline()
{
    releaseStartUp();
    Q_EMIT syncFinished();
}

qint64 HttpSyncDBService::lastExchangeTime() const
{
    const qint64 answered = m_answeredTime.load();
    return answered ? answered : m_env->lastUpdate.value();
}

void HttpSyncDBService::keepExchangeTime(qint64 timestamp)
{
    // The next exchange reads it from here until the environment, written on
    // its own thread, holds it.
    m_answeredTime = timestamp;
    QMetaObject::invokeMethod(this, [this, timestamp] {
        m_env->lastUpdate.set(timestamp);
        qint64 expected = timestamp;
        m_answeredTime.compare_exchange_strong(expected, 0);
    });
}

qint64 HttpSyncDBService::windowStart(qint64 now) const
{
    qint64 last = lastExchangeTime();
    // A time kept from far ahead of this clock would hide every row changed
    // before it: everything is asked for again.
    if (last - now > clockTolerance)
        last = 0;
    return last - interval() / 1000;
}

bool HttpSyncDBService::isSyncAnswer(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("timestamp")).isDouble() || answer.value(QStringLiteral("tables")).isObject();
}

HttpSyncDBService::ArrivedShifts HttpSyncDBService::arrivedShifts(const QJsonArray &rows)
{
    ArrivedShifts arrived;
    QVariantList uuids;
    QSet<QString> carriedClosed;
    bool general = false;
    for (const QJsonValue &row : rows) {
        const QJsonObject object = row.toObject();
        const QString uuid = object.value(kUuidColumn).toString();
        if (!uuid.isEmpty())
            uuids << uuid;
        general = general || object.value(QStringLiteral("type")).toString() == Shift::GENERAL_TYPE;
        if (object.value(QStringLiteral("closed_at")).toInteger(0) != 0)
            carriedClosed.insert(uuid);
    }
    if (uuids.isEmpty())
        return arrived;
    // As stored: a row kept for a change waiting here is what counts.
    const QStringList marks(uuids.size(), QStringLiteral("?"));
    QSqlQuery stored = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT * FROM shift WHERE uuid IN (%1)").arg(marks.join(QLatin1Char(','))), uuids);
    while (stored.next()) {
        Shift shift;
        shift.fromRow(stored);
        arrived.stored << shift;
        if (shift.type == Shift::GENERAL_TYPE && !shift.isOpened() && carriedClosed.contains(shift.uuid))
            arrived.closedGenerals << shift;
    }
    if (general) {
        // The point's latest general shift, as a PIN login would take it.
        QSqlQuery latest = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT * FROM shift WHERE type = ? ORDER BY created_at DESC, number DESC LIMIT 1"),
            {Shift::GENERAL_TYPE});
        if (latest.next())
            arrived.latestGeneral.fromRow(latest);
    }
    return arrived;
}

void HttpSyncDBService::handShiftsOver(const ArrivedShifts &arrived)
{
    if (arrived.stored.isEmpty())
        return;
    // The environment is written on its own thread only.
    QMetaObject::invokeMethod(this, [this, arrived] { takeShifts(arrived); });
}

void HttpSyncDBService::takeShifts(const ArrivedShifts &arrived)
{
    ZT_SCOPE("takeShifts");
    for (const Shift &shift : arrived.stored) {
        const bool general = shift.type == Shift::GENERAL_TYPE;
        EnvVariable<Shift> &variable = general ? m_env->generalShift : m_env->personalShift;
        const Shift current = variable.value();
        if (current.uuid.isEmpty() || current.uuid != shift.uuid || (!general && shift.type != Shift::PERSONAL_TYPE))
            continue;
        // Closed on another terminal: held closed as a close made here is.
        if (current.isOpened() && !shift.isOpened()) {
            ShiftFlowWork::holdClosed(variable, shift);
        } else if (shift.updated_at > current.updated_at) {
            variable.set(shift);
        }
    }
    for (const Shift &closed : arrived.closedGenerals)
        Q_EMIT generalShiftCloseCarried(closed);
    const Shift latest = arrived.latestGeneral;
    const Shift current = m_env->generalShift.value();
    if (latest.isOpened() && latest.uuid != current.uuid && !ShiftFlowWork::takesHeardGeneral(current, latest)) {
        if (const QString two = ShiftFlowWork::twoOpenAt(current, latest); !two.isEmpty())
            Q_EMIT push(PushType::Attention, two, true);
        return;
    }
    if (latest.isOpened() && latest.uuid != current.uuid) {
        // Opened on another terminal: orders are taken at once, not after the next PIN login.
        ZT_LOG(QStringLiteral("general shift %1 taken from the exchange").arg(latest.uuid), "takeShifts",
               Logger::Info);
        m_env->generalShift.set(latest);
    }
}

void HttpSyncDBService::announceWritten(const QString &table, const QJsonArray &changed) const
{
    // Only when every row names its key: one without it may be any row of the list.
    const auto keysOf = [&changed](const QString &column) {
        QStringList keys;
        QSet<QString> seen;
        for (const QJsonValue &row : changed) {
            const QString key = row.toObject().value(column).toString();
            if (key.isEmpty())
                return QStringList();
            if (!seen.contains(key)) {
                seen.insert(key);
                keys << key;
            }
        }
        return keys;
    };
    // Queued from here like the notification after them, so the views take them in that order.
    if (table == Order::staticTableName) {
        if (const QStringList keys = keysOf(kUuidColumn); !keys.isEmpty())
            Q_EMIT m_env->orderModel.ordersWritten(keys);
    } else if (table == ReceiptItem::staticTableName) {
        if (const QStringList keys = keysOf(QStringLiteral("receipt_uuid")); !keys.isEmpty())
            Q_EMIT m_env->receiptItemModel.receiptsWritten(keys);
    }
}

void HttpSyncDBService::exchange()
{
    ZT_SCOPE("sync");
    const SyncConfig config = m_env->syncConfig.value();
    if (!config.enabled) {
        // Switched off: reported as finished without a request, so start-up goes on.
        reportOffline();
        return;
    }
    try {
        sendAndApply(config);
    } catch (const ZTAPIException &e) {
        failed(e, true);
    } catch (const AppException &e) {
        failed(e, false);
    } catch (const std::exception &e) {
        Logger::debugInfo(QString::fromLocal8Bit(e.what()), ZT_FILE, "sync", __LINE__, Logger::Warning);
        failed(AppException(), false);
    } catch (...) {
        failed(AppException(), false);
    }
}

void HttpSyncDBService::sendAndApply(const SyncConfig &config)
{
    SyncModel &queue = m_env->syncModel;

    // Local changes first, then the merged changes of the peers, each table's
    // in the order written; only what is read here is marked below.
    const QList<Sync> local = queue.unsyncEnities(config.rows_to_sent).result();
    QMap<QString, QJsonArray> arrays;
    QStringList localUuids;
    localUuids.reserve(local.size());
    // The newest time of each entity's local changes.
    QHash<QString, double> changedHere;
    for (const Sync &change : local) {
        localUuids << change.uuid;
        arrays[change.name].append(change.body);
        const double at = ReceivedAge::of(change.body.value(kUpdatedAt));
        const auto found = changedHere.find(change.entity_uuid);
        if (found == changedHere.end())
            changedHere.insert(change.entity_uuid, at);
        else
            *found = std::max(*found, at);
    }
    const QList<Sync> peer = queue.unsyncMqttEntities(config.rows_to_sent).result();
    QStringList peerUuids;
    if (!peer.isEmpty()) {
        QSet<QString> seen;
        for (const Sync &change : peer) {
            if (!seen.contains(change.uuid)) {
                seen.insert(change.uuid);
                peerUuids << change.uuid;
            }
        }
        // A peer's row not newer than this terminal's own change of it was
        // heard before that change, which was made over it: it goes before
        // the local changes. After them it would undo the change where the
        // back office takes a paying request's rows whatever their age.
        QMap<QString, QJsonArray> heardBefore;
        for (const Sync &change : mergeSyncs(peer)) {
            const auto here = changedHere.constFind(change.entity_uuid);
            const QJsonValue at = change.body.value(kUpdatedAt);
            if (here != changedHere.cend() && at.isDouble() && *here >= at.toDouble())
                heardBefore[change.name].append(change.body);
            else
                arrays[change.name].append(change.body);
        }
        for (auto it = heardBefore.cbegin(); it != heardBefore.cend(); ++it) {
            QJsonArray rows = it.value();
            for (const QJsonValue &row : std::as_const(arrays[it.key()]))
                rows.append(row);
            arrays[it.key()] = rows;
        }
    }
    // This terminal's key rides along until the back office hands it back bound to this terminal.
    const std::shared_ptr<TerminalKey> key = TerminalKey::ofDataFolder();
    const QString uuid = m_env->terminalUuid.value();
    if (key && m_keyCarriedFor != uuid)
        arrays[QStringLiteral("config")].append(MessageProof::keyRow(key->publicKey()));
    QJsonObject body;
    for (auto it = arrays.cbegin(); it != arrays.cend(); ++it)
        body.insert(it.key(), it.value());

    if (!m_env->isOnline.value()) {
        reportOffline();
        throw AppException();
    }

    // A copy's last answer is older than what the terminal sent since: every row is asked for.
    const bool fromStart = m_restored && m_restored->catchingUp();
    const qint64 after = fromStart ? -interval() / 1000 : windowStart(QDateTime::currentSecsSinceEpoch());
    const QJsonObject answer = m_api->requestSyncDB(body, after, syncTables()).result();
    if (!isSyncAnswer(answer)) {
        // Whatever answered, it was not the exchange: nothing is taken as sent.
        ZT_LOG(QStringLiteral("The back office's answer holds neither \"timestamp\" nor \"tables\""), "sync",
               Logger::Warning);
        throw AppException();
    }

    qint64 timestamp = 0;
    if (!wholeNumber(answer.value(QStringLiteral("timestamp")).toDouble(0), &timestamp))
        timestamp = 0;
    const QSet<QString> carried(localUuids.cbegin(), localUuids.cend());
    const QJsonObject tables = answer.value(QStringLiteral("tables")).toObject();
    const QJsonArray configRows = tables.value(QStringLiteral("config")).toArray();
    if (key && MessageProof::carriesKey(configRows, uuid, key->publicKey()))
        m_keyCarriedFor = uuid;
    else if (MessageProof::carriesKeyRowOf(configRows, uuid))
        // Another key handed on as this terminal's, or none once its owner retired the one bound:
        // its own rides along again, to be bound when it may.
        m_keyCarriedFor.clear();
    // Only the rows that changed something here: the answer also holds this
    // terminal's own rows as it sent them, which leave its orders as they were.
    QJsonObject changedTables;
    ReceivedTables received(SenderPolicy::backOffice(), tables, m_env, m_logic, m_math);
    for (const QString &table : syncTables()) {
        const QJsonArray rows = tables.value(table).toArray();
        if (rows.isEmpty())
            continue;
        Q_EMIT tableSyncing(table);
        received.begin(table, rows);
        const QJsonArray changed = updateTable(table, rows, carried, &received);
        received.end(table, rows, changed);
        if (table == Shift::staticTableName)
            handShiftsOver(arrivedShifts(rows));
        // Rows that changed nothing here (the window's overlap repeats the last interval's rows,
        // the answer this terminal's own) leave the views as they are: a reload of a long list
        // would only read them again.
        if (!changed.isEmpty()) {
            announceWritten(table, changed);
            Q_EMIT tableSynced(table);
        }
    }
    // A failure here leaves the exchange itself done.
    for (const QString &text : received.finish())
        Q_EMIT push(PushType::Attention, text, true);

    if (timestamp != 0) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // A time from far ahead would make every later exchange skip the rows
        // changed before it: the window stays where it was.
        if (timestamp - now > clockTolerance) {
            ZT_LOG(QStringLiteral("The back office's time %1 is ahead of this terminal's %2; the window stays")
                       .arg(timestamp)
                       .arg(now),
                   "sync", Logger::Warning);
        } else {
            if (timestamp != lastExchangeTime())
                keepExchangeTime(timestamp);
            ENVRepo::insertENV(kLastUpdateKey, timestamp);
        }
        if (std::llabs(now - timestamp) > clockTolerance) {
            // Russian whatever the machine's locale.
            const QLocale russian(QLocale::Russian, QLocale::Russia);
            static const QString kClockFormat = QStringLiteral("d MMMM yyyy HH:mm:ss");
            Q_EMIT error(tr("Неправильно установлено время!"),
                         tr("Действительное время: %1. На устройстве: %2")
                             .arg(russian.toString(QDateTime::fromSecsSinceEpoch(timestamp), kClockFormat),
                                  russian.toString(QDateTime::currentDateTime(), kClockFormat)));
        }
    }

    queue.synced(localUuids).waitForFinished();
    if (!peerUuids.isEmpty())
        queue.mqttSynced(peerUuids).waitForFinished();
    // A full share of either queue leaves more behind it.
    const int share = config.rows_to_sent;
    m_backlog = share > 0 && (local.size() >= share || peer.size() >= share);
    if (m_restored)
        m_restored->exchanged(fromStart);

    Logger::debugInfo(QStringLiteral("sync finished"), ZT_FILE, "sync", __LINE__, Logger::Debug);
    Q_EMIT syncFinished();
    m_failedSyncCount = 0;
    releaseStartUp();
    Q_EMIT timeout(interval());
    tellCaughtUp();
}

void HttpSyncDBService::failed(const AppException &exception, bool fromBackOffice)
{
    Logger::debugInfo(AsyncSQLQuery::failureText(exception), ZT_FILE, "sync", __LINE__, Logger::Warning);
    const QString text =
        tr("Не удалось синхронизировать данные: %1 \n %2").arg(exception.message(), exception.description());
    if (fromBackOffice) {
        Q_EMIT push(PushType::Attention, text);
    } else if (++m_failedSyncCount >= failuresBeforePush) {
        // Every fifth failure in a row reaches the user.
        m_failedSyncCount = 0;
        Q_EMIT push(PushType::Attention, text);
    }
    // The end of the first exchange releases start-up, whatever it was.
    releaseStartUp();
}

QList<Sync> HttpSyncDBService::mergeSyncs(const QList<Sync> &syncs)
{
    QList<Sync> merged;
    QHash<QString, qsizetype> at;
    for (const Sync &change : syncs) {
        const auto found = at.constFind(change.entity_uuid);
        if (found == at.cend()) {
            at.insert(change.entity_uuid, merged.size());
            merged.append(change);
            continue;
        }
        QJsonObject &body = merged[*found].body;
        for (auto it = change.body.constBegin(); it != change.body.constEnd(); ++it)
            body.insert(it.key(), it.value());
    }
    return merged;
}

void HttpSyncDBService::insertMqttSync(const QJsonObject &body, const QString &tableName)
{
    ZT_SCOPE("insertMqttSync");
    QList<Sync> rows;
    for (const QJsonValue &value : body.value(tableName).toArray()) {
        const QJsonObject row = value.toObject();
        Sync change;
        change.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        change.entity_uuid = row.value(kUuidColumn).toString();
        change.name = tableName;
        change.body = row;
        rows.append(change);
    }
    // Nobody waits for it; the queue logs its own failure.
    m_env->syncModel.insertMqttSyncs(rows).onFailed([](const AppException &) {});
}

QString HttpSyncDBService::sqlPlaceholder(int count, int n)
{
    if (n < 1)
        return QString();
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    const QString group = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList groups;
    for (int i = 0; i < n; ++i)
        groups << group;
    return groups.join(QLatin1Char(','));
}

QVariant HttpSyncDBService::columnValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        qint64 whole = 0;
        if (wholeNumber(value.toDouble(), &whole))
            return whole;
        return value.toDouble();
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}

QStringList HttpSyncDBService::tableColumnNames(const QString &table)
{
    if (!syncTables().contains(table))
        return {};
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QJsonArray HttpSyncDBService::updateTable(const QString &table, const QJsonArray &rows, const QSet<QString> &carried,
                                          ReceivedTables *received) const
{
    if (rows.isEmpty())
        return {};
    if (!syncTables().contains(table)) {
        ZT_LOG(QStringLiteral("Received table \"%1\" is not synchronised; nothing written").arg(table), "updateTable",
               Logger::Warning);
        return {};
    }
    const QStringList columns = tableColumnNames(table);
    if (columns.isEmpty())
        return {};

    const QJsonArray written = withPinDigests(table, rows);
    QSqlDatabase db = connectionHere();
    try {
        // The write lock from the start: no change can be queued between the
        // reading of the waiting changes and the rows they keep.
        // A read still open on this thread's connection would fail the lock at once.
        SqliteDirect::endReads(SqliteDirect::handle(db));
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DBException(begin.lastError());
        try {
            QSet<QString> keptLocal;
            if (columns.contains(kUuidColumn))
                keptLocal = rowsWithWaitingChanges(db, table, carried);
            ReceivedTables own(SenderPolicy::backOffice(), QJsonObject{{table, rows}}, m_env);
            const QJsonArray changed = writeRows(db, table, columns, written, keptLocal, received ? *received : own);
            if (!db.commit())
                throw DBException(db.lastError());
            return changed;
        } catch (...) {
            db.rollback();
            throw;
        }
    } catch (const AppException &e) {
        // The cause stays in the log; the exchange ends as a general failure.
        AsyncSQLQuery::logFailure(e, ZT_FILE, "updateTable", __LINE__);
        throw AppException();
    }
}
