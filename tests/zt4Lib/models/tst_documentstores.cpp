#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"
#include "models/KegActionModel.h"
#include "models/KegModel.h"
#include "models/OrderModel.h"
#include "models/ReceiptItemModel.h"
#include "models/ReceiptItemRecipeChangeModel.h"
#include "models/ReceiptModel.h"
#include "models/ReceiptPaymentModel.h"
#include "models/TapModel.h"
#include "support/KegFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/OrderFixtures.h"
#include "support/ReceiptFixtures.h"
#include "support/TestSupport.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <map>
#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

// The write-through stores that keep no rows: a write lands as
// insert-or-replace by key, views are told to query again only once it is in
// the table (and not at all by the keg and tap stores, whose callers do),
// and a failed write reaches the caller.
class tst_DocumentStores : public QObject
{
    Q_OBJECT

public:
    enum class Form { One, Values, Pointers };

private:
    struct Store
    {
        QString table;
        QString keyColumn;
        // An integer column each write sets to its mark.
        QString markColumn;
        QByteArray sourceFile;
        bool announces = true;
        bool hasPointers = false;
        std::function<QString(int)> key;
        // Records ns, each carrying the mark; One writes the first alone.
        std::function<VoidFuture(const QList<int> &ns, int mark, Form form)> write;
        std::function<QMetaObject::Connection(std::function<void()>)> onReset;
    };

    std::unique_ptr<MigratedPointDatabase> m_db;
    OrderModel m_orders;
    ReceiptModel m_receipts;
    ReceiptItemModel m_items;
    ReceiptPaymentModel m_payments;
    ReceiptItemRecipeChangeModel m_lines;
    KegModel m_kegs;
    TapModel m_taps;
    KegActionModel m_actions;
    std::map<QString, Store> m_stores;

    template <typename S, typename Record>
    static Store storeOf(S *store, const QString &table, const QString &markColumn, const QByteArray &sourceFile,
                         std::function<Record(int n, int mark)> make, std::function<QString(int)> key)
    {
        Store s;
        s.table = table;
        s.keyColumn = table == QStringLiteral("tap") ? QStringLiteral("id") : QStringLiteral("uuid");
        s.markColumn = markColumn;
        s.sourceFile = sourceFile;
        s.announces = table != QStringLiteral("keg") && table != QStringLiteral("tap");
        s.hasPointers = requires(S * st, QList<Record *> list) { st->insert(list); };
        s.key = std::move(key);
        s.write = [store, make](const QList<int> &ns, int mark, Form form) {
            QList<Record> records;
            for (int n : ns)
                records.append(make(n, mark));
            if constexpr (requires(S * st, QList<Record *> list) { st->insert(list); }) {
                if (form == Form::Pointers) {
                    QList<Record *> pointers;
                    for (Record &record : records)
                        pointers.append(&record);
                    return store->insert(pointers);
                }
            }
            return form == Form::One ? store->insert(records.first()) : store->insert(records);
        };
        s.onReset = [store](std::function<void()> slot) { return QObject::connect(store, &S::modelReset, slot); };
        return s;
    }

