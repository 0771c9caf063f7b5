#pragma once

#include "support/MigratedPointDatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Document rows for the purges with an age of 2 days: old and recent,
// referenced and orphaned, soft-deleted and live. Keys name what each row is
// there to prove; the tests list which rows a purge must keep.
namespace RetentionFixture {

inline const QStringList &tables()
{
    static const QStringList names{QStringLiteral("order"),         QStringLiteral("receipt"),
                                   QStringLiteral("receipt_item"),  QStringLiteral("receipt_payment"),
                                   QStringLiteral("receipt_fiscal"), QStringLiteral("shift"),
                                   QStringLiteral("shift_amount"),  QStringLiteral("shift_transaction"),
                                   QStringLiteral("kkt_task"),      QStringLiteral("chz_logs"),
                                   QStringLiteral("sync"),          QStringLiteral("mqtt_sync")};
    return names;
}

// The column that names a row of the table in the cases.
inline QString keyColumn(const QString &table)
{
    return table == QStringLiteral("chz_logs") ? QStringLiteral("req_id") : QStringLiteral("uuid");
}

// Clears the fixture's tables and writes the rows anew.
inline bool fill(const TestSupport::MigratedPointDatabase &db)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 day = 24 * 60 * 60;
    const QVariant old = now - 3 * day;
    const QVariant recent = now - day;
    const QVariant longAgo = now - 30 * day;
    const QVariant null;

    bool ok = true;
    for (const QString &table : tables())
        ok = ok && db.exec(QStringLiteral("DELETE FROM `%1`").arg(table));

