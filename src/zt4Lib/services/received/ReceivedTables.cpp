#include "ReceivedTables.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"
#include "db/WriteTurn.h"
#include "env/AppEnv.h"
#include "records/ReceiptItem.h"
#include "records/Shift.h"
#include "services/received/HeardShiftJudge.h"
#include "services/received/LateOrders.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/PeerRecalculation.h"
#include "services/received/ReceivedAge.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/logic/LogicService.h"
#include "services/received/ReceivedKegVolumes.h"
#include "services/received/ReceivedRowWriter.h"
#include "models/HeardRows.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

#include <sqlite3.h>

#include <utility>

namespace {

const QString kOrder = QStringLiteral("order");
const QString kPrintedNumber = QStringLiteral("printed_number");

// The table's columns in column order; none for a table the schema lacks.
QStringList columnsOf(const QString &table)
{
    QStringList names;
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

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

} // namespace

ReceivedTables::ReceivedTables(SenderPolicy policy, const QJsonObject &tables, AppEnv *env, LogicService *logic,
                               MathCoreService *math)
    : m_policy(std::move(policy)), m_tables(tables), m_env(env), m_logic(logic), m_math(math), m_stored(m_policy),
      m_check(m_policy, tables, env ? env->terminalUuid.value() : QString(), m_stored)
{
    m_check.expectLines(tables.value(QLatin1String("receipt_item")).toArray());
}

ReceivedTables::Stored ReceivedTables::store(const QStringList &order, const Hooks &hooks)
{
    // Inside a caller's transaction the lock is the caller's: there is nothing to let go. On the
    // GUI thread (a test's direct call) its writes run on the pool, which would wait for it.
    if (SqlTransaction::isOpen() || ThreadStorage::isGuiThread())
        return storeOnce(order, hooks, false, false);
    return store(order, hooks, kLetGoAtMost);
}

ReceivedTables::Stored ReceivedTables::store(const QStringList &order, const Hooks &hooks, int letGo)
{
    try {
        return storeOnce(order, hooks, true, letGo > 0);
    } catch (const WriteTurn::LetGo &) {
    }
    ZT_LOG(QStringLiteral("received rows from %1 let the write lock go to a write of this terminal; written again after it")
               .arg(m_policy.label()),
           "store", Logger::Info);
    WriteTurn::letWaitingWritersIn();
    // Judged afresh, against what that write left.
    ReceivedTables again(m_policy, m_tables, m_env, m_logic, m_math);
    return again.store(order, hooks, letGo - 1);
}

ReceivedTables::Stored ReceivedTables::storeOnce(const QStringList &order, const Hooks &hooks, bool outermost,
                                                 bool mayLetGo)
{
    Stored stored;
    WriteTurn::ReceivedRoad road;
    SqlTransaction together;
    if (outermost)
        road.holdsLock();
    // Rolled back whole by the transaction's end: none of it was seen.
    const auto giveWay = [mayLetGo] {
        if (mayLetGo && WriteTurn::ownWriterWaits())
            throw WriteTurn::LetGo();
    };
    QSqlDatabase db = ThreadStorage::instance()->database();
    sqlite3 *const handle = SqliteDirect::handle(db);
    for (const QString &table : order) {
        const QJsonArray rows = m_tables.value(table).toArray();
        if (rows.isEmpty())
            continue;
        const QStringList columns = columnsOf(table);
        if (columns.isEmpty()) {
            ZT_LOG(QStringLiteral("received table %1 from %2 is no table here; nothing written").arg(table, m_policy.label()),
                   "store", Logger::Warning);
            continue;
        }
        giveWay();
        if (hooks.before)
            hooks.before(table);
        begin(table, columns, rows);
        // Read under the write lock: no change can be queued between it and the rows it keeps.
        const QSet<QString> waiting =
            hooks.waiting && columns.contains(QLatin1String("uuid")) ? hooks.waiting(db, table) : QSet<QString>();
        QJsonArray written;
        QJsonArray changed;
        ReceivedRowWriter writer(db, table, columns, &m_stored);
        // A row of a table keyed by uuid that names none would be a new row of nobody's.
        const bool byUuid = writer.keyColumn() == QLatin1String("uuid");
        qsizetype count = 0;
        for (const QJsonValue &value : rows) {
            if (++count % kRowsBetweenLooks == 0)
                giveWay();
            QJsonObject row = value.toObject();
            if (byUuid && row.value(QLatin1String("uuid")).toString().isEmpty()) {
                ZT_LOG(QStringLiteral("received row kept aside: table %1, from %2: it names no uuid").arg(table, m_policy.label()),
                       "store", Logger::Warning);
                continue;
            }
            if (!writes(admit(table, row, waiting)))
                continue;
            try {
                if (writer.write(row))
                    changed.append(row);
                written.append(row);
            } catch (const AppException &e) {
                // A row the table cannot take keeps only itself out (its one statement is undone);
                // a failure that ended the transaction (a full disk) ends the message.
                if (sqlite3_get_autocommit(handle))
                    throw;
                ZT_LOG(QStringLiteral("received row kept aside: table %1, key %2, from %3: %4")
                           .arg(table, rowKey(row), m_policy.label(), AsyncSQLQuery::failureText(e)),
                       "store", Logger::Warning);
            }
        }
        if (m_policy.marksRowsHeard() && HeardRows::marks(table)) {
            QStringList heard;
            for (const QJsonValue &row : std::as_const(changed))
                heard << row.toObject().value(QLatin1String("uuid")).toString();
            HeardRows::mark(table, heard, QDateTime::currentSecsSinceEpoch());
        }
        end(table, rows, changed);
        if (table == QLatin1String("shift"))
            stored.shifts = storedShifts(written);
        stored.tables.append({table, rows, written, changed});
        if (hooks.after)
            hooks.after(stored.tables.constLast());
    }
    giveWay();
    stored.told = finish();
    giveWay();
    // The message's last point before its commit: a kill here leaves none of it.
    CrashPoint::hit(QStringLiteral("received:commit"));
    together.commit();
    return stored;
}

void ReceivedTables::begin(const QString &table, const QStringList &columns, const QJsonArray &rows)
{
    m_stored.expect(table, columns, rows);
    m_check.expect(table, rows);
    // The kegs these actions count anew go out with their new volume.
    m_kegsBefore = table == QLatin1String("keg_action") ? ReceivedKegVolumes::before(rows) : QHash<QString, double>();
}

ReceivedTables::Verdict ReceivedTables::admit(const QString &table, QJsonObject &row, const QSet<QString> &waitingHere)
{
    if (table == QLatin1String("receipt_item") && m_env)
        redirectLateLine(table, row);
    const bool waiting = m_policy.keepsRowsWithWaitingChanges() && !waitingHere.isEmpty()
        && waitingHere.contains(row.value(QLatin1String("uuid")).toString());
    // A row this terminal changed since it was sent is its own earlier
    // version, not a hostile one: kept out in silence, as the change that
    // waits here will overtake it. So is a row older than the stored one (an
    // answer made before this terminal's change reached its sender), which
    // the rule of age keeps out anyway.
    const bool older = !waiting && olderThanStored(table, row);
    if (waiting || older ? !m_check.refusal(table, row).isEmpty() : !m_check.accepts(table, row)) {
        // What was printed stands though the rest of the row is kept out: a guest holds the paper.
        if (bringsPrintedNumber(table, row))
            return Verdict::Write;
        return waiting ? Verdict::KeepStored : older ? Verdict::Older : Verdict::Refuse;
    }
    if (table == QLatin1String("shift") && m_policy.judgesShifts()) {
        const QString uuid = row.value(QLatin1String("uuid")).toString();
        if (const QString refused = HeardShiftJudge::refusal(row, !uuid.isEmpty() && stored(table, uuid).has_value(),
                                                             QDateTime::currentSecsSinceEpoch(), m_policy.vouchesForShifts());
            !refused.isEmpty()) {
            ZT_LOG(QStringLiteral("heard shift %1 not written: %2 (from %3)").arg(uuid, refused, m_policy.label()), "admit",
                   Logger::Warning);
            return Verdict::Refuse;
        }
        QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT type, ifnull(closed_at, 0) FROM shift WHERE uuid = ?"), {uuid});
        const bool found = query.next();
        if (const QString refused = HeardShiftJudge::closeRefusal(row, found ? query.value(0).toString() : QString(),
                                                                  found ? query.value(1).toLongLong() : 0,
                                                                  m_policy.vouchesForShifts());
            !refused.isEmpty()) {
            ZT_LOG(QStringLiteral("heard shift %1 not written: %2 (from %3)").arg(uuid, refused, m_policy.label()), "admit",
                   Logger::Warning);
            return Verdict::Refuse;
        }
    }
    if (table == QLatin1String("shift") && m_policy.rewritesOnlyHeldGeneralShift() && rewritesOtherGeneralShift(row))
        return Verdict::KeepStored;
    // What stored payments prove stands whatever a row's age: the payer's rows
    // of a receipt paid elsewhere win over what this terminal did to it since,
    // and an order all of whose receipts are paid is closed by the payer's row.
    const bool proven = m_check.settlesOrder(table, row);
    if (m_check.paidElsewhere(table, row) || proven)
        return judgedByAge(table, row, true);
    if (waiting)
        return bringsPrintedNumber(table, row) ? Verdict::Write : Verdict::KeepStored;
    return judgedByAge(table, row, false);
}

bool ReceivedTables::bringsPrintedNumber(const QString &table, QJsonObject &row)
{
    if (table != kOrder)
        return false;
    const qint64 printed = row.value(kPrintedNumber).toInteger();
    const QString uuid = row.value(QLatin1String("uuid")).toString();
    if (printed <= 0 || uuid.isEmpty())
        return false;
    const std::optional<QJsonObject> here = stored(table, uuid);
    const qint64 known = here ? here->value(kPrintedNumber).toInteger() : 0;
    // Of two printed apart, every terminal keeps the lower.
    if (!here || (known > 0 && known <= printed))
        return false;
    ZT_LOG(QStringLiteral("order %1 printed as №%2 elsewhere: the number taken from a row of %3 otherwise kept out")
               .arg(uuid)
               .arg(printed)
               .arg(m_policy.label()),
           "admit", Logger::Info);
    row = QJsonObject{{QStringLiteral("uuid"), uuid}, {kPrintedNumber, printed}};
    m_printedBrought.insert(uuid);
    return true;
}

void ReceivedTables::sendPrintedNumbersAnew(const QJsonArray &received, const QJsonArray &written)
{
    QSet<QString> writtenUuids;
    for (const QJsonValue &row : written)
        writtenUuids.insert(row.toObject().value(QLatin1String("uuid")).toString());
    // Of the rows kept out, each uuid's latest: what its sender holds now.
    QHash<QString, QJsonObject> latestKept;
    for (const QJsonValue &value : received) {
        const QJsonObject row = value.toObject();
        const QString uuid = row.value(QLatin1String("uuid")).toString();
        if (uuid.isEmpty() || writtenUuids.contains(uuid))
            continue;
        const auto kept = latestKept.constFind(uuid);
        if (kept == latestKept.cend()
            || row.value(QLatin1String("updated_at")).toInteger() >= kept->value(QLatin1String("updated_at")).toInteger())
            latestKept.insert(uuid, row);
    }
    QJsonArray weighed = written;
    for (const QJsonObject &row : std::as_const(latestKept))
        weighed.append(row);
    QJsonArray uuids;
    for (const QJsonValue &row : std::as_const(weighed))
        uuids.append(row.toObject().value(QLatin1String("uuid")));
    QStringList anew;
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid, number, printed_number FROM `order` WHERE printed_number IS NOT NULL "
                       "AND uuid IN (SELECT value FROM json_each(?))"),
        {QString::fromUtf8(QJsonDocument(uuids).toJson(QJsonDocument::Compact))});
    QHash<QString, std::pair<QJsonValue, QJsonValue>> held;
    while (query.next())
        held.insert(query.value(0).toString(), {QJsonValue::fromVariant(query.value(1)), QJsonValue::fromVariant(query.value(2))});
    query.finish();
    for (const QJsonValue &value : std::as_const(weighed)) {
        const QJsonObject row = value.toObject();
        const QString uuid = row.value(QLatin1String("uuid")).toString();
        const auto found = held.constFind(uuid);
        if (found == held.cend() || anew.contains(uuid))
            continue;
        // The row's sender holds another number, or none printed: it and whoever took its row hear this one.
        const bool otherNumber = row.contains(QLatin1String("number"))
            && row.value(QLatin1String("number")).toInteger() != found->first.toInteger();
        const bool otherPrint = row.contains(kPrintedNumber)
            && row.value(kPrintedNumber).toInteger() != found->second.toInteger();
        if (otherNumber || otherPrint || m_printedBrought.contains(uuid))
            anew << uuid;
    }
    m_printedBrought.clear();
    if (!anew.isEmpty())
        HeardOrderNumbers::sendAnew(m_env, anew, QDateTime::currentSecsSinceEpoch());
}

