#include "ShiftLogic.h"

#include "db/AsyncSQLQuery.h"
#include "queries/QueryAnswers.h"
#include "queries/ShiftFigures.h"

#include <QStringList>

#include <algorithm>

using namespace QueryAnswers;

namespace {

const QString kShift = QStringLiteral("SELECT * FROM shift WHERE uuid = ?");
// Of shifts created in the same second, the higher number is the later one.
const QString kLastOfType = QStringLiteral(
    "SELECT * FROM shift s WHERE s.type = ? ORDER BY s.created_at DESC, s.number DESC LIMIT 1");
const QString kOpenOfType = QStringLiteral(
    "SELECT * FROM shift WHERE type = ? AND ifnull(closed_at, 0) = 0 AND ifnull(created_at, 0) <> 0 "
    "AND created_at >= ? ORDER BY created_at, number, uuid");
const QString kToHold = QStringLiteral(
    "SELECT * FROM shift WHERE type = ? ORDER BY (ifnull(closed_at, 0) = 0 AND created_at >= ?) DESC, "
    "CASE WHEN ifnull(closed_at, 0) = 0 AND created_at >= ? THEN created_at END, created_at DESC, number DESC LIMIT 1");
const QString kPersonalOfUser = QStringLiteral(
    "SELECT * FROM shift WHERE type = ? AND user_id = ? AND parent_uuid = ? "
    "ORDER BY created_at DESC, number DESC LIMIT 1");
const QString kOpenChildren = QStringLiteral("SELECT * FROM shift WHERE parent_uuid = ? AND closed_at IS NULL");

// The next numbers, 1 when there is none before; also the number column of a numbered write.
const QString kNextGeneral = QStringLiteral(
    "SELECT COALESCE((SELECT s.number FROM shift s WHERE s.type = ? "
    "ORDER BY s.created_at DESC, s.number DESC LIMIT 1), 0) + 1 AS number");
const QString kNextPersonal = QStringLiteral(
    "SELECT COALESCE((SELECT s.number FROM shift s WHERE s.type = ? AND s.user_id = ? "
    "ORDER BY s.created_at DESC, s.number DESC LIMIT 1), 0) + 1 AS number");
// Removed and closed orders count too: a number once handed out in a shift is never handed out
// again. A delivery source's orders carry the source's own numbers and are told apart by their
// source: they neither move the point's numbers nor share them.
const QString kNextOrder = QStringLiteral(
    "SELECT COALESCE(MAX(o.number), 0) + 1 AS number FROM `order` o WHERE o.shift_uuid = ? "
    "AND COALESCE(o.source, 'local') = 'local'");
// The same, past a floor: the numbers this terminal gave that its database may have lost.
const QString kNextOrderPast = QStringLiteral(
    "SELECT MAX(COALESCE(MAX(o.number), 0), ?) + 1 AS number FROM `order` o WHERE o.shift_uuid = ? "
    "AND COALESCE(o.source, 'local') = 'local'");
// The point's live orders of the shift that share their number with another, where one of them
// is still open; of each, whether a pre-bill, a kitchen ticket or a receipt carried its number
// (printed here, or so its stored rows say), whether it is open (neither paid nor closed), whether
// it was made here and whether its cashier was told of the number shared. A paid or closed order
// holds its number as a printed one does. Placed in one grouping first, so the look at the
// others of its number runs only for them.
const QString kLiveOrder = QStringLiteral(
    "%1.shift_uuid = ? AND COALESCE(%1.source, 'local') = 'local' AND %1.deleted_at IS NULL "
    "AND %1.number IS NOT NULL AND %1.created_at IS NOT NULL");
const QString kSharedNumbers = QStringLiteral(
    "WITH live AS (SELECT o.uuid, o.number, o.created_at, ifnull(f.made_here, 0) AS here, f.told_at, "
    "(COALESCE(o.is_closed, 0) = 0 AND COALESCE(o.is_paid, 0) = 0) AS open, "
    "(f.printed_number IS NOT NULL OR ifnull(o.is_printed_predcheck, 0) <> 0 "
    "OR EXISTS (SELECT 1 FROM receipt r WHERE r.order_uuid = o.uuid AND r.deleted_at IS NULL "
    "AND (ifnull(r.is_printed, 0) <> 0 OR ifnull(r.is_fiscal, 0) <> 0 OR EXISTS (SELECT 1 FROM receipt_item i "
    "WHERE i.receipt_uuid = r.uuid AND i.deleted_at IS NULL AND ifnull(i.in_work, 0) <> 0)))) AS printed "
    "FROM `order` o LEFT JOIN order_number_fact f ON f.order_uuid = o.uuid WHERE %1 "
    "AND o.number IN (SELECT p.number FROM `order` p WHERE %2 GROUP BY p.number "
    "HAVING COUNT(*) > 1 AND SUM(COALESCE(p.is_closed, 0) = 0 AND COALESCE(p.is_paid, 0) = 0) > 0)) "
    "SELECT a.uuid, a.number, a.printed, a.open, a.here, a.told_at IS NOT NULL AS told, "
    "EXISTS (SELECT 1 FROM live b WHERE b.number = a.number AND b.uuid <> a.uuid AND (b.printed OR NOT b.open)) "
    "AS beside_held, "
    "EXISTS (SELECT 1 FROM live b WHERE b.number = a.number AND b.uuid <> a.uuid AND b.printed) AS beside_printed, "
    "EXISTS (SELECT 1 FROM live b WHERE b.number = a.number AND b.uuid <> a.uuid "
    "AND (b.created_at < a.created_at OR (b.created_at = a.created_at AND b.uuid < a.uuid))) AS beside_earlier, "
    "EXISTS (SELECT 1 FROM live b WHERE b.number = a.number AND b.uuid <> a.uuid AND b.here) AS beside_here "
    "FROM live a ORDER BY a.created_at, a.uuid")
                                    .arg(kLiveOrder.arg(QStringLiteral("o")), kLiveOrder.arg(QStringLiteral("p")));
// Another terminal's orders this terminal saw share a number with its own, to move on their
// terminal, that have moved since and whose move is not told here yet.
const QString kMovedElsewhere = QStringLiteral(
    "SELECT o.uuid, f.shared_number, o.number FROM order_number_fact f JOIN `order` o ON o.uuid = f.order_uuid "
    "WHERE o.shift_uuid = ? AND f.shared_number IS NOT NULL AND f.told_at IS NULL AND o.deleted_at IS NULL "
    "AND o.number IS NOT NULL AND o.number <> f.shared_number ORDER BY o.created_at, o.uuid");
// This terminal's printed numbers that gave way to a lower one printed elsewhere for the same
// order, their cashier not told yet.
const QString kGaveWayHere = QStringLiteral(
    "SELECT o.uuid, f.gave_way_from, o.number FROM order_number_fact f JOIN `order` o ON o.uuid = f.order_uuid "
    "WHERE o.shift_uuid = ? AND f.gave_way_from IS NOT NULL AND f.gave_way_told_at IS NULL AND o.deleted_at IS NULL "
    "AND o.number IS NOT NULL AND o.number <> f.gave_way_from ORDER BY o.created_at, o.uuid");

const QString kReceiptPlace = QStringLiteral(
    "SELECT row_num FROM (SELECT uuid, ROW_NUMBER() OVER (ORDER BY created_at ASC) AS row_num "
    "FROM receipt WHERE shift_uuid = ? AND deleted_at IS NULL) WHERE uuid = ?");
// The lowest live number is taken over every shift; the neighbour only within the key's.
const QString kNeighbourOrder = QStringLiteral(
    "WITH removed AS (SELECT number FROM `order` WHERE uuid = ? AND deleted_at IS NULL LIMIT 1), "
    "lowest AS (SELECT MIN(number) AS number FROM `order` WHERE deleted_at IS NULL) "
    "SELECT o.* FROM `order` o, removed, lowest "
    "WHERE o.shift_uuid = ? AND o.deleted_at IS NULL AND o.number = "
    "CASE WHEN removed.number = lowest.number THEN removed.number + 1 ELSE removed.number - 1 END "
    "LIMIT 1");
const QString kUnpaidOrders = QStringLiteral("SELECT o.number FROM `order` o WHERE o.shift_uuid = ? AND %1")
                                  .arg(ShiftFigures::openOrder(QStringLiteral("o")));
const QString kOrdersWithUnpaidReceipt = QStringLiteral(
    "SELECT o.number AS number FROM receipt r INNER JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE r.is_paid = ? AND r.deleted_at IS NULL AND r.shift_uuid = ? "
    "GROUP BY r.order_uuid ORDER BY o.number ASC");
const QString kOrders = QStringLiteral("SELECT * FROM `order` WHERE shift_uuid = ? AND deleted_at IS NULL");
const QString kShiftReceipts = QStringLiteral("SELECT * FROM receipt WHERE shift_uuid = ? AND deleted_at IS NULL");

const QString kNumber = QStringLiteral("number");
const QString kCreatedAt = QStringLiteral("created_at");

// Stamps not earlier than the latest shift of the sequence, so a shift written
// after another always comes after it, whatever clock its creator read.
const QString kCreatedGeneral = QStringLiteral(
    "SELECT MAX(?, COALESCE((SELECT MAX(s.created_at) FROM shift s WHERE s.type = ?), 0))");
const QString kCreatedPersonal = QStringLiteral(
    "SELECT MAX(?, COALESCE((SELECT MAX(s.created_at) FROM shift s WHERE s.type = ? AND s.user_id = ?), 0))");

struct Computed
{
    QString column;
    QString select;
    QVariantList values;
};

// Inserts the record with some columns computed by the database in the same
// statement, so what they read and the new row are one write; then reads the
// stored row back on the same connection.
template <typename Record>
QFuture<Record> insertComputed(const Record &record, const QList<Computed> &computed)
{
    const QString table = record.tableName();
    const QStringList columns = record.columns();
    const QVariantList row = record.toRow();
    const QString uuid = record.uuid;

    QStringList names;
    QStringList selects;
    QVariantList values;
    QStringList seen;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A base time listed among the properties is named twice; it is one column.
        if (seen.contains(columns.at(i)))
            continue;
        seen << columns.at(i);
        names << QStringLiteral("`%1`").arg(columns.at(i));
        auto it = std::find_if(computed.cbegin(), computed.cend(),
                               [&](const Computed &c) { return c.column == columns.at(i); });
        if (it == computed.cend()) {
            selects << QStringLiteral("?");
            values << row.at(i);
        } else {
            selects << QStringLiteral("(%1)").arg(it->select);
            values << it->values;
        }
    }
    const QString insert = QStringLiteral("INSERT INTO `%1` (%2) SELECT %3")
                               .arg(table, names.join(QStringLiteral(", ")), selects.join(QStringLiteral(", ")));
    const QString readBack = QStringLiteral("SELECT * FROM `%1` WHERE uuid = ?").arg(table);
    return AsyncSQLQuery::offGuiThread([insert, values, readBack, uuid]() {
        AsyncSQLQuery::execHere(insert, values);
        QSqlQuery query = AsyncSQLQuery::execHere(readBack, {uuid});
        Record stored;
        if (query.next())
            stored.fromRow(query);
        return stored;
    });
}

} // namespace

