#include "LateOrders.h"

#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/OrderStatusLogic.h"
#include "records/Order.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <type_traits>

namespace {

// Both terminals derive the same uuids from the same receipt.
const QUuid kOrderSpace = QUuid(QStringLiteral("{5f0b2c1e-7a43-4c55-9d0e-3b6a41c2e801}"));
const QUuid kReceiptSpace = QUuid(QStringLiteral("{5f0b2c1e-7a43-4c55-9d0e-3b6a41c2e802}"));

// A live receipt `r` nobody paid: neither paid nor fiscalised, and no live payment.
const QString kUnsettled = QStringLiteral(
    "ifnull(r.deleted_at, 0) = 0 AND ifnull(r.is_paid, 0) = 0 AND ifnull(r.is_fiscal, 0) = 0 "
    "AND NOT EXISTS (SELECT 1 FROM receipt_payment p WHERE p.receipt_uuid = r.uuid AND ifnull(p.deleted_at, 0) = 0)");

QString derived(const QUuid &space, const QString &from)
{
    return QUuid::createUuidV5(space, from).toString(QUuid::WithoutBraces);
}

// Stored and queued whole: a terminal that never held the row takes it complete.
template <typename Record>
void storeAndQueue(AppEnv *env, QList<Record> rows)
{
    for (Record &row : rows)
        row.markAllChanged();
    if constexpr (std::is_same_v<Record, Order>)
        env->orderModel.insert(rows).waitForFinished();
    else if constexpr (std::is_same_v<Record, Receipt>)
        env->receiptModel.insert(rows).waitForFinished();
    else
        env->receiptItemModel.insert(rows).waitForFinished();
    env->syncModel.insertV2(rows).waitForFinished();
}

template <typename Record>
bool readOne(Record *record, const QString &sql, const QString &uuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(sql, {uuid});
    if (!query.next())
        return false;
    record->fromRow(query);
    return true;
}

QString madeComment(int paidNumber)
{
    return QCoreApplication::translate("LateOrders", "Добавлено к заказу №%1 после его оплаты").arg(paidNumber);
}

// The order the late receipt becomes, stored and queued unless it is already there.
bool makeOrder(AppEnv *env, const Receipt &receipt, const Order &paid, const QString &uuid, qint64 now)
{
    Order stored;
    if (readOne(&stored, QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"), uuid)) {
        // Gone once its receipt went back to the order that paid it; late again, it sells again.
        if (stored.deleted_at == 0)
            return false;
        stored.set_deleted_at(0);
        stored.set_updated_at(now);
        storeAndQueue<Order>(env, {stored});
        ZT_LOG(QStringLiteral("receipt %1 added to paid order %2 brings back order %3").arg(receipt.uuid, paid.uuid, uuid),
               "split", Logger::Warning);
        return true;
    }
    Order order;
    order.set_uuid(uuid);
    order.set_shift_uuid(receipt.shift_uuid.isEmpty() ? paid.shift_uuid : receipt.shift_uuid);
    order.set_table_id(paid.table_id);
    order.set_client_uuid(paid.client_uuid);
    order.set_number_guests(paid.number_guests);
    order.set_is_delivery(paid.is_delivery);
    order.set_source(QStringLiteral("local"));
    order.set_source_type(paid.source_type.isEmpty() ? QStringLiteral("self") : paid.source_type);
    order.set_status(OrderStatusLogic(QString()).firstActive().result());
    order.set_comment(madeComment(paid.number));
    // Its waiter: who added the receipt, else the paid order's.
    order.set_created_by(receipt.created_by != 0 ? receipt.created_by : paid.created_by);
    order.set_created_at(receipt.created_at != 0 ? receipt.created_at : now);
    order.set_updated_at(now);
    QSqlQuery number = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT COALESCE(MAX(number), 0) + 1 FROM `order` WHERE shift_uuid = ? "
                       "AND COALESCE(source, 'local') = 'local'"),
        {order.shift_uuid});
    order.set_number(number.next() ? number.value(0).toInt() : 1);
    number.finish();
    storeAndQueue<Order>(env, {order});
    ZT_LOG(QStringLiteral("receipt %1 added to paid order %2 became order %3 (number %4)")
               .arg(receipt.uuid, paid.uuid, order.uuid)
               .arg(order.number),
           "split", Logger::Warning);
    return true;
}