    qlonglong count(const Store &store) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(store.table));
    }

    qlonglong markOf(const Store &store, int n) const
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM `%2` WHERE %3 = ?")
                                .arg(store.markColumn, store.table, store.keyColumn),
                            {store.key(n)});
    }

    static bool failedWith(VoidFuture future, QString *description)
    {
        try {
            future.waitForFinished();
        } catch (const DBException &e) {
            *description = e.description();
            return true;
        }
        return false;
    }

    static void addStoreRows(const std::map<QString, Store> &stores, bool withForms)
    {
        for (const auto &[name, store] : stores) {
            if (!withForms) {
                QTest::newRow(qPrintable(name)) << name;
                continue;
            }
            QList<std::pair<const char *, Form>> forms{{"one", Form::One}, {"values", Form::Values}};
            if (store.hasPointers)
                forms.append({"pointers", Form::Pointers});
            for (const auto &[formName, form] : forms) {
                for (bool fromPool : {false, true})
                    QTest::addRow("%s %s%s", qPrintable(name), formName, fromPool ? " from a pool thread" : "")
                        << name << int(form) << fromPool;
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_stores = {
            {QStringLiteral("orders"),
             storeOf<OrderModel, Order>(
                 &m_orders, QStringLiteral("order"), QStringLiteral("number"), "OrderModel.cpp",
                 [](int n, int mark) {
                     Order order = OrderFixtures::makeOrder(n);
                     order.set_number(mark);
                     return order;
                 },
                 [](int n) { return OrderFixtures::makeOrder(n).uuid; })},
            {QStringLiteral("receipts"),
             storeOf<ReceiptModel, Receipt>(
                 &m_receipts, QStringLiteral("receipt"), QStringLiteral("total_amount"), "ReceiptModel.cpp",
                 [](int n, int mark) {
                     Receipt receipt = ReceiptFixtures::makeReceipt(n);
                     receipt.set_total_amount(mark);
                     return receipt;
                 },
                 [](int n) { return ReceiptFixtures::uuidOf('r', n); })},
            {QStringLiteral("items"),
             storeOf<ReceiptItemModel, ReceiptItem>(
                 &m_items, QStringLiteral("receipt_item"), QStringLiteral("total"), "ReceiptItemModel.cpp",
                 [](int n, int mark) {
                     ReceiptItem item = ReceiptFixtures::makeItem(n);
                     item.set_total(mark);
                     return item;
                 },
                 [](int n) { return ReceiptFixtures::uuidOf('i', n); })},
            {QStringLiteral("payments"),
             storeOf<ReceiptPaymentModel, ReceiptPayment>(
                 &m_payments, QStringLiteral("receipt_payment"), QStringLiteral("amount"), "ReceiptPaymentModel.cpp",
                 [](int n, int mark) {
                     ReceiptPayment payment = ReceiptFixtures::makePayment(n);
                     payment.set_amount(mark);
                     return payment;
                 },
                 [](int n) { return ReceiptFixtures::uuidOf('p', n); })},
            {QStringLiteral("modifier lines"),
             storeOf<ReceiptItemRecipeChangeModel, ReceiptItemRecipeChange>(
                 &m_lines, QStringLiteral("receipt_item_recipe_change"), QStringLiteral("total"),
                 "ReceiptItemRecipeChangeModel.cpp",
                 [](int n, int mark) {
                     ReceiptItemRecipeChange line = ReceiptFixtures::makeRecipeChange(n);
                     line.set_total(mark);
                     return line;
                 },
                 [](int n) { return ReceiptFixtures::uuidOf('m', n); })},
            {QStringLiteral("kegs"), storeOf<KegModel, Keg>(
                                         &m_kegs, QStringLiteral("keg"), QStringLiteral("created_by"), "KegModel.cpp",
                                         [](int n, int mark) {
                                             Keg keg = KegFixtures::makeKeg(n);
                                             keg.created_by = mark;
                                             return keg;
                                         },
                                         [](int n) { return KegFixtures::makeKeg(n).uuid; })},
            {QStringLiteral("taps"), storeOf<TapModel, Tap>(
                                         &m_taps, QStringLiteral("tap"), QStringLiteral("created_by"), "TapModel.cpp",
                                         [](int n, int mark) {
                                             Tap tap = KegFixtures::makeTap(n);
                                             tap.created_by = mark;
                                             return tap;
                                         },
                                         [](int n) { return KegFixtures::makeTap(n).id; })},
            {QStringLiteral("keg actions"),
             storeOf<KegActionModel, KegAction>(
                 &m_actions, QStringLiteral("keg_action"), QStringLiteral("created_by"), "KegActionModel.cpp",
                 [](int n, int mark) {
                     KegAction action = KegFixtures::makeKegAction(n);
                     action.created_by = mark;
                     return action;
                 },
                 [](int n) { return KegFixtures::makeKegAction(n).uuid; })},
        };
    }

    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        for (const auto &[name, store] : m_stores)
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM `%1`").arg(store.table)));
    }

    void aWriteReplacesByKeyAndIsAnnouncedOnceInTheTable_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("fromPool");
        addStoreRows(m_stores, true);
    }

    void aWriteReplacesByKeyAndIsAnnouncedOnceInTheTable()
    {
        QFETCH(QString, store);
        QFETCH(int, form);
        QFETCH(bool, fromPool);
        const Store &under = m_stores.at(store);

        VoidFuture first = under.write({1, 2}, 1, Form::Values);
        QVERIFY(TestSupport::waitFor(first));
        QVERIFY(!first.isCanceled());
        QCOMPARE(count(under), 2);

        // What a view that queries again on the signal finds: record 1 at mark 2.
        QAtomicInt resets;
        QAtomicInt sawTheWrite;
        const QString table = under.table;
        const QMetaObject::Connection watch = under.onReset([&] {
            QSqlQuery query = AsyncSQLQuery::execHere(
                QStringLiteral("SELECT %1 FROM `%2` WHERE %3 = ?").arg(under.markColumn, table, under.keyColumn),
                {under.key(1)});
            if (query.next() && query.value(0).toInt() == 2)
                sawTheWrite.ref();
            resets.ref();
        });

        const QList<int> written = Form(form) == Form::One ? QList<int>{1} : QList<int>{1, 3};
        bool finishedOnReturn = false;
        int resetsOnReturn = -1;
        VoidFuture write;
        if (fromPool) {
            // A flow writes on its pool thread and gets the write done when the call returns.
            VoidFuture flow = QtConcurrent::run([&] {
                VoidFuture inner = under.write(written, 2, Form(form));
                finishedOnReturn = inner.isFinished();
                resetsOnReturn = resets.loadRelaxed();
                inner.waitForFinished();
            });
            write = flow;
        } else {
            write = under.write(written, 2, Form(form));
        }
        QVERIFY(TestSupport::waitFor(write));
        QObject::disconnect(watch);
        QVERIFY(!write.isCanceled());

        QCOMPARE(count(under), written.size() == 1 ? 2 : 3);
        QCOMPARE(markOf(under, 1), 2);
        QCOMPARE(markOf(under, 2), 1);
        if (written.size() > 1)
            QCOMPARE(markOf(under, 3), 2);
        QCOMPARE(resets.loadRelaxed(), under.announces ? 1 : 0);
        QCOMPARE(sawTheWrite.loadRelaxed(), under.announces ? 1 : 0);
        if (fromPool) {
            QVERIFY(finishedOnReturn);
            QCOMPARE(resetsOnReturn, under.announces ? 1 : 0);
        }
    }

    void anEmptyListWritesNothingAndAnnouncesAtOnce_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("form");
        for (const auto &[name, store] : m_stores) {
            QTest::addRow("%s values", qPrintable(name)) << name << int(Form::Values);
            if (store.hasPointers)
                QTest::addRow("%s pointers", qPrintable(name)) << name << int(Form::Pointers);
        }
    }

    void anEmptyListWritesNothingAndAnnouncesAtOnce()
    {
        QFETCH(QString, store);
        QFETCH(int, form);
        const Store &under = m_stores.at(store);
        VoidFuture seeded = under.write({1}, 1, Form::One);
        QVERIFY(TestSupport::waitFor(seeded));

        int resets = 0;
        const QMetaObject::Connection watch = under.onReset([&] { ++resets; });
        LogCapture log;
        const VoidFuture write = under.write({}, 2, Form(form));
        const bool finishedAtOnce = write.isFinished();
        const int resetsAtOnce = resets;
        QObject::disconnect(watch);

        QVERIFY(finishedAtOnce);
        QVERIFY(!write.isCanceled());
        QCOMPARE(resetsAtOnce, under.announces ? 1 : 0);
        QCOMPARE(count(under), 1);
        QCOMPARE(markOf(under, 1), 1);
        QVERIFY(log.lines(3).isEmpty());
    }

    void aFailedWriteIsLoggedAndReachesTheCaller_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("form");
        for (const auto &[name, store] : m_stores) {
            QTest::addRow("%s one", qPrintable(name)) << name << int(Form::One);
            QTest::addRow("%s values", qPrintable(name)) << name << int(Form::Values);
        }
    }

    void aFailedWriteIsLoggedAndReachesTheCaller()
    {
        QFETCH(QString, store);
        QFETCH(int, form);
        const Store &under = m_stores.at(store);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(under.table)));
        int resets = 0;
        const QMetaObject::Connection watch = under.onReset([&] { ++resets; });
        LogCapture log;

        VoidFuture write = under.write({1, 2}, 1, Form(form));
        QVERIFY(TestSupport::waitFor(write));
        QString description;
        const bool failed = failedWith(write, &description);
        QObject::disconnect(watch);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(under.table)));

        QVERIFY(failed);
        QVERIFY2(description.contains(QStringLiteral("no such table")), qPrintable(description));
        QCOMPARE(resets, 0);
        const QList<LogCapture::Line> critical = log.lines(3);
        QCOMPARE(critical.size(), 1);
        QCOMPARE(critical.first().file, under.sourceFile);
        QVERIFY2(critical.first().text.contains(QStringLiteral("no such table")), qPrintable(critical.first().text));
    }

    // The keg flows write a keg and its action inside one transaction on their
    // pool thread and roll both back when a step fails.
    void aWriteOnAPoolThreadJoinsItsTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }

    void aWriteOnAPoolThreadJoinsItsTransaction()
    {
        QFETCH(bool, commit);
        bool written = false;
        VoidFuture flow = QtConcurrent::run([&] {
            QSqlDatabase db = ThreadStorage::instance()->database();
            if (!db.transaction())
                return;
            VoidFuture keg = m_kegs.insert(KegFixtures::makeKeg(1));
            VoidFuture action = m_actions.insert(KegFixtures::makeKegAction(1));
            written = keg.isFinished() && action.isFinished();
            if (commit)
                db.commit();
            else
                db.rollback();
        });
        QVERIFY(TestSupport::waitFor(flow));
        QVERIFY(written);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM keg")), commit ? 1 : 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")), commit ? 1 : 0);
    }

    void removeAllEmptiesTheTableWithoutAnnouncing_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("kegs") << QStringLiteral("kegs");
        QTest::newRow("taps") << QStringLiteral("taps");
    }

    void removeAllEmptiesTheTableWithoutAnnouncing()
    {
        QFETCH(QString, store);
        const Store &under = m_stores.at(store);
        const auto removeAll = [&] { return store == QStringLiteral("kegs") ? m_kegs.removeAll() : m_taps.removeAll(); };
        VoidFuture seeded = under.write({1, 2}, 1, Form::Values);
        QVERIFY(TestSupport::waitFor(seeded));
        QCOMPARE(count(under), 2);

        int resets = 0;
        const QMetaObject::Connection watch = under.onReset([&] { ++resets; });
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass meets an empty table.
            VoidFuture removed = removeAll();
            QVERIFY(TestSupport::waitFor(removed));
            QVERIFY(!removed.isCanceled());
            QCOMPARE(count(under), 0);
        }

        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(under.table)));
        LogCapture log;
        VoidFuture failing = removeAll();
        QVERIFY(TestSupport::waitFor(failing));
        QString description;
        const bool failed = failedWith(failing, &description);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(under.table)));
        QObject::disconnect(watch);

        QVERIFY(failed);
        QVERIFY2(description.contains(QStringLiteral("no such table")), qPrintable(description));
        QCOMPARE(resets, 0);
        QVERIFY(log.lines(3).isEmpty());
    }

    void theModifierLinePurgeTakesEverySoftDeletedLine_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("the retention's age") << 2;
        QTest::newRow("no age") << 0;
        QTest::newRow("a month") << 30;
    }

    void theModifierLinePurgeTakesEverySoftDeletedLine()
    {
        QFETCH(int, days);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto line = [&](int n, qint64 deletedAt) {
            ReceiptItemRecipeChange change = ReceiptFixtures::makeRecipeChange(n);
            change.set_deleted_at(deletedAt);
            return change;
        };
        // Lines 1 and 2 name an item that was never stored: they stay while live.
        VoidFuture written = m_lines.insert(QList<ReceiptItemRecipeChange>{
            line(1, 0), line(2, 0), line(3, now - 1), line(4, now - 40 * 24 * 3600)});
        QVERIFY(TestSupport::waitFor(written));

        VoidFuture purge = m_lines.removeOldEntity(days);
        QVERIFY(TestSupport::waitFor(purge));
        QVERIFY(!purge.isCanceled());

        QCOMPARE(m_db->rows(QStringLiteral("SELECT uuid FROM receipt_item_recipe_change ORDER BY uuid")),
                 (QStringList{ReceiptFixtures::uuidOf('m', 1), ReceiptFixtures::uuidOf('m', 2)}));
    }
};

QTEST_MAIN(tst_DocumentStores)
#include "tst_documentstores.moc"
