#include "env/AppEnv.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/OrderFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
const QString kOtherShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000002");

QString orderUuid(int number)
{
    return QStringLiteral("0rd00000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

// Orders, receipts and items written straight into the migrated tables.
struct Point
{
    MigratedPointDatabase &db;
    int receipts = 0;
    int items = 0;

    bool order(int number, int createdBy = 7, const QString &shift = kShift, bool deleted = false,
               int tableId = 0, const QString &client = QString())
    {
        return db.exec(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, "
                                      "created_at, table_id, client_uuid, deleted_at, is_delivery) "
                                      "VALUES (?, ?, ?, ?, 'created', ?, ?, ?, ?, ?, 0)"),
                       {number, orderUuid(number), shift, number, createdBy, 1700000000 + number, tableId,
                        client.isEmpty() ? QVariant() : QVariant(client),
                        deleted ? QVariant(1700009999) : QVariant()});
    }

    // A receipt of the order; answers its uuid.
    QString receipt(int number, const QString &type, bool paid, bool deleted = false)
    {
        const QString uuid = QStringLiteral("rec00000-0000-4000-8000-%1").arg(++receipts, 12, 10, QLatin1Char('0'));
        const bool ok = db.exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid, "
                                               "deleted_at) VALUES (?, ?, ?, ?, ?, ?)"),
                                {uuid, kShift, orderUuid(number), type, paid ? 1 : 0,
                                 deleted ? QVariant(1700009999) : QVariant()});
        return ok ? uuid : QString();
    }

    bool item(const QString &receipt, int total, const QVariant &bonus = {}, const QString &status = {},
              bool deleted = false, const QString &returnOf = {})
    {
        const QString uuid = QStringLiteral("it000000-0000-4000-8000-%1").arg(++items, 12, 10, QLatin1Char('0'));
        return db.exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, total, expense_bonus, status, "
                                      "deleted_at, return_uuid) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {uuid, receipt, total, bonus, status.isEmpty() ? QVariant() : QVariant(status),
                        deleted ? QVariant(1700009999) : QVariant(),
                        returnOf.isEmpty() ? QVariant() : QVariant(returnOf)});
    }
};

Shift shiftOf(const QString &uuid)
{
    Shift shift;
    shift.set_uuid(uuid);
    return shift;
}

Order orderOf(const QString &uuid)
{
    Order order;
    order.set_uuid(uuid);
    return order;
}

// Every row of a list as the views read it, by role name.
QList<QVariantMap> shown(const QAbstractItemModel &list)
{
    QList<QVariantMap> rows;
    const QHash<int, QByteArray> names = list.roleNames();
    for (int row = 0; row < list.rowCount(); ++row) {
        QVariantMap values;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            values.insert(QString::fromLatin1(it.value()), list.index(row, 0).data(it.key()));
        rows << values;
    }
    return rows;
}

} // namespace