bool ReceivedTables::rewritesOtherGeneralShift(const QJsonObject &row)
{
    const QString uuid = row.value(QLatin1String("uuid")).toString();
    if (uuid.isEmpty())
        return false;
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT type FROM shift WHERE uuid = ?"), {uuid});
    if (!query.next() || query.value(0).toString() != Shift::GENERAL_TYPE)
        return false;
    query.finish();
    const Shift held = m_logic ? m_logic->shift(QString()).shift().result() : Shift();
    if (held.isValid() && held.uuid == uuid)
        return false;
    // With none open here, a general shift's row may give this terminal the point's shift.
    const bool noneOpen = !held.isValid() || !held.isOpened();
    return !(noneOpen && row.value(QLatin1String("type")).toString() == Shift::GENERAL_TYPE);
}

bool ReceivedTables::olderThanStored(const QString &table, const QJsonObject &row)
{
    if (!m_policy.takesOnlyNotOlder(table))
        return false;
    const QString uuid = row.value(QLatin1String("uuid")).toString();
    const std::optional<QJsonObject> here = uuid.isEmpty() ? std::nullopt : stored(table, uuid);
    return here && !ReceivedAge::notOlder(row.value(QLatin1String("updated_at")), here->value(QLatin1String("updated_at")));
}

void ReceivedTables::redirectLateLine(const QString &table, QJsonObject &row)
{
    const QJsonValue deleted = row.value(QLatin1String("deleted_at"));
    if (deleted.toDouble() != 0 || !m_check.addsLineToSettled(table, row))
        return;
    const QString paid = row.value(QLatin1String("receipt_uuid")).toString();
    if (paid.isEmpty())
        return;
    // A sale nobody paid: it goes to a receipt of its own, which the split gives an order.
    row.insert(QStringLiteral("receipt_uuid"), LateOrders::destinationOf(paid));
    m_lateLines[paid].insert(row.value(QLatin1String("uuid")).toString());
}

