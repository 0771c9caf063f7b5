#include "core/exceptions/DBException.h"
#include "models/ReceiptFiscalModel.h"
#include "models/ShiftAmountModel.h"
#include "models/ShiftModel.h"
#include "models/ShiftTransactionModel.h"
#include "support/DroppedFuture.h"
#include "support/MigratedPointDatabase.h"
#include "support/ReceiptFixtures.h"
#include "support/ShiftFixtures.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <map>
#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

// The document stores that keep their rows as list models: where an insert
// puts a record, that the table and the rows both take it, that each write is
// announced as one whole reset on the GUI thread once the write is in the
// table (so overlapping writes never nest resets), and that a failed write
// reaches the caller.
class tst_DocumentListModels : public QObject
{
    Q_OBJECT

    struct Store
    {
        QAbstractItemModel *model = nullptr;
        QString table;
        QByteArray sourceFile;
        // Writes record n (a uuid new to the rows) through the store.
        std::function<VoidFuture(int n)> insert;
        std::function<QString(int n)> key;
        // Whether the record shows in the rows after its insert.
        bool rowsTakeIt = true;
    };

    std::unique_ptr<MigratedPointDatabase> m_db;
    ShiftModel m_shifts;
    ShiftAmountModel m_amounts;
    ShiftTransactionModel m_transactions;
    ReceiptFiscalModel m_fiscals;
    std::map<QString, Store> m_stores;

    static Shift shift(const QString &uuid, const QString &type, int number)
    {
        Shift s;
        s.set_uuid(uuid);
        s.set_type(type);
        s.set_number(number);
        s.set_user_id(type == Shift::PERSONAL_TYPE ? 7 : 0);
        s.set_created_at(1700000000 + number);
        return s;
    }

    // "uuid:amount" or "uuid:amount:deleted", the shift being g4.
    static ShiftAmount amount(const QString &spec)
    {
        const QStringList parts = spec.split(QLatin1Char(':'));
        ShiftAmount a;
        a.uuid = parts.at(0);
        a.shift_uuid = QStringLiteral("g4");
        a.type = QStringLiteral("created");
        a.amount = parts.at(1).toInt();
        a.created_at = 1700000000;
        a.deleted_at = parts.size() > 2 ? 1700000500 : 0;
        return a;
    }

    static ShiftTransaction transaction(const QString &uuid, int amountValue, qint64 deletedAt = 0)
    {
        ShiftTransaction t;
        t.uuid = uuid;
        t.shift_uuid = QStringLiteral("g4");
        t.type = ShiftTransaction::TYPE_REPLENISHMENT;
        t.amount = amountValue;
        t.created_at = 1700000000;
        t.deleted_at = deletedAt;
        return t;
    }

    template <typename T>
    static bool settled(QFuture<T> future)
    {
        return TestSupport::waitFor(future) && !future.isCanceled();
    }