// An order split() made whose receipt went back to the order that paid it (the payer's rows of it
// came after the payment's, or a payment here crossed the split): it holds no sale and goes.
void dropEmptied(AppEnv *env, qint64 now)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT o.* FROM `order` o WHERE ifnull(o.is_paid, 0) = 0 AND ifnull(o.deleted_at, 0) = 0 "
                       "AND NOT EXISTS (SELECT 1 FROM receipt r WHERE r.order_uuid = o.uuid AND ifnull(r.deleted_at, 0) = 0)"));
    QList<Order> empty;
    while (query.next()) {
        Order order;
        order.fromRow(query);
        empty << order;
    }
    query.finish();
    if (empty.isEmpty())
        return;
    // Its receipt is of its shift.
    QJsonArray shifts;
    for (const Order &order : std::as_const(empty))
        shifts.append(order.shift_uuid);
    QSet<QString> made;
    QSqlQuery receipts = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid FROM receipt WHERE shift_uuid IN (SELECT value FROM json_each(?))"),
        {QString::fromUtf8(QJsonDocument(shifts).toJson(QJsonDocument::Compact))});
    while (receipts.next())
        made.insert(LateOrders::orderFor(receipts.value(0).toString()));
    receipts.finish();
    QList<Order> dropped;
    for (Order &order : empty) {
        if (!made.contains(order.uuid))
            continue;
        order.set_deleted_at(now);
        order.set_updated_at(now);
        ZT_LOG(QStringLiteral("order %1 removed: its late receipt went back to the order that paid it").arg(order.uuid),
               "dropEmptied", Logger::Info);
        dropped << order;
    }
    if (!dropped.isEmpty())
        storeAndQueue<Order>(env, dropped);
}

// A receipt split() made of lines added to a paid receipt, unpaid, that no line names any more:
// its lines went back into the receipt that paid them (the payer's rows of them came after the
// split). It sells nothing and would hold the close. It goes only where that is seen here: a line
// this terminal once queued into it stands live in the paid receipt again. One whose lines never
// came here, or whose move here was refused (another terminal's late order, its lines kept out
// by age), stays for a cashier to pay or remove: no terminal removes another's sale for what it
// lacks. One whose lines were removed here keeps them, removed, and stays; a receipt added whole
// to a paid order (not derived from a paid one) may come before its lines, and stays too.
void dropTakenBack(AppEnv *env, qint64 now)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT r.* FROM receipt r JOIN `order` o ON o.uuid = r.order_uuid WHERE %1 "
                       "AND ifnull(o.is_paid, 0) = 0 AND ifnull(o.deleted_at, 0) = 0 "
                       "AND NOT EXISTS (SELECT 1 FROM receipt_item i WHERE i.receipt_uuid = r.uuid)")
            .arg(kUnsettled));
    QList<Receipt> empty;
    while (query.next()) {
        Receipt receipt;
        receipt.fromRow(query);
        if (receipt.order_uuid == LateOrders::orderFor(receipt.uuid))
            empty << receipt;
    }
    query.finish();
    if (empty.isEmpty())
        return;
    // Each derived receipt, and the paid one it derives from.
    QHash<QString, QString> derivedOnes;
    QSqlQuery settled = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT uuid FROM receipt WHERE ifnull(is_paid, 0) <> 0 OR ifnull(is_fiscal, 0) <> 0"));
    while (settled.next())
        derivedOnes.insert(LateOrders::receiptFor(settled.value(0).toString()), settled.value(0).toString());
    settled.finish();
    const auto takenBackHere = [](const QString &paid, const QString &derivedOne) {
        QSqlQuery back = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT 1 FROM receipt_item i WHERE i.receipt_uuid = ? AND ifnull(i.deleted_at, 0) = 0 "
                           "AND EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = i.uuid AND json_valid(s.body) "
                           "AND json_extract(s.body, '$.receipt_uuid') = ?) LIMIT 1"),
            {paid, derivedOne});
        return back.next();
    };
    QList<Receipt> taken;
    for (Receipt &receipt : empty) {
        const auto paid = derivedOnes.constFind(receipt.uuid);
        if (paid == derivedOnes.cend())
            continue;
        if (!takenBackHere(*paid, receipt.uuid))
            continue;
        receipt.set_deleted_at(now);
        receipt.set_updated_at(now);
        ZT_LOG(QStringLiteral("receipt %1 of order %2 removed: its lines went back to the receipt that paid them")
                   .arg(receipt.uuid, receipt.order_uuid),
               "dropTakenBack", Logger::Info);
        taken << receipt;
    }
    if (!taken.isEmpty())
        storeAndQueue<Receipt>(env, taken);
}

} // namespace