    const auto shift = [&](const QString &uuid, const QString &type, int number, const QVariant &userId,
                           const QVariant &closedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO shift (uuid, type, number, user_id, created_at, closed_at) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {uuid, type, number, userId, longAgo, closedAt});
    };
    // g1 only holds an order the order purge takes; g2 holds orders that stay.
    shift(QStringLiteral("g1"), QStringLiteral("general"), 1, null, old);
    shift(QStringLiteral("g2"), QStringLiteral("general"), 2, null, old);
    shift(QStringLiteral("g3-closed-recently"), QStringLiteral("general"), 3, null, recent);
    shift(QStringLiteral("g4-open"), QStringLiteral("general"), 4, null, null);
    shift(QStringLiteral("g5-old-empty"), QStringLiteral("general"), 5, null, old);
    shift(QStringLiteral("g6-highest-general"), QStringLiteral("general"), 6, null, old);
    shift(QStringLiteral("p1-user7-old"), QStringLiteral("personal"), 1, 7, old);
    shift(QStringLiteral("p2-user7-highest"), QStringLiteral("personal"), 2, 7, old);
    shift(QStringLiteral("p3-user8-highest"), QStringLiteral("personal"), 3, 8, old);

    const auto order = [&](const QString &uuid, const QString &shiftUuid, const QVariant &createdAt,
                           const QVariant &closedAt, const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, created_at, closed_at, deleted_at) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {uuid, shiftUuid, createdAt, closedAt, deletedAt});
    };
    order(QStringLiteral("o1-closed-old-in-old-shift"), QStringLiteral("g1"), longAgo, old, null);
    order(QStringLiteral("o2-closed-recently-in-old-shift"), QStringLiteral("g2"), longAgo, recent, null);
    order(QStringLiteral("o3-closed-old-in-recent-shift"), QStringLiteral("g3-closed-recently"), longAgo, old, null);
    order(QStringLiteral("o4-open-in-old-shift"), QStringLiteral("g2"), longAgo, null, null);
    order(QStringLiteral("o5-deleted-created-old"), QStringLiteral("g4-open"), old, null, recent);
    order(QStringLiteral("o6-deleted-created-recently"), QStringLiteral("g4-open"), recent, null, recent);
    order(QStringLiteral("o7-deleted-no-created-at"), QStringLiteral("g4-open"), null, null, old);

    const auto receipt = [&](const QString &uuid, const QString &orderUuid, const QVariant &createdAt,
                             const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, created_at, deleted_at) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {uuid, QStringLiteral("g2"), orderUuid, createdAt, deletedAt});
    };
    receipt(QStringLiteral("r1-of-purged-order"), QStringLiteral("o1-closed-old-in-old-shift"), longAgo, null);
    receipt(QStringLiteral("r2-live"), QStringLiteral("o2-closed-recently-in-old-shift"), longAgo, null);
    receipt(QStringLiteral("r3-orphan-young"), QStringLiteral("o-gone"), recent, null);
    receipt(QStringLiteral("r4-deleted-created-old"), QStringLiteral("o2-closed-recently-in-old-shift"), old, recent);
    receipt(QStringLiteral("r5-deleted-created-recently"), QStringLiteral("o2-closed-recently-in-old-shift"), recent,
            recent);
    receipt(QStringLiteral("r6-of-purged-deleted-order"), QStringLiteral("o5-deleted-created-old"), longAgo, null);
    receipt(QStringLiteral("r7-deleted-no-created-at"), QStringLiteral("o2-closed-recently-in-old-shift"), null, old);

    const auto item = [&](const QString &uuid, const QString &receiptUuid, const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, created_at, deleted_at) "
                                          "VALUES (?, ?, ?, ?)"),
                           {uuid, receiptUuid, longAgo, deletedAt});
    };
    item(QStringLiteral("i1-of-purged-receipt"), QStringLiteral("r1-of-purged-order"), null);
    item(QStringLiteral("i2-live"), QStringLiteral("r2-live"), null);
    item(QStringLiteral("i3-deleted-old"), QStringLiteral("r2-live"), old);
    item(QStringLiteral("i4-created-long-ago-deleted-recently"), QStringLiteral("r2-live"), recent);
    item(QStringLiteral("i5-orphan"), QStringLiteral("r-gone"), null);

    const auto payment = [&](const QString &uuid, const QString &receiptUuid, const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, "
                                          "created_at, deleted_at) VALUES (?, 1, ?, ?, ?)"),
                           {uuid, receiptUuid, longAgo, deletedAt});
    };
    payment(QStringLiteral("pay1-of-purged-receipt"), QStringLiteral("r1-of-purged-order"), null);
    payment(QStringLiteral("pay2-deleted-long-ago"), QStringLiteral("r2-live"), longAgo);
    payment(QStringLiteral("pay3-of-purged-deleted-receipt"), QStringLiteral("r4-deleted-created-old"), null);
    payment(QStringLiteral("pay4-orphan"), QStringLiteral("r-gone"), null);

    const auto fiscal = [&](const QString &uuid, const QVariant &receiptUuid) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, created_at) VALUES (?, ?, ?)"),
                           {uuid, receiptUuid, longAgo});
    };
    fiscal(QStringLiteral("f1-of-purged-receipt"), QStringLiteral("r3-orphan-young"));
    fiscal(QStringLiteral("f2-live"), QStringLiteral("r2-live"));
    fiscal(QStringLiteral("f3-no-receipt"), null);
    fiscal(QStringLiteral("f4-orphan"), QStringLiteral("r-gone"));

    const auto transaction = [&](const QString &uuid, const QString &shiftUuid, const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at, "
                                          "deleted_at) VALUES (?, ?, 'expense', 100, ?, ?)"),
                           {uuid, shiftUuid, longAgo, deletedAt});
    };
    transaction(QStringLiteral("t1-orphan"), QStringLiteral("s-gone"), null);
    transaction(QStringLiteral("t2-live"), QStringLiteral("g4-open"), null);
    transaction(QStringLiteral("t3-deleted-just-now"), QStringLiteral("g4-open"), now - 60);
    transaction(QStringLiteral("t4-old-of-kept-shift"), QStringLiteral("g6-highest-general"), null);
    transaction(QStringLiteral("t5-of-purged-shift"), QStringLiteral("p1-user7-old"), null);

    const auto amount = [&](const QString &uuid, const QVariant &createdAt, const QVariant &deletedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO shift_amount (uuid, shift_uuid, type, amount, created_at, "
                                          "deleted_at) VALUES (?, 'g4-open', 'created', 100, ?, ?)"),
                           {uuid, createdAt, deletedAt});
    };
    amount(QStringLiteral("a1-deleted-created-old"), old, recent);
    amount(QStringLiteral("a2-deleted-created-recently"), recent, recent);
    amount(QStringLiteral("a3-live-created-long-ago"), longAgo, null);

    const auto task = [&](const QString &uuid, const QVariant &updatedAt) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO kkt_task (uuid, kkt_name, name, body, is_completed, kkt_uuid, "
                                          "created_at, updated_at) VALUES (?, 'kkt', 'sell', '{}', 1, 'k', ?, ?)"),
                           {uuid, longAgo, updatedAt});
    };
    task(QStringLiteral("k1-changed-old"), old);
    task(QStringLiteral("k2-changed-recently"), recent);
    task(QStringLiteral("k3-never-changed"), null);

    const auto check = [&](const QString &reqId, const QString &stamp) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO chz_logs (req_id, req_timestamp, code, is_sync) "
                                          "VALUES (?, ?, 'code', 0)"),
                           {reqId, stamp});
    };
    check(QStringLiteral("c1-old"), QString::number(old.toLongLong()));
    check(QStringLiteral("c2-recent"), QString::number(recent.toLongLong()));
    check(QStringLiteral("c3-old-milliseconds"), QString::number(old.toLongLong() * 1000 + 123));
    check(QStringLiteral("c4-recent-milliseconds"), QString::number(recent.toLongLong() * 1000 + 123));
    check(QStringLiteral("c5-empty-answer"), QStringLiteral("0"));

    const auto change = [&](const QString &table, const QString &uuid, int isSync) {
        ok = ok && db.exec(QStringLiteral("INSERT INTO %1 (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES (?, 'e', 'order', '{}', ?)")
                               .arg(table),
                           {uuid, isSync});
    };
    change(QStringLiteral("sync"), QStringLiteral("s1-sent"), 1);
    change(QStringLiteral("sync"), QStringLiteral("s2-unsent"), 0);
    change(QStringLiteral("mqtt_sync"), QStringLiteral("m1-sent"), 1);
    change(QStringLiteral("mqtt_sync"), QStringLiteral("m2-unsent"), 0);
    return ok;
}

} // namespace RetentionFixture