    // Each row as "uuid:value" for the role.
    static QStringList rowsOf(const QAbstractItemModel &model, int uuidRole, int valueRole)
    {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            rows << QStringLiteral("%1:%2").arg(index.data(uuidRole).toString(), index.data(valueRole).toString());
        }
        return rows;
    }

    static bool failedWithDb(VoidFuture future)
    {
        try {
            future.waitForFinished();
        } catch (const DBException &) {
            return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_stores = {
            {QStringLiteral("shifts"),
             {&m_shifts, QStringLiteral("shift"), "ShiftModel.cpp",
              [this](int n) { return m_shifts.insert(shift(ShiftFixtures::uuidOf('s', n), Shift::GENERAL_TYPE, n)); },
              [](int n) { return ShiftFixtures::uuidOf('s', n); }}},
            {QStringLiteral("shifts as a list"),
             {&m_shifts, QStringLiteral("shift"), "ShiftModel.cpp",
              [this](int n) {
                  return m_shifts.insert(
                      QList<Shift>{shift(ShiftFixtures::uuidOf('s', n), Shift::PERSONAL_TYPE, n)});
              },
              [](int n) { return ShiftFixtures::uuidOf('s', n); }}},
            {QStringLiteral("amounts"),
             {&m_amounts, QStringLiteral("shift_amount"), "ShiftAmountModel.cpp",
              [this](int n) {
                  ShiftAmount a = amount(ShiftFixtures::uuidOf('a', n) + QStringLiteral(":100"));
                  return m_amounts.insert(&a);
              },
              [](int n) { return ShiftFixtures::uuidOf('a', n); }}},
            {QStringLiteral("amounts as a list"),
             {&m_amounts, QStringLiteral("shift_amount"), "ShiftAmountModel.cpp",
              [this](int n) {
                  ShiftAmount a = amount(ShiftFixtures::uuidOf('a', n) + QStringLiteral(":100"));
                  return m_amounts.insert(QList<ShiftAmount *>{&a});
              },
              [](int n) { return ShiftFixtures::uuidOf('a', n); }}},
            {QStringLiteral("transactions"),
             {&m_transactions, QStringLiteral("shift_transaction"), "ShiftTransactionModel.cpp",
              [this](int n) {
                  ShiftTransaction t = transaction(ShiftFixtures::uuidOf('t', n), 100);
                  return m_transactions.insert(&t);
              },
              [](int n) { return ShiftFixtures::uuidOf('t', n); }}},
            {QStringLiteral("transactions as a list"),
             {&m_transactions, QStringLiteral("shift_transaction"), "ShiftTransactionModel.cpp",
              [this](int n) {
                  ShiftTransaction t = transaction(ShiftFixtures::uuidOf('t', n), 100);
                  return m_transactions.insert(QList<ShiftTransaction *>{&t});
              },
              [](int n) { return ShiftFixtures::uuidOf('t', n); }, false}},
            {QStringLiteral("fiscal records"),
             {&m_fiscals, QStringLiteral("receipt_fiscal"), "ReceiptFiscalModel.cpp",
              [this](int n) {
                  ReceiptFiscal f = ReceiptFixtures::makeFiscal(n);
                  return m_fiscals.insert(&f);
              },
              [](int n) { return ReceiptFixtures::uuidOf('f', n); }}},
        };
    }

    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        for (const char *table : {"shift", "shift_amount", "shift_transaction", "receipt_fiscal"})
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        QVERIFY(settled(m_shifts.update()));
        QVERIFY(settled(m_amounts.update(QStringLiteral("g4"))));
        QVERIFY(settled(m_transactions.update(QStringLiteral("g4"))));
        QVERIFY(settled(m_fiscals.update()));
    }

    // Writes from several pool threads at once, as flows and the exchange
    // make them: each is one reset, begun and ended on the GUI thread, never
    // inside another, and each reset finds its write in the table.
    void overlappingWritesAnnounceOneWholeResetEach_data()
    {
        QTest::addColumn<QString>("store");
        for (const auto &[name, store] : m_stores)
            QTest::newRow(qPrintable(name)) << name;
    }

    void overlappingWritesAnnounceOneWholeResetEach()
    {
        QFETCH(QString, store);
        const Store &under = m_stores.at(store);
        constexpr int writers = 6;

        int depth = 0;
        int deepest = 0;
        int resets = 0;
        bool offGuiThread = false;
        bool writeMissing = false;
        QThread *gui = QThread::currentThread();
        const auto watchBegin = connect(under.model, &QAbstractItemModel::modelAboutToBeReset, this, [&] {
            deepest = qMax(deepest, ++depth);
            offGuiThread = offGuiThread || QThread::currentThread() != gui;
        }, Qt::DirectConnection);
        const auto watchEnd = connect(under.model, &QAbstractItemModel::modelReset, this, [&] {
            --depth;
            ++resets;
            // A view querying again now finds at least as many new rows as resets so far.
            const qlonglong stored = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(under.table));
            writeMissing = writeMissing || stored < resets;
        }, Qt::DirectConnection);

        QList<VoidFuture> flows;
        for (int n = 1; n <= writers; ++n)
            flows << QtConcurrent::run([&under, n] { under.insert(n).waitForFinished(); });
        for (const VoidFuture &flow : flows)
            QVERIFY(TestSupport::waitFor(flow));
        disconnect(watchBegin);
        disconnect(watchEnd);

        QCOMPARE(resets, writers);
        QCOMPARE(deepest, 1);
        QCOMPARE(depth, 0);
        QVERIFY(!offGuiThread);
        QVERIFY(!writeMissing);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(under.table)), writers);
        QCOMPARE(under.model->rowCount(), under.rowsTakeIt ? writers : 0);
    }

    // The rows keep the change until the next reload, the reset is ended,
    // and the failure is logged once and reaches the caller.
    void aFailedWriteReachesTheCaller_data()
    {
        QTest::addColumn<QString>("store");
        for (const auto &[name, store] : m_stores)
            QTest::newRow(qPrintable(name)) << name;
    }

    void aFailedWriteReachesTheCaller()
    {
        QFETCH(QString, store);
        const Store &under = m_stores.at(store);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(under.table)));
        int begun = 0;
        int ended = 0;
        const auto watchBegin = connect(under.model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { ++begun; });
        const auto watchEnd = connect(under.model, &QAbstractItemModel::modelReset, this, [&] { ++ended; });
        LogCapture log;

        VoidFuture write = under.insert(1);
        QVERIFY(TestSupport::waitFor(write));
        const bool failed = failedWithDb(write);
        disconnect(watchBegin);
        disconnect(watchEnd);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(under.table)));

        QVERIFY(failed);
        QCOMPARE(begun, 1);
        QCOMPARE(ended, 1);
        QCOMPARE(under.model->rowCount(), under.rowsTakeIt ? 1 : 0);
        const QList<LogCapture::Line> critical = log.lines(3);
        QCOMPARE(critical.size(), 1);
        QCOMPARE(critical.first().file, under.sourceFile);
    }

    void shiftsGoWhereTheirUuidIsOrToTheTop_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QStringList>("expected");

        const QStringList loaded{QStringLiteral("p12:12"), QStringLiteral("g5:5"), QStringLiteral("p3:3")};
        QTest::newRow("a loaded shift is replaced in place")
            << QStringList{QStringLiteral("g5:50")} << false
            << QStringList{QStringLiteral("p12:12"), QStringLiteral("g5:50"), QStringLiteral("p3:3")};
        QTest::newRow("a new shift goes to row 0")
            << QStringList{QStringLiteral("n1:1")} << false << (QStringList{QStringLiteral("n1:1")} + loaded);
        QTest::newRow("of two new shifts the last ends at row 0")
            << QStringList{QStringLiteral("a:20"), QStringLiteral("b:21")} << true
            << (QStringList{QStringLiteral("b:21"), QStringLiteral("a:20")} + loaded);
        QTest::newRow("a new and a loaded shift in one list")
            << QStringList{QStringLiteral("a:20"), QStringLiteral("p3:30")} << true
            << QStringList{QStringLiteral("a:20"), QStringLiteral("p12:12"), QStringLiteral("g5:5"),
                           QStringLiteral("p3:30")};
        QTest::newRow("an empty list") << QStringList{} << true << loaded;
    }

    void shiftsGoWhereTheirUuidIsOrToTheTop()
    {
        QFETCH(QStringList, inserted);
        QFETCH(bool, asList);
        QFETCH(QStringList, expected);
        // A general shift 5 and personal shifts 12 and 3 load highest number first.
        QVERIFY(settled(m_shifts.insert(QList<Shift>{shift(QStringLiteral("g5"), Shift::GENERAL_TYPE, 5),
                                                     shift(QStringLiteral("p12"), Shift::PERSONAL_TYPE, 12),
                                                     shift(QStringLiteral("p3"), Shift::PERSONAL_TYPE, 3)})));
        QVERIFY(settled(m_shifts.update(QStringLiteral("ignored"))));
        QCOMPARE(rowsOf(m_shifts, ShiftModel::UuidRole, ShiftModel::NumberRole),
                 (QStringList{QStringLiteral("p12:12"), QStringLiteral("g5:5"), QStringLiteral("p3:3")}));

        QList<Shift> shifts;
        for (const QString &spec : inserted) {
            const QStringList parts = spec.split(QLatin1Char(':'));
            shifts << shift(parts.at(0), parts.at(0).startsWith(QLatin1Char('p')) ? Shift::PERSONAL_TYPE
                                                                                   : Shift::GENERAL_TYPE,
                            parts.at(1).toInt());
        }
        int resets = 0;
        const auto watch = connect(&m_shifts, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        const VoidFuture write = asList ? m_shifts.insert(shifts) : m_shifts.insert(shifts.first());
        QVERIFY(settled(write));
        disconnect(watch);

        QCOMPARE(resets, 1);
        QCOMPARE(rowsOf(m_shifts, ShiftModel::UuidRole, ShiftModel::NumberRole), expected);
        for (const Shift &s : shifts)
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT number FROM shift WHERE uuid = ?"), {s.uuid}), s.number);
        // The table agrees with the rows: a reload gives the same shifts.
        QVERIFY(settled(m_shifts.update()));
        QCOMPARE(m_shifts.rowCount(), expected.size());
    }

    void shiftLookupsAnswerCopiesOrNothing()
    {
        QVERIFY(settled(m_shifts.insert(QList<Shift>{shift(QStringLiteral("g5"), Shift::GENERAL_TYPE, 5),
                                                     shift(QStringLiteral("p12"), Shift::PERSONAL_TYPE, 12)})));
        QVERIFY(settled(m_shifts.update()));

        QCOMPARE(m_shifts.lastGeneral().uuid, QStringLiteral("g5"));
        QCOMPARE(m_shifts.byUuid(QStringLiteral("p12")).number, 12);
        QCOMPARE(m_shifts.indexOf(QStringLiteral("g5")), 1);
        QCOMPARE(m_shifts.at(0).uuid, QStringLiteral("p12"));
        QCOMPARE(m_shifts.indexOf(QStringLiteral("gone")), -1);
        QVERIFY(!m_shifts.byUuid(QStringLiteral("gone")).isValid());
        QVERIFY(!m_shifts.at(-1).isValid());
        QVERIFY(!m_shifts.at(m_shifts.rowCount()).isValid());

        // A new general shift put at row 0 is the last general one from then on.
        QVERIFY(settled(m_shifts.insert(shift(QStringLiteral("g1"), Shift::GENERAL_TYPE, 1))));
        QCOMPARE(m_shifts.lastGeneral().uuid, QStringLiteral("g1"));
    }

    void amountsAreReplacedTakenOutOrAppended_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QStringList>("expectedRows");
        // uuid:amount:deleted_at set (1 or 0) as the table holds it afterwards.
        QTest::addColumn<QStringList>("expectedTable");

        QTest::newRow("a loaded uuid is replaced in place")
            << QStringList{QStringLiteral("a1:50")} << false
            << QStringList{QStringLiteral("a1:50"), QStringLiteral("a2:20")}
            << QStringList{QStringLiteral("a1:50:0"), QStringLiteral("a2:20:0")};
        QTest::newRow("a soft-deleted loaded uuid leaves the rows and is still written")
            << QStringList{QStringLiteral("a1:10:deleted")} << false << QStringList{QStringLiteral("a2:20")}
            << QStringList{QStringLiteral("a1:10:1"), QStringLiteral("a2:20:0")};
        QTest::newRow("a soft-deleted new uuid is appended")
            << QStringList{QStringLiteral("a9:90:deleted")} << false
            << QStringList{QStringLiteral("a1:10"), QStringLiteral("a2:20"), QStringLiteral("a9:90")}
            << QStringList{QStringLiteral("a1:10:0"), QStringLiteral("a2:20:0"), QStringLiteral("a9:90:1")};
        QTest::newRow("two records of one uuid: the second wins")
            << QStringList{QStringLiteral("a9:1"), QStringLiteral("a9:2")} << true
            << QStringList{QStringLiteral("a1:10"), QStringLiteral("a2:20"), QStringLiteral("a9:2")}
            << QStringList{QStringLiteral("a1:10:0"), QStringLiteral("a2:20:0"), QStringLiteral("a9:2:0")};
        QTest::newRow("two records of one uuid, the second soft-deleted")
            << QStringList{QStringLiteral("a9:1"), QStringLiteral("a9:2:deleted")} << true
            << QStringList{QStringLiteral("a1:10"), QStringLiteral("a2:20")}
            << QStringList{QStringLiteral("a1:10:0"), QStringLiteral("a2:20:0"), QStringLiteral("a9:2:1")};
        QTest::newRow("an empty list") << QStringList{} << true
                                       << QStringList{QStringLiteral("a1:10"), QStringLiteral("a2:20")}
                                       << QStringList{QStringLiteral("a1:10:0"), QStringLiteral("a2:20:0")};
    }

    void amountsAreReplacedTakenOutOrAppended()
    {
        QFETCH(QStringList, inserted);
        QFETCH(bool, asList);
        QFETCH(QStringList, expectedRows);
        QFETCH(QStringList, expectedTable);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO shift_amount (uuid, shift_uuid, type, amount, created_at) "
                                          "VALUES ('a1', 'g4', 'created', 10, 1), ('a2', 'g4', 'created', 20, 2)")));
        QVERIFY(settled(m_amounts.update(QStringLiteral("g4"))));

        QList<ShiftAmount> records;
        for (const QString &spec : inserted)
            records << amount(spec);
        QList<ShiftAmount *> pointers;
        for (ShiftAmount &record : records)
            pointers << &record;
        int resets = 0;
        const auto watch = connect(&m_amounts, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        const VoidFuture write = asList ? m_amounts.insert(pointers) : m_amounts.insert(pointers.first());
        QVERIFY(settled(write));
        disconnect(watch);

        QCOMPARE(resets, 1);
        QCOMPARE(rowsOf(m_amounts, ShiftAmountModel::UuidRole, ShiftAmountModel::AmountRole), expectedRows);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT uuid || ':' || amount || ':' || (deleted_at IS NOT NULL) "
                                           "FROM shift_amount ORDER BY uuid")),
                 expectedTable);
    }

    void transactionsAreReplacedOrAppendedAndAListWaitsForTheReload()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at) "
                                          "VALUES ('t1', 'g4', 'expense', 10, 1), ('t2', 'g4', 'expense', 20, 2)")));
        QVERIFY(settled(m_transactions.update(QStringLiteral("g4"))));
        const auto rows = [this] {
            return rowsOf(m_transactions, ShiftTransactionModel::UuidRole, ShiftTransactionModel::AmountRole);
        };

        // Soft-deleted or not, a loaded uuid is replaced where it is.
        ShiftTransaction deleted = transaction(QStringLiteral("t1"), 11, 1700000500);
        QVERIFY(settled(m_transactions.insert(&deleted)));
        QCOMPARE(rows(), (QStringList{QStringLiteral("t1:11"), QStringLiteral("t2:20")}));
        QVERIFY(m_transactions.at(0).deleted_at != 0);

        ShiftTransaction fresh = transaction(QStringLiteral("t3"), 30);
        QVERIFY(settled(m_transactions.insert(&fresh)));
        QCOMPARE(rows(), (QStringList{QStringLiteral("t1:11"), QStringLiteral("t2:20"), QStringLiteral("t3:30")}));

        // The list leaves the rows alone; its reset tells the totals to read the table.
        ShiftTransaction a = transaction(QStringLiteral("t4"), 40);
        ShiftTransaction b = transaction(QStringLiteral("t5"), 50);
        qlonglong storedAtReset = -1;
        const auto watch = connect(&m_transactions, &QAbstractItemModel::modelReset, this, [&] {
            storedAtReset = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM shift_transaction"));
        });
        QVERIFY(settled(m_transactions.insert(QList<ShiftTransaction *>{&a, &b})));
        disconnect(watch);
        QCOMPARE(storedAtReset, 5);
        QCOMPARE(m_transactions.rowCount(), 3);
        QVERIFY(!m_transactions.at(3).isValid());
        QVERIFY(!m_transactions.at(-1).isValid());

        QVERIFY(settled(m_transactions.update(QStringLiteral("g4"))));
        QCOMPARE(m_transactions.rowCount(), 5);
    }

    void fiscalRecordsAreReplacedOrAppendedAndReloadedWhole()
    {
        ReceiptFiscal first = ReceiptFixtures::makeFiscal(1);
        ReceiptFiscal second = ReceiptFixtures::makeFiscal(2);
        QVERIFY(settled(m_fiscals.insert(&first)));
        QVERIFY(settled(m_fiscals.insert(&second)));
        first.kkt_doc_number = 9999;
        QVERIFY(settled(m_fiscals.insert(&first)));

        QCOMPARE(rowsOf(m_fiscals, ReceiptFiscalModel::ReceiptUuidRole, ReceiptFiscalModel::DocNumberRole),
                 (QStringList{ReceiptFixtures::uuidOf('r', 1) + QStringLiteral(":9999"),
                              ReceiptFixtures::uuidOf('r', 2) + QStringLiteral(":1202")}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal")), 2);
        QCOMPARE(m_fiscals.at(-1).type, ReceiptFiscal::TYPE_SELL);
        QVERIFY(m_fiscals.at(m_fiscals.rowCount()).uuid.isEmpty());

        // Any uuid reloads every row; a purge leaves the rows until then.
        QVERIFY(settled(m_fiscals.removeOldEntity(2)));
        QCOMPARE(m_fiscals.rowCount(), 2);
        QVERIFY(settled(m_fiscals.update(ReceiptFixtures::uuidOf('f', 1))));
        QCOMPARE(m_fiscals.rowCount(), 0);
    }

    // Role numbers and names are the contract the shift page's proxy and list read.
    void rolesAnswerTheirFields_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");

        const auto row = [](const char *store, int role, const char *name, const QVariant &value) {
            QTest::addRow("%s %d", store, role) << QString::fromLatin1(store) << role << QByteArray(name) << value;
        };
        row("shifts", 257, "idRole", 3);
        row("shifts", 258, "uuidRole", QStringLiteral("p3"));
        row("shifts", 259, "parentUuidRole", QStringLiteral("g1"));
        row("shifts", 260, "typeRole", QStringLiteral("personal"));
        row("shifts", 261, "numberRole", 3);
        row("shifts", 262, nullptr, QVariant());
        row("shifts", 263, "userIdRole", 7);
        row("shifts", 264, "createdByRole", 8);
        row("shifts", 265, "createdAtRole", qint64(1700000003));
        row("shifts", 266, "updatedAtRole", qint64(1700000100));
        row("shifts", 267, "closedAtRole", qint64(1700000200));
        row("shifts", 256, nullptr, QVariant());
        row("shifts", 268, nullptr, QVariant());

        row("amounts", 257, "idRole", 4);
        row("amounts", 258, "uuidRole", QStringLiteral("a1"));
        row("amounts", 259, "shiftUuidRole", QStringLiteral("g4"));
        row("amounts", 260, "legalEntityIdRole", 2);
        row("amounts", 261, "typeRole", QStringLiteral("created"));
        row("amounts", 262, "amountRole", 100);
        row("amounts", 263, "createdAtRole", qint64(1700000000));
        row("amounts", 264, "updatedAtRole", qint64(1700000001));
        row("amounts", 265, "deletedAtRole", qint64(0));
        row("amounts", 256, nullptr, QVariant());
        row("amounts", 266, nullptr, QVariant());

        row("transactions", 257, "idRole", 5);
        row("transactions", 258, "uuidRole", QStringLiteral("t1"));
        row("transactions", 259, "shiftUuidRole", QStringLiteral("g4"));
        row("transactions", 260, "typeRole", QStringLiteral("replenishment"));
        row("transactions", 261, "categoryIdRole", 6);
        row("transactions", 262, "isFiscalRole", true);
        row("transactions", 263, "legalEntityId", 2);
        row("transactions", 264, "amountRole", 100);
        row("transactions", 265, "commentRole", QStringLiteral("Размен"));
        row("transactions", 266, "createdByRole", 8);
        row("transactions", 267, "createdAtRole", qint64(1700000000));
        row("transactions", 268, "updatedAtRole", qint64(1700000001));
        row("transactions", 269, "deletedAtRole", qint64(0));
        row("transactions", 270, "processedAtRole", qint64(1700000002));
        row("transactions", 256, nullptr, QVariant());
        row("transactions", 271, nullptr, QVariant());

        row("fiscal records", 257, "idRole", 1);
        row("fiscal records", 258, nullptr, ReceiptFixtures::uuidOf('r', 1));
        row("fiscal records", 259, "docNumberRole", 1201);
        row("fiscal records", 260, "docSignRole", QStringLiteral("0012345678"));
        row("fiscal records", 261, "receiptNumberRole", 31);
        row("fiscal records", 262, "totalRole", 150000);
        row("fiscal records", 263, "shiftNumberRole", 88);
        row("fiscal records", 264, "createdAt", qint64(1700000001));
        row("fiscal records", 265, "updatedAtRole", qint64(1700000101));
        row("fiscal records", 256, nullptr, QVariant());
        row("fiscal records", 266, nullptr, QVariant());
    }

    void rolesAnswerTheirFields()
    {
        QFETCH(QString, store);
        QFETCH(int, role);
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);

        QAbstractItemModel *model = nullptr;
        int namedRoles = 0;
        if (store == QStringLiteral("shifts")) {
            Shift s = shift(QStringLiteral("p3"), Shift::PERSONAL_TYPE, 3);
            s.set_id(3);
            s.set_parent_uuid(QStringLiteral("g1"));
            s.set_created_by(8);
            s.set_updated_at(1700000100);
            s.set_closed_at(1700000200);
            QVERIFY(settled(m_shifts.insert(s)));
            QVERIFY(settled(m_shifts.update()));
            model = &m_shifts;
            namedRoles = 10;
        } else if (store == QStringLiteral("amounts")) {
            ShiftAmount a = amount(QStringLiteral("a1:100"));
            a.id = 4;
            a.legal_entity_id = 2;
            a.updated_at = 1700000001;
            QVERIFY(settled(m_amounts.insert(&a)));
            QVERIFY(settled(m_amounts.update(QStringLiteral("g4"))));
            model = &m_amounts;
            namedRoles = 9;
        } else if (store == QStringLiteral("transactions")) {
            ShiftTransaction t = transaction(QStringLiteral("t1"), 100);
            t.id = 5;
            t.finance_category_id = 6;
            t.is_fiscal = true;
            t.legal_entity_id = 2;
            t.comment = QStringLiteral("Размен");
            t.created_by = 8;
            t.updated_at = 1700000001;
            t.processed_at = 1700000002;
            QVERIFY(settled(m_transactions.insert(&t)));
            QVERIFY(settled(m_transactions.update(QStringLiteral("g4"))));
            model = &m_transactions;
            namedRoles = 14;
        } else {
            ReceiptFiscal f = ReceiptFixtures::makeFiscal(1);
            QVERIFY(settled(m_fiscals.insert(&f)));
            QVERIFY(settled(m_fiscals.update()));
            model = &m_fiscals;
            namedRoles = 8;
        }

        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->roleNames().size(), namedRoles);
        QCOMPARE(model->roleNames().value(role), name);
        const QVariant answered = model->index(0, 0).data(role);
        QCOMPARE(answered.isValid(), value.isValid());
        if (value.isValid())
            QCOMPARE(answered.toString(), value.toString());
        // Past the rows there is nothing, for any role.
        QVERIFY(!model->data(model->index(1, 0), role).isValid());
    }

    // A write dropped unanswered (its answer lost with the application at the quit) stays
    // cancelled: the rows are left alone and no failure is read from a write that told none.
    void aDroppedWriteStaysCancelled()
    {
        struct Exposed : ShiftModel
        {
            using ShiftModel::writeThenApply;
        } model;
        bool applied = false;
        const VoidFuture answer =
            model.writeThenApply(TestSupport::droppedFuture(), [&applied](QList<Shift> &) { applied = true; }, "ShiftModel.cpp", 0);
        QVERIFY(TestSupport::waitFor(answer));
        QVERIFY(answer.isCanceled());
        QVERIFY(!applied);
    }
};

QTEST_MAIN(tst_DocumentListModels)
#include "tst_documentlistmodels.moc"