namespace LateOrders {

QString orderFor(const QString &receiptUuid)
{
    return derived(kOrderSpace, receiptUuid);
}

QString receiptFor(const QString &paidReceiptUuid)
{
    return derived(kReceiptSpace, paidReceiptUuid);
}

bool settled(const QString &receiptUuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT 1 FROM receipt WHERE uuid = ? AND (ifnull(is_paid, 0) <> 0 OR ifnull(is_fiscal, 0) <> 0)"),
        {receiptUuid});
    return query.next();
}

QString destinationOf(const QString &settledReceiptUuid)
{
    QString target = receiptFor(settledReceiptUuid);
    // A receipt made so and paid already: the next one is derived from it.
    for (int depth = 0; depth < 16 && settled(target); ++depth)
        target = receiptFor(target);
    return target;
}

QStringList moveLines(AppEnv *env, const QString &settledReceiptUuid, QList<ReceiptItem> lines, qint64 now)
{
    if (lines.isEmpty())
        return {};
    Receipt paid;
    if (!readOne(&paid, QStringLiteral("SELECT * FROM receipt WHERE uuid = ?"), settledReceiptUuid))
        return {};
    const QString target = destinationOf(settledReceiptUuid);
    Receipt stored;
    if (!readOne(&stored, QStringLiteral("SELECT * FROM receipt WHERE uuid = ?"), target)) {
        // Of the paid receipt's legal entity and order; the split then gives it an order of its own.
        Receipt receipt;
        receipt.set_uuid(target);
        receipt.set_order_uuid(paid.order_uuid);
        receipt.set_shift_uuid(paid.shift_uuid);
        receipt.set_legal_entity_id(paid.legal_entity_id);
        receipt.set_taxation(paid.taxation);
        receipt.set_type(paid.type);
        receipt.set_created_by(lines.first().created_by);
        receipt.set_created_at(lines.first().created_at != 0 ? lines.first().created_at : now);
        receipt.set_updated_at(now);
        qint64 total = 0;
        for (const ReceiptItem &line : std::as_const(lines))
            total += line.total;
        receipt.set_total_amount(int(total));
        storeAndQueue<Receipt>(env, {receipt});
    }
    for (ReceiptItem &line : lines) {
        ZT_LOG(QStringLiteral("line %1 added to paid receipt %2 goes to receipt %3").arg(line.uuid, settledReceiptUuid, target),
               "moveLines", Logger::Warning);
        line.set_receipt_uuid(target);
        line.set_updated_at(now);
    }
    storeAndQueue<ReceiptItem>(env, lines);
    return split(env, now);
}