ShiftLogic::ShiftLogic(const QString &shiftUuid)
    : m_shiftUuid(shiftUuid)
{
}

QFuture<Shift> ShiftLogic::shift() const
{
    return firstRecord<Shift>(kShift, {m_shiftUuid});
}

QFuture<Shift> ShiftLogic::lastGeneral() const
{
    return firstRecord<Shift>(kLastOfType, {Shift::GENERAL_TYPE});
}

QFuture<QList<Shift>> ShiftLogic::openGenerals(qint64 openedSince) const
{
    return recordList<Shift>(kOpenOfType, {Shift::GENERAL_TYPE, openedSince});
}

QFuture<Shift> ShiftLogic::generalToHold(qint64 openedSince) const
{
    return firstRecord<Shift>(kToHold, {Shift::GENERAL_TYPE, openedSince, openedSince});
}

QFuture<Shift> ShiftLogic::personalByUserId(int userId) const
{
    return firstRecord<Shift>(kPersonalOfUser, {Shift::PERSONAL_TYPE, userId, m_shiftUuid});
}

QFuture<QList<Shift>> ShiftLogic::personalShifts() const
{
    return recordList<Shift>(kOpenChildren, {m_shiftUuid});
}

QFuture<int> ShiftLogic::nextGeneralShiftNumber() const
{
    return firstInt(kNextGeneral, {Shift::GENERAL_TYPE}, kNumber);
}