ReceivedTables::Verdict ReceivedTables::judgedByAge(const QString &table, QJsonObject &row, bool whateverAge)
{
    const QStringList &owned = m_policy.ownedByBackOffice(table);
    const QStringList &kept = m_policy.neverLowered(table);
    const bool byAge = !whateverAge && m_policy.takesOnlyNotOlder(table);
    if (!byAge && owned.isEmpty() && kept.isEmpty() && !m_policy.keepsStoredRows(table))
        return Verdict::Write;
    const QString uuid = row.value(QLatin1String("uuid")).toString();
    const std::optional<QJsonObject> here = uuid.isEmpty() ? std::nullopt : stored(table, uuid);
    if (here && m_policy.keepsStoredRows(table)) {
        // Its echo (the window's overlap, a message heard again) is no rewrite.
        if (ReceivedAge::of(row.value(QLatin1String("updated_at"))) != ReceivedAge::of(here->value(QLatin1String("updated_at")))) {
            ZT_LOG(QStringLiteral("received row kept aside: table %1, uuid %2, from %3: it rewrites a stored row "
                                  "only the back office changes")
                       .arg(table, uuid, m_policy.label()),
                   "admit", Logger::Warning);
        }
        return Verdict::KeepStored;
    }
    if (here && byAge && !ReceivedAge::notOlder(row.value(QLatin1String("updated_at")), here->value(QLatin1String("updated_at"))))
        return bringsPrintedNumber(table, row) ? Verdict::Write : Verdict::Older;
    for (const QString &column : owned) {
        if (row.contains(column) && (here ? row.value(column) != here->value(column) : !row.value(column).isNull())) {
            ZT_LOG(QStringLiteral("received column left as stored: table %1, uuid %2, column %3, from %4: only the "
                                  "back office gives it")
                       .arg(table, uuid, column, m_policy.label()),
                   "admit", Logger::Warning);
        }
        row.remove(column);
    }
    for (const QString &column : kept) {
        if (!here || !row.contains(column) || row.value(column).toDouble() >= here->value(column).toDouble())
            continue;
        ZT_LOG(QStringLiteral("received column left as stored: table %1, uuid %2, column %3, from %4: it would "
                              "lower it")
                   .arg(table, uuid, column, m_policy.label()),
               "admit", Logger::Warning);
        row.insert(column, here->value(column));
    }
    return Verdict::Write;
}