QStringList split(AppEnv *env, qint64 now)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT r.uuid, EXISTS (SELECT 1 FROM receipt_item i WHERE i.receipt_uuid = r.uuid "
                       "AND ifnull(i.deleted_at, 0) = 0) FROM receipt r JOIN `order` o ON o.uuid = r.order_uuid "
                       "WHERE %1 AND ifnull(r.type, 'full') = 'full' AND ifnull(o.is_paid, 0) <> 0 "
                       "AND ifnull(o.is_closed, 0) <> 0 AND ifnull(o.deleted_at, 0) = 0 ORDER BY r.created_at, r.uuid")
            .arg(kUnsettled));
    QList<QPair<QString, bool>> late;
    while (query.next())
        late.append({query.value(0).toString(), query.value(1).toBool()});
    query.finish();
    QStringList made;
    for (const auto &[uuid, sells] : std::as_const(late)) {
        Receipt receipt;
        Order paid;
        if (!readOne(&receipt, QStringLiteral("SELECT * FROM receipt WHERE uuid = ?"), uuid)
            || !readOne(&paid, QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"), receipt.order_uuid))
            continue;
        receipt.set_updated_at(now);
        if (!sells) {
            // Nothing left in it to sell: it holds the close for nothing.
            receipt.set_deleted_at(now);
            ZT_LOG(QStringLiteral("empty receipt %1 of paid order %2 removed").arg(uuid, paid.uuid), "split", Logger::Info);
            storeAndQueue<Receipt>(env, {receipt});
            continue;
        }
        const QString order = orderFor(uuid);
        if (makeOrder(env, receipt, paid, order, now))
            made << order;
        receipt.set_order_uuid(order);
        storeAndQueue<Receipt>(env, {receipt});
    }
    dropTakenBack(env, now);
    dropEmptied(env, now);
    return made;
}

QString text(const Notice &notice)
{
    const MoneyFormatter money;
    return QCoreApplication::translate("LateOrders", "Заказ №%1: %2 на %3 ₽. %4. Оплатите заказ или удалите его с причиной")
        .arg(notice.number)
        .arg(notice.dishes.join(QStringLiteral(", ")), money.formatMoney(notice.due), notice.paidOrderComment);
}

QList<Notice> open(const QString &shiftUuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT o.uuid, o.number, ifnull(o.comment, ''), r.uuid FROM `order` o JOIN receipt r "
                       "ON r.order_uuid = o.uuid AND ifnull(r.deleted_at, 0) = 0 WHERE o.shift_uuid = ? "
                       "AND ifnull(o.is_paid, 0) = 0 AND ifnull(o.deleted_at, 0) = 0 ORDER BY o.created_at, o.number"),
        {shiftUuid});
    QList<Notice> notices;
    while (query.next()) {
        const QString uuid = query.value(0).toString();
        // Made by split(): its uuid is its receipt's derived one.
        if (uuid != orderFor(query.value(3).toString()))
            continue;
        if (!notices.isEmpty() && notices.last().orderUuid == uuid)
            continue;
        Notice notice;
        notice.orderUuid = uuid;
        notice.number = query.value(1).toInt();
        notice.paidOrderComment = query.value(2).toString();
        notices << notice;
    }
    query.finish();
    for (Notice &notice : notices) {
        QSqlQuery lines = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT ifnull(m.name, ''), SUM(i.quantity), SUM(i.total) FROM receipt_item i "
                           "JOIN receipt r ON r.uuid = i.receipt_uuid LEFT JOIN menu m ON m.id = i.menu_id "
                           "WHERE r.order_uuid = ? AND ifnull(r.deleted_at, 0) = 0 AND ifnull(i.deleted_at, 0) = 0 "
                           "GROUP BY i.menu_id ORDER BY min(i.created_at), m.name"),
            {notice.orderUuid});
        while (lines.next()) {
            notice.dishes << QStringLiteral("%1 ×%2").arg(lines.value(0).toString(),
                                                          QLocale(QLocale::Russian).toString(lines.value(1).toDouble(), 'g', 6));
            notice.due += lines.value(2).toLongLong();
        }
    }
    // An order emptied of its lines tells nothing: it waits for its removal like any other.
    notices.removeIf([](const Notice &notice) { return notice.dishes.isEmpty(); });
    return notices;
}

} // namespace LateOrders