// The orders of the current general shift with their totals: what is listed,
// the money of sale, return, unpaid and deleted receipts, the current row.
class tst_OrderViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<OrderViewModel> m_list;
    // What a test changed, taken back after it whether it passed or not.
    QList<std::function<void()>> m_undo;

    bool loaded()
    {
        return QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
    }

    int rowOfNumber(int number) const { return m_list->indexOf(orderUuid(number)); }
    QVariant value(int number, int role) const { return m_list->index(rowOfNumber(number)).data(role); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        Point point{*m_db};
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO hall (id, name) VALUES (3, 'Веранда')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO `table` (id, hall_id, name, x, y, width, height, shape, "
                                          "max_guests) VALUES (12, 3, 'Стол 12', 0, 0, 10, 10, 'rectangle', 4)")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO client (uuid, is_active, firstname, lastname, phone_number, "
                                          "is_male) VALUES ('cl-1', 1, 'Анна', 'Смирнова', '+79000000001', 0)")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_status (id, name, title, color) "
                                          "VALUES (1, 'created', 'Новый', '#00ff00')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO user_general (id, firstname, lastname) "
                                          "VALUES (7, 'Иван', 'Петров')")));

        // 1: nothing ordered yet.
        QVERIFY(point.order(1, 7, kShift, false, 12, QStringLiteral("cl-1")));
        // 2: a paid sale, one line paid partly with bonuses, one ready, one deleted.
        QVERIFY(point.order(2));
        QString r = point.receipt(2, QStringLiteral("full"), true);
        QVERIFY(point.item(r, 500, 100, QStringLiteral("ready")));
        QVERIFY(point.item(r, 300, QVariant(), QStringLiteral("pending")));
        QVERIFY(point.item(r, 1000, 0, QStringLiteral("ready"), true));
        // 3: an unpaid sale.
        QVERIFY(point.order(3));
        QVERIFY(point.item(point.receipt(3, QStringLiteral("full"), false), 450));
        // 4: a paid sale partly returned; returned lines count neither as sold nor as ready. It was
        // also paid twice, and the second payment given back: that return, whose lines name the sale
        // receipt rather than a sold line, gives back money, not what was sold.
        QVERIFY(point.order(4));
        const QString sold = point.receipt(4, QStringLiteral("full"), true);
        QVERIFY(point.item(sold, 800, 0, QStringLiteral("ready")));
        QVERIFY(point.item(point.receipt(4, QStringLiteral("return"), true), 200, 0, QStringLiteral("ready")));
        QVERIFY(point.item(point.receipt(4, QStringLiteral("return"), true), 800, 0, QStringLiteral("ready"), false, sold));
        // 5: every line deleted; the receipt of a second, deleted receipt still counts.
        QVERIFY(point.order(5));
        QVERIFY(point.item(point.receipt(5, QStringLiteral("full"), true), 999, 0, QString(), true));
        QVERIFY(point.item(point.receipt(5, QStringLiteral("full"), false, true), 70));
        // Not listed: a deleted order, another shift's order; another author's is listed with filter 0.
        QVERIFY(point.order(6, 7, kShift, true));
        QVERIFY(point.order(7, 7, kOtherShift));
        QVERIFY(point.item(point.receipt(7, QStringLiteral("full"), true), 5000));
        QVERIFY(point.order(8, 9));

        m_env = std::make_unique<AppEnv>();
        m_list = std::make_unique<OrderViewModel>(m_env.get());
        m_list->setEnabled(true);
        // A shift with a uuid resets the order store, which reloads the list.
        m_env->generalShift.set(shiftOf(kShift));
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), 6);
    }

    void cleanup()
    {
        if (m_undo.isEmpty())
            return;
        while (!m_undo.isEmpty())
            m_undo.takeLast()();
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), 6);
    }

    void cleanupTestCase()
    {
        TestSupport::settlePoolWork();
        m_list.reset();
        m_env.reset();
        m_db.reset();
    }

    void listsTheShiftsOrdersHighestNumberFirst()
    {
        QList<int> numbers;
        for (int row = 0; row < m_list->rowCount(); ++row)
            numbers << m_list->index(row).data(OrderViewModel::OrderNumberRole).toInt();
        QCOMPARE(numbers, (QList<int>{8, 5, 4, 3, 2, 1}));

        // What the joins bring in.
        QCOMPARE(value(1, OrderViewModel::TableNameRole).toString(), QStringLiteral("Стол 12"));
        QCOMPARE(value(1, OrderViewModel::HallIdRole).toInt(), 3);
        QCOMPARE(value(1, OrderViewModel::HallNameRole).toString(), QStringLiteral("Веранда"));
        QCOMPARE(value(1, OrderViewModel::ClientLastnameRole).toString(), QStringLiteral("Смирнова"));
        QCOMPARE(value(1, OrderViewModel::ClientPhoneRole).toString(), QStringLiteral("+79000000001"));
        QCOMPARE(value(1, OrderViewModel::StatusTitleRole).toString(), QStringLiteral("Новый"));
        QCOMPARE(value(1, OrderViewModel::StatusColorRole).toString(), QStringLiteral("#00ff00"));
        QCOMPARE(value(1, OrderViewModel::UserFirstnameRole).toString(), QStringLiteral("Иван"));
        QCOMPARE(value(1, OrderViewModel::OpenDateRole).toLongLong(), 1700000001LL);
        QCOMPARE(value(1, OrderViewModel::OpenDateRole).typeId(), QMetaType::LongLong);
        QCOMPARE(value(1, OrderViewModel::IsPaidRole).typeId(), QMetaType::Bool);
        QCOMPARE(value(8, OrderViewModel::HallIdRole).toInt(), 0);

        // Roles: 270 and 271 answer without a name; outside the table nothing.
        const QHash<int, QByteArray> names = m_list->roleNames();
        QCOMPARE(names.value(257), QByteArray("orderId"));
        QCOMPARE(names.value(273), QByteArray("deleteAt"));
        QCOMPARE(names.value(292), QByteArray("source"));
        QCOMPARE(names.value(293), QByteArray("isInterrupted"));
        QVERIFY(!names.contains(270) && !names.contains(271));
        QCOMPARE(names.size(), 35);
        QCOMPARE(value(1, 270).typeId(), QMetaType::Bool);
        QVERIFY(!value(1, 256).isValid());
        QVERIFY(!value(1, 294).isValid());
        QVERIFY(!m_list->index(m_list->rowCount()).data(OrderViewModel::OrderIdRole).isValid());
    }

    // An open order with a receipt marked paid but neither printed nor
    // fiscalised had its sale cut short after the card step; an unpaid one,
    // or one with nothing ordered, did not.
    void aSaleCutShortIsFlagged()
    {
        QCOMPARE(value(2, OrderViewModel::IsInterruptedRole).toBool(), true);
        QCOMPARE(value(3, OrderViewModel::IsInterruptedRole).toBool(), false);
        QCOMPARE(value(1, OrderViewModel::IsInterruptedRole).toBool(), false);
    }

    void totalsOfAnOrder_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("paid");
        QTest::addColumn<int>("returned");
        QTest::addColumn<int>("ready");
        QTest::addColumn<int>("items");

        QTest::newRow("no items") << 1 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("paid sale with bonuses, a deleted line") << 2 << 900 << 900 << 0 << 1 << 2;
        QTest::newRow("unpaid sale") << 3 << 450 << 0 << 0 << 0 << 1;
        QTest::newRow("partly returned") << 4 << 800 << 800 << 200 << 1 << 1;
        QTest::newRow("lines deleted, receipt deleted") << 5 << 70 << 0 << 0 << 0 << 1;
    }

    void totalsOfAnOrder()
    {
        QFETCH(int, number);
        QFETCH(int, total);
        QFETCH(int, paid);
        QFETCH(int, returned);
        QFETCH(int, ready);
        QFETCH(int, items);

        QCOMPARE(value(number, OrderViewModel::TotalAmountRole).toInt(), total);
        QCOMPARE(value(number, OrderViewModel::TotalAmountIsPaidRole).toInt(), paid);
        QCOMPARE(value(number, OrderViewModel::TotalAmountReturnRole).toInt(), returned);
        QCOMPARE(value(number, OrderViewModel::CountReadyItemsRole).toInt(), ready);
        QCOMPARE(value(number, OrderViewModel::TotalReceiptCountRole).toInt(), items);
        QCOMPARE(value(number, OrderViewModel::BaseAmountRole).toInt(), 0);
    }

    // A line written by a flow reaches the totals with the next reset of the
    // items; the views follow with matching notifications.
    void aWrittenLineReloadsTheTotals()
    {
        QAbstractItemModelTester tester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Point point{*m_db, 100, 100};
        QVERIFY(point.item(point.receipt(1, QStringLiteral("full"), false), 250));
        QSignalSpy current(m_list.get(), &OrderViewModel::currentIndexChanged);
        Q_EMIT m_env->receiptItemModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(value(1, OrderViewModel::TotalAmountRole).toInt(), 250);
        QCOMPARE(current.size(), 1);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM receipt_item WHERE total = 250")));
        Q_EMIT m_env->receiptItemModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(value(1, OrderViewModel::TotalAmountRole).toInt(), 0);
    }

    void theAuthorFilterNarrowsTheList()
    {
        m_list->filterByUserId(0); // unchanged: nothing asked
        QVERIFY(!m_list->isUpdating());

        m_list->filterByUserId(9);
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), 1);
        QCOMPARE(m_list->index(0).data(OrderViewModel::OrderNumberRole).toInt(), 8);

        // Switched off: only marked, loaded when switched on.
        m_list->setEnabled(false);
        m_list->filterByUserId(0);
        QVERIFY(!m_list->isUpdating());
        QCOMPARE(m_list->rowCount(), 1);
        m_list->setEnabled(true);
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), 6);
    }

    void theCurrentOrderIsFollowed()
    {
        QSignalSpy changed(m_list.get(), &OrderViewModel::currentIndexChanged);
        m_env->order.set(orderOf(orderUuid(4)));
        QCOMPARE(m_list->currentIndex(), rowOfNumber(4));
        QCOMPARE(m_list->currentIndex(), 2);
        QCOMPARE(changed.size(), 1);

        // Another shift's order is not listed.
        m_env->order.set(orderOf(orderUuid(7)));
        QCOMPARE(m_list->currentIndex(), -1);
        QCOMPARE(changed.size(), 2);

        // The same order with a newer time: announced again, same row.
        m_env->order.set(orderOf(orderUuid(4)));
        Order newer = orderOf(orderUuid(4));
        newer.set_updated_at(1700005555);
        m_env->order.set(newer);
        QCOMPARE(changed.size(), 4);
        QCOMPARE(m_list->currentIndex(), 2);

        // A reload keeps the row of the current order, wherever the new rows put it.
        Point later{*m_db, 200, 200};
        QVERIFY(later.order(9));
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(m_list->currentIndex(), 3);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM `order` WHERE number = 9")));
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(m_list->currentIndex(), 2);
    }

    // A reload matches the orders by uuid: an order paid elsewhere is refreshed
    // where it stands, one deleted elsewhere leaves alone, a new one comes in
    // where its number puts it; the rest keep their rows untold, so a view keeps
    // its place and its cards, and a filter above reads no other row again.
    void aReloadMovesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("refreshed");
        QTest::addColumn<int>("rowOfTwo");
        QTest::newRow("paid elsewhere")
            << "UPDATE receipt SET is_paid = 1 WHERE order_uuid = '" + orderUuid(3) + "'"
            << "UPDATE receipt SET is_paid = 0 WHERE order_uuid = '" + orderUuid(3) + "'" << "" << "" << "3-3" << 4;
        QTest::newRow("nothing changed") << "SELECT 1" << "SELECT 1" << "" << "" << "" << 4;
        QTest::newRow("deleted elsewhere")
            << "UPDATE `order` SET deleted_at = 1700009999 WHERE number = 4"
            << "UPDATE `order` SET deleted_at = NULL WHERE number = 4" << "2-2" << "" << "" << 3;
        QTest::newRow("a new order between")
            << "INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, created_at, is_delivery) "
               "VALUES (60, 'between', '" + kShift + "', 6, 'created', 7, 1700000006, 0)"
            << "DELETE FROM `order` WHERE uuid = 'between'" << "" << "1-1" << "" << 5;
    }
    void aReloadMovesOnlyWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(QString, undo);
        QFETCH(QString, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, refreshed);
        QFETCH(int, rowOfTwo);
        QAbstractItemModelTester tester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex two = m_list->index(rowOfNumber(2));
        QCOMPARE(two.row(), 4);
        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removes(m_list.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(m_list.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy refreshes(m_list.get(), &QAbstractItemModel::dataChanged);
        const auto runs = [](const QSignalSpy &spy) {
            QStringList list;
            for (const QList<QVariant> &args : spy)
                list << QStringLiteral("%1-%2").arg(args.at(1).toInt()).arg(args.at(2).toInt());
            return list.join(QLatin1Char(' '));
        };
        const auto refreshedRuns = [&refreshes] {
            QStringList list;
            for (const QList<QVariant> &args : std::as_const(refreshes))
                list << QStringLiteral("%1-%2")
                            .arg(args.at(0).value<QModelIndex>().row())
                            .arg(args.at(1).value<QModelIndex>().row());
            return list.join(QLatin1Char(' '));
        };

        QVERIFY(m_db->exec(change));
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(runs(removes), removed);
        QCOMPARE(runs(inserts), inserted);
        QCOMPARE(refreshedRuns(), refreshed);
        QCOMPARE(two.row(), rowOfTwo);
        QCOMPARE(two.data(OrderViewModel::OrderNumberRole).toInt(), 2);
        if (QTest::currentDataTag() == QLatin1String("paid elsewhere"))
            QCOMPARE(value(3, OrderViewModel::TotalAmountIsPaidRole).toInt(), 450);

        QVERIFY(m_db->exec(undo));
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(two.row(), 4);
        QCOMPARE(m_list->rowCount(), 6);
    }

    void nextUuidAfterARemoval_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("next");

        // Rows: 8, 5, 4, 3, 2, 1.
        QTest::newRow("row -1") << -1 << 0;
        QTest::newRow("row 0 moves on") << 0 << 1;
        QTest::newRow("row 1 moves on") << 1 << 2;
        QTest::newRow("row 2 goes back") << 2 << 1;
        QTest::newRow("last row goes back") << 5 << 4;
    }

    void nextUuidAfterARemoval()
    {
        QFETCH(int, row);
        QFETCH(int, next);
        QCOMPARE(m_list->nextUuid(row), m_list->index(next).data(OrderViewModel::OrderUuidRole).toString());
    }

    // A write through the stores names its orders (or its lines' receipts): the list reads
    // those orders alone, in their places, and then shows what reading the whole shift shows.
    // A change nobody announced stays unread until a reset without keys.
    void aWriteReadsItsOrdersAlone_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rows");
        QTest::newRow("an order paid") << "paid" << 3 << 6;
        QTest::newRow("an order deleted") << "deleted" << 4 << 5;
        QTest::newRow("an order moved to another shift") << "moved" << 2 << 5;
        QTest::newRow("a new order") << "new" << 6 << 7;
        // Numbered anew by the rule of shared numbers: the order moves among the others.
        QTest::newRow("an order numbered down") << "renumbered down" << 5 << 6;
        QTest::newRow("an order numbered up") << "renumbered up" << 1 << 6;
        QTest::newRow("a line written") << "line" << 3 << 6;
        QTest::newRow("lines of two receipts") << "lines" << 1 << 6;
    }
    void aWriteReadsItsOrdersAlone()
    {
        QFETCH(QString, write);
        QFETCH(int, number);
        QFETCH(int, rows);
        QAbstractItemModelTester tester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex eight = m_list->index(rowOfNumber(8));
        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        // Not announced: another terminal's comment, say.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE `order` SET comment = 'не объявлено' WHERE number = 8")));
        m_undo << [this] { m_db->exec(QStringLiteral("UPDATE `order` SET comment = NULL WHERE number = 8")); };

        Order order = OrderFixtures::readOrder(m_db->db(), orderUuid(number));
        const Order before = order;
        if (before.isValid()) {
            m_undo << [this, before] {
                QVERIFY(QTest::qWaitFor([back = m_env->orderModel.insert(before)] { return back.isFinished(); }, 30000));
            };
        } else {
            m_undo << [this, number] { m_db->exec(QStringLiteral("DELETE FROM `order` WHERE uuid = ?"), {orderUuid(number)}); };
        }
        const int totalBefore = value(number, OrderViewModel::TotalAmountRole).toInt();
        VoidFuture written;
        if (write == QLatin1String("paid")) {
            order.set_is_paid(true);
            order.set_comment(QStringLiteral("оплачен"));
            written = m_env->orderModel.insert(order);
        } else if (write == QLatin1String("deleted")) {
            order.set_deleted_at(1700009999);
            written = m_env->orderModel.insert(order);
        } else if (write == QLatin1String("moved")) {
            order.set_shift_uuid(kOtherShift);
            written = m_env->orderModel.insert(order);
        } else if (write.startsWith(QLatin1String("renumbered"))) {
            order.set_number(write.endsWith(QLatin1String("up")) ? 6 : 0);
            written = m_env->orderModel.insert(order);
        } else if (write == QLatin1String("new")) {
            order = orderOf(orderUuid(number));
            order.set_id(number);
            order.set_number(number);
            order.set_shift_uuid(kShift);
            order.set_created_by(7);
            order.set_status(QStringLiteral("created"));
            written = m_env->orderModel.insert(order);
        } else {
            Point point{*m_db, 300, 300};
            QList<ReceiptItem> lines;
            for (int i = 0; i < (write == QLatin1String("lines") ? 2 : 1); ++i) {
                const QString receipt = point.receipt(number, QStringLiteral("full"), false);
                m_undo << [this, receipt] {
                    m_db->exec(QStringLiteral("DELETE FROM receipt_item WHERE receipt_uuid = ?"), {receipt});
                    m_db->exec(QStringLiteral("DELETE FROM receipt WHERE uuid = ?"), {receipt});
                };
                ReceiptItem line;
                line.set_uuid(QStringLiteral("it-written-%1").arg(i));
                line.set_receipt_uuid(receipt);
                line.set_total(120);
                lines << line;
            }
            written = m_env->receiptItemModel.insert(lines);
        }
        QVERIFY(QTest::qWaitFor([&] { return written.isFinished(); }, 30000));
        QVERIFY(!written.isCanceled());
        QVERIFY(loaded());

        QCOMPARE(resets.size(), 0);
        QCOMPARE(m_list->rowCount(), rows);
        QCOMPARE(eight.row(), 0);
        QCOMPARE(eight.data(OrderViewModel::CommentRole).toString(), QString());
        if (write == QLatin1String("paid")) {
            QCOMPARE(value(number, OrderViewModel::IsPaidRole).toBool(), true);
            QCOMPARE(value(number, OrderViewModel::CommentRole).toString(), QStringLiteral("оплачен"));
        } else if (write.startsWith(QLatin1String("renumbered"))) {
            // Rows: 8, 5, 4, 3, 2, 1 before.
            const bool up = write.endsWith(QLatin1String("up"));
            QCOMPARE(value(number, OrderViewModel::OrderNumberRole).toInt(), up ? 6 : 0);
            QCOMPARE(rowOfNumber(number), up ? 1 : 5);
        } else if (write.startsWith(QLatin1String("line"))) {
            QCOMPARE(value(number, OrderViewModel::TotalAmountRole).toInt(),
                     totalBefore + (write == QLatin1String("lines") ? 240 : 120));
        } else {
            QCOMPARE(rowOfNumber(number) >= 0, write == QLatin1String("new"));
        }
        // A reset without keys reads what nobody announced, and nothing else moves.
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(eight.data(OrderViewModel::CommentRole).toString(), QStringLiteral("не объявлено"));
        OrderViewModel whole(m_env.get());
        whole.setEnabled(true);
        whole.update();
        QVERIFY(QTest::qWaitFor([&] { return whole.rowCount() == rows && !whole.isUpdating(); }, 30000));
        QCOMPARE(shown(*m_list), shown(whole));
    }

    // Without a general shift nothing is read and the rows stay.
    void noGeneralShiftReadsNothing()
    {
        AppEnv bare;
        OrderViewModel empty(&bare);
        empty.setEnabled(true);
        Q_EMIT bare.orderModel.modelReset();
        QVERIFY(!empty.isUpdating());
        QCOMPARE(empty.rowCount(), 0);
        QCOMPARE(empty.currentIndex(), 0);
        QCOMPARE(empty.nextUuid(0), QString());

        const int before = m_list->rowCount();
        m_env->generalShift.set(Shift());
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(!m_list->isUpdating());
        QCOMPARE(m_list->rowCount(), before);
        m_env->generalShift.set(shiftOf(kShift));
        QVERIFY(loaded());
    }
};

QTEST_MAIN(tst_OrderViewModel)
#include "tst_orderviewmodel.moc"