void ReceivedTables::end(const QString &table, const QJsonArray &received, const QJsonArray &written)
{
    // The table's rows are written, the message's transaction still open: a kill here leaves none of it.
    if (!written.isEmpty())
        CrashPoint::hit(QStringLiteral("received:") + table);
    m_stored.expect({}, {}, {});
    if (table == kOrder && m_env && !received.isEmpty())
        sendPrintedNumbersAnew(received, written);
    announce(table, written);
    if (table == QLatin1String("keg_action") && m_env) {
        ReceivedKegVolumes::queueChanged(m_env, m_kegsBefore);
        m_kegsBefore.clear();
    }
    const QJsonArray &rows = m_policy.recalculatesChangedRowsOnly() ? written : received;
    if (!rows.isEmpty())
        m_recalculated.insert(table, rows);
}

void ReceivedTables::announce(const QString &table, const QJsonArray &written) const
{
    if (!m_env || written.isEmpty())
        return;
    // The keys of what was written, each once, in the order written; only where every row names
    // its own, as one without it may be any row of the list.
    QStringList keys;
    if (table == QLatin1String("order") || table == QLatin1String("receipt_item")) {
        QStringList uuids;
        for (const QJsonValue &row : written) {
            const QString uuid = row.toObject().value(QLatin1String("uuid")).toString();
            if (uuid.isEmpty()) {
                uuids.clear();
                break;
            }
            uuids << uuid;
        }
        if (table == QLatin1String("order")) {
            keys = uuids;
        } else if (!uuids.isEmpty()) {
            // A line's receipt as stored: a received row that changed a line carries it or not.
            QHash<QString, QString> receipts;
            QJsonArray list;
            for (const QString &uuid : std::as_const(uuids))
                list.append(uuid);
            QSqlQuery query = AsyncSQLQuery::execHere(
                QStringLiteral("SELECT uuid, receipt_uuid FROM receipt_item WHERE uuid IN (SELECT value FROM json_each(?))"),
                {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
            while (query.next())
                receipts.insert(query.value(0).toString(), query.value(1).toString());
            for (const QString &uuid : std::as_const(uuids)) {
                const QString receipt = receipts.value(uuid);
                if (receipt.isEmpty()) {
                    keys.clear();
                    break;
                }
                keys << receipt;
            }
        }
        keys.removeDuplicates();
    }
    if (keys.isEmpty())
        return;
    AppEnv *env = m_env;
    SqlTransaction::afterCommit([env, table, keys] {
        if (table == QLatin1String("order"))
            Q_EMIT env->orderModel.ordersWritten(keys);
        else
            Q_EMIT env->receiptItemModel.receiptsWritten(keys);
    });
}

QList<Shift> ReceivedTables::storedShifts(const QJsonArray &written)
{
    QJsonArray uuids;
    for (const QJsonValue &row : written)
        uuids.append(row.toObject().value(QLatin1String("uuid")));
    QList<Shift> shifts;
    if (uuids.isEmpty())
        return shifts;
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT * FROM shift WHERE uuid IN (SELECT value FROM json_each(?))"),
                                              {QString::fromUtf8(QJsonDocument(uuids).toJson(QJsonDocument::Compact))});
    while (query.next()) {
        Shift shift;
        shift.fromRow(query);
        shifts.append(shift);
    }
    return shifts;
}

QStringList ReceivedTables::finish()
{
    QStringList told;
    if (!m_env)
        return told;
    // What was added to an order after its payment becomes an order of its own.
    QStringList made;
    try {
        told = PaidElsewhere::leave(m_env, m_check, &made);
    } catch (const AppException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "finish", __LINE__);
    }
    try {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (auto paid = m_lateLines.cbegin(); paid != m_lateLines.cend(); ++paid) {
            QList<ReceiptItem> lines;
            for (const QString &uuid : paid.value()) {
                ReceiptItem line;
                QSqlQuery query = AsyncSQLQuery::execHere(
                    QStringLiteral("SELECT * FROM receipt_item WHERE uuid = ? AND ifnull(deleted_at, 0) = 0"), {uuid});
                if (query.next()) {
                    line.fromRow(query);
                    lines << line;
                }
            }
            made += LateOrders::moveLines(m_env, paid.key(), lines, now);
        }
        made += LateOrders::split(m_env, now);
    } catch (const AppException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "finish", __LINE__);
    }
    if (m_logic && m_math) {
        // What the order's receipts take from another writer's lines or discount.
        try {
            QStringList orders = PeerRecalculation::ordersOf(m_recalculated);
            for (const QString &order : std::as_const(made)) {
                if (!orders.contains(order))
                    orders << order;
            }
            PeerRecalculation::recalculate(m_env, m_logic, m_math, orders);
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "finish", __LINE__);
        }
    }
    return told;
}