QFuture<int> ShiftLogic::nextPersonalShiftNumber(int userId) const
{
    return firstInt(kNextPersonal, {Shift::PERSONAL_TYPE, userId}, kNumber);
}

QFuture<int> ShiftLogic::nextOrderNumber() const
{
    return firstInt(kNextOrder, {m_shiftUuid}, kNumber);
}

QFuture<int> ShiftLogic::numberReceipt(const QString &receiptUuid) const
{
    return AsyncSQLQuery::read(kReceiptPlace, {m_shiftUuid, receiptUuid}, [](QSqlQuery &query) {
        return query.next() ? query.value(QStringLiteral("row_num")).toInt() : 1;
    });
}

QFuture<Order> ShiftLogic::previosOrder(const QString &orderUuid) const
{
    return firstRecord<Order>(kNeighbourOrder, {orderUuid, m_shiftUuid});
}

QFuture<QList<QString>> ShiftLogic::numberUnpaidOrders() const
{
    return textColumn(kUnpaidOrders, {m_shiftUuid}, kNumber);
}

QFuture<QList<QString>> ShiftLogic::numberOrdersWithUnpaidReceipt() const
{
    return textColumn(kOrdersWithUnpaidReceipt, {0, m_shiftUuid}, kNumber);
}

QFuture<QList<Order>> ShiftLogic::orders() const
{
    return recordList<Order>(kOrders, {m_shiftUuid});
}

QFuture<QList<Receipt>> ShiftLogic::receipts() const
{
    return recordList<Receipt>(kShiftReceipts, {m_shiftUuid});
}

QFuture<Order> ShiftLogic::insertNumberedOrder(const Order &order, int floor) const
{
    Order placed = order;
    placed.shift_uuid = m_shiftUuid;
    return insertComputed(placed, {{kNumber, kNextOrderPast, {floor, m_shiftUuid}}});
}

QFuture<ShiftLogic::SharedNumbers> ShiftLogic::sharedNumbers() const
{
    return AsyncSQLQuery::read(kSharedNumbers, {m_shiftUuid, m_shiftUuid}, [](QSqlQuery &query) {
        SharedNumbers shared;
        while (query.next()) {
            const QString uuid = query.value(QStringLiteral("uuid")).toString();
            const bool here = query.value(QStringLiteral("here")).toBool();
            const bool printed = query.value(QStringLiteral("printed")).toBool();
            // An open order nothing printed yields to one that holds its number (printed, paid or
            // closed), else to an earlier one: every terminal holding both judges them alike.
            const bool moves = query.value(QStringLiteral("open")).toBool() && !printed
                && (query.value(QStringLiteral("beside_held")).toBool()
                    || query.value(QStringLiteral("beside_earlier")).toBool());
            if (moves)
                shared.yielding << uuid;
            if (!here) {
                // Another terminal's order is its terminal's to number; its move is told here too
                // when it arrives, also beside another of its terminal's: both cashiers hear of it.
                if (moves)
                    shared.toMoveElsewhere.append({uuid, query.value(QStringLiteral("number")).toInt()});
            } else if (moves) {
                shared.toMove << uuid;
            } else if (printed && query.value(QStringLiteral("beside_printed")).toBool()
                       && !query.value(QStringLiteral("told")).toBool()) {
                shared.bothPrinted << uuid;
            }
        }
        return shared;
    });
}

QFuture<QList<ShiftLogic::MovedNumber>> ShiftLogic::movedNumbers(const QString &sql) const
{
    return AsyncSQLQuery::read(sql, {m_shiftUuid}, [](QSqlQuery &query) {
        QList<MovedNumber> moved;
        while (query.next())
            moved.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt()});
        return moved;
    });
}

QFuture<QList<ShiftLogic::MovedNumber>> ShiftLogic::movedElsewhere() const
{
    return movedNumbers(kMovedElsewhere);
}

QFuture<QList<ShiftLogic::MovedNumber>> ShiftLogic::gaveWayHere() const
{
    return movedNumbers(kGaveWayHere);
}

QFuture<Order> ShiftLogic::renumberOrder(const QString &orderUuid, qint64 now) const
{
    const QString shift = m_shiftUuid;
    return AsyncSQLQuery::offGuiThread([shift, orderUuid, now]() {
        AsyncSQLQuery::execHere(
            QStringLiteral("UPDATE `order` SET number = (%1), updated_at = ? WHERE uuid = ?").arg(kNextOrder),
            {shift, now, orderUuid});
        QSqlQuery stored = AsyncSQLQuery::execHere(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"), {orderUuid});
        Order order;
        if (stored.next())
            order.fromRow(stored);
        return order;
    });
}

QFuture<Shift> ShiftLogic::insertNumberedGeneralShift(const Shift &shift) const
{
    Shift general = shift;
    general.type = Shift::GENERAL_TYPE;
    return insertComputed(general, {{kNumber, kNextGeneral, {Shift::GENERAL_TYPE}},
                                    {kCreatedAt, kCreatedGeneral, {shift.created_at, Shift::GENERAL_TYPE}}});
}

QFuture<Shift> ShiftLogic::insertNumberedPersonalShift(const Shift &shift) const
{
    Shift personal = shift;
    personal.type = Shift::PERSONAL_TYPE;
    return insertComputed(personal,
                          {{kNumber, kNextPersonal, {Shift::PERSONAL_TYPE, shift.user_id}},
                           {kCreatedAt, kCreatedPersonal, {shift.created_at, Shift::PERSONAL_TYPE, shift.user_id}}});
}
