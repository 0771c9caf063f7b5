#include "core/exceptions/DBException.h"
#include "models/DocumentListModel.h"
#include "models/ChzLogModel.h"
#include "models/KktPaymentObjectModel.h"
#include "models/ShiftAmountModel.h"
#include "models/ShiftModel.h"
#include "models/ShiftTransactionModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/RetentionFixture.h"
#include "support/TestSupport.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

namespace {

// A shift's row whose reading, once asked to, waits for the test: a reload held so, its statement
// run, ends after one asked for later.
struct HeldShift
{
    QString uuid;
    qint64 closedAt = 0;

    static inline std::atomic<bool> holdNext{false};
    static inline QSemaphore reached{0};
    static inline QSemaphore released{0};

    void fromRow(const QSqlQuery &query)
    {
        if (holdNext.exchange(false)) {
            reached.release();
            released.tryAcquire(1, 30000);
        }
        uuid = query.value(0).toString();
        closedAt = query.value(1).toLongLong();
    }
};

// The shifts by both roads of a reload: the reference lists' and the document stores'.
class HeldShifts : public DocumentListModel<HeldShift>
{
public:
    VoidFuture reloadAsDocuments() { return reload(selectStatement(), {}, ZT_FILE, __LINE__); }
    qint64 closedAt(const QString &uuid) const
    {
        return findRecord([&uuid](const HeldShift &shift) { return shift.uuid == uuid; }).closedAt;
    }

protected:
    QString selectStatement() const override { return QStringLiteral("SELECT uuid, closed_at FROM shift ORDER BY uuid"); }
    QString purgeStatement() const override { return QString(); }
    QVariant roleData(const HeldShift &shift, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(shift.uuid) : QVariant();
    }
};

} // namespace

// The list models that re-read their table: what a reload loads, that the rows
// change on the GUI thread before the answer finishes, and that a failed
// reload keeps the rows, is logged and reaches the caller.
class tst_ListModelReload : public QObject
{
    Q_OBJECT

    struct Model
    {
        QAbstractItemModel *model;
        QString table;
        QByteArray sourceFile;
        std::function<VoidFuture(const QString &)> update;
    };

    std::unique_ptr<MigratedPointDatabase> m_db;
    ShiftModel m_shifts;
    ShiftTransactionModel m_transactions;
    ShiftAmountModel m_amounts;
    KktPaymentObjectModel m_paymentObjects;
    std::map<QString, Model> m_models;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(RetentionFixture::fill(*m_db));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name, name) "
                                          "VALUES (1, '1', 'goods', 'Товар'), (31, '31', 'marked', 'Маркированный')")));
        m_models = {
            {QStringLiteral("shifts"), {&m_shifts, QStringLiteral("shift"), "ShiftModel.cpp",
                                        [this](const QString &uuid) { return m_shifts.update(uuid); }}},
            {QStringLiteral("transactions"),
             {&m_transactions, QStringLiteral("shift_transaction"), "ShiftTransactionModel.cpp",
              [this](const QString &uuid) { return m_transactions.update(uuid); }}},
            {QStringLiteral("amounts"), {&m_amounts, QStringLiteral("shift_amount"), "ShiftAmountModel.cpp",
                                         [this](const QString &uuid) { return m_amounts.update(uuid); }}},
            {QStringLiteral("paymentObjects"),
             {&m_paymentObjects, QStringLiteral("kkt_payment_object"), "KktPaymentObjectModel.cpp",
              [this](const QString &uuid) { return m_paymentObjects.update(uuid); }}},
        };
    }

    void cleanupTestCase() { m_db.reset(); }

    void reloadLoadsTheRowsBeforeItsAnswerFinishes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fromPool");

        QTest::newRow("every shift") << QStringLiteral("shifts") << QString() << 9 << false;
        QTest::newRow("every shift, asked from a pool thread") << QStringLiteral("shifts") << QString() << 9 << true;
        // Soft-deleted transactions are loaded too.
        QTest::newRow("transactions of the shift") << QStringLiteral("transactions") << QStringLiteral("g4-open")
                                                   << 2 << false;
        QTest::newRow("transactions without a shift") << QStringLiteral("transactions") << QString() << 0 << false;
        QTest::newRow("transactions from a pool thread") << QStringLiteral("transactions")
                                                         << QStringLiteral("g6-highest-general") << 1 << true;
        QTest::newRow("live amounts of the shift") << QStringLiteral("amounts") << QStringLiteral("g4-open") << 1
                                                   << false;
        QTest::newRow("amounts without a shift") << QStringLiteral("amounts") << QString() << 0 << false;
        QTest::newRow("payment objects") << QStringLiteral("paymentObjects") << QString() << 2 << false;
    }

    void reloadLoadsTheRowsBeforeItsAnswerFinishes()
    {
        QFETCH(QString, model);
        QFETCH(QString, argument);
        QFETCH(int, rows);
        QFETCH(bool, fromPool);
        const Model &under = m_models.at(model);

        QThread *gui = QThread::currentThread();
        QThread *resetOn = nullptr;
        const QMetaObject::Connection watch = connect(under.model, &QAbstractItemModel::modelReset, this,
                                                      [&] { resetOn = QThread::currentThread(); },
                                                      Qt::DirectConnection);
        int rowsWhenAnswered = -1;
        VoidFuture answered;
        if (fromPool) {
            answered = QtConcurrent::run([&] {
                VoidFuture reload = under.update(argument);
                reload.waitForFinished();
                return reload;
            }).then([](VoidFuture) {});
        }
        VoidFuture reload = fromPool ? answered : under.update(argument);
        VoidFuture checked = reload.then([&] { rowsWhenAnswered = under.model->rowCount(); });
        QVERIFY(TestSupport::waitFor(checked));
        disconnect(watch);

        QCOMPARE(under.model->rowCount(), rows);
        QCOMPARE(rowsWhenAnswered, rows);
        QCOMPARE(resetOn, gui);
    }

    void lastGeneralIsTheHighestGeneralShift()
    {
        VoidFuture reload = m_shifts.update();
        QVERIFY(TestSupport::waitFor(reload));
        QCOMPARE(m_shifts.lastGeneral().uuid, QStringLiteral("g6-highest-general"));

        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM shift WHERE type = 'general'")));
        reload = m_shifts.update();
        QVERIFY(TestSupport::waitFor(reload));
        QCOMPARE(m_shifts.rowCount(), 3);
        QVERIFY(m_shifts.lastGeneral().uuid.isEmpty());
        QVERIFY(RetentionFixture::fill(*m_db));
    }

    void aFailedReloadKeepsTheRowsAndReachesTheCaller_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("argument");
        QTest::newRow("shifts") << QStringLiteral("shifts") << QString();
        QTest::newRow("transactions") << QStringLiteral("transactions") << QStringLiteral("g4-open");
        QTest::newRow("amounts") << QStringLiteral("amounts") << QStringLiteral("g4-open");
        QTest::newRow("payment objects") << QStringLiteral("paymentObjects") << QString();
    }

    void aFailedReloadKeepsTheRowsAndReachesTheCaller()
    {
        QFETCH(QString, model);
        QFETCH(QString, argument);
        const Model &under = m_models.at(model);
        VoidFuture loaded = under.update(argument);
        QVERIFY(TestSupport::waitFor(loaded));
        const int before = under.model->rowCount();
        QVERIFY(before > 0);

        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(under.table)));
        LogCapture log;
        QSignalSpy resets(under.model, &QAbstractItemModel::modelReset);
        VoidFuture reload = under.update(argument);
        QVERIFY(TestSupport::waitFor(reload));
        bool failed = false;
        try {
            reload.waitForFinished();
        } catch (const DBException &) {
            failed = true;
        }
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(under.table)));

        QVERIFY(failed);
        QCOMPARE(under.model->rowCount(), before);
        QCOMPARE(resets.size(), 0);
        const QList<LogCapture::Line> critical = log.lines(3);
        QCOMPARE(critical.size(), 1);
        QCOMPARE(critical.first().file, under.sourceFile);
    }

    // Reloads read side by side on the pool: one asked for first that ends last, its rows read before
    // a change, leaves the rows of the later one, which holds the change.
    void anEarlierReloadEndingLastLeavesTheLaterRows_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("a reference list") << false;
        QTest::newRow("a document store") << true;
    }
    void anEarlierReloadEndingLastLeavesTheLaterRows()
    {
        QFETCH(bool, documents);
        HeldShifts shifts;
        const auto reload = [&] { return documents ? shifts.reloadAsDocuments() : shifts.update(); };
        const QString reopen = QStringLiteral("UPDATE shift SET closed_at = NULL WHERE uuid = 'g4-open'");
        QVERIFY(m_db->exec(reopen));
        const auto reopened = qScopeGuard([&] { m_db->exec(reopen); });

        HeldShift::holdNext = true;
        const VoidFuture earlier = reload();
        QVERIFY(HeldShift::reached.tryAcquire(1, 30000));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE shift SET closed_at = 1700099999 WHERE uuid = 'g4-open'")));
        const VoidFuture later = reload();
        QVERIFY(TestSupport::waitFor(later, 30000));
        QCOMPARE(shifts.closedAt(QStringLiteral("g4-open")), 1700099999);

        HeldShift::released.release();
        QVERIFY(TestSupport::waitFor(earlier, 30000));
        QCOMPARE(shifts.closedAt(QStringLiteral("g4-open")), 1700099999);
    }

    void checkLogRefreshOnlyResetsOnItsOwnThread()
    {
        ChzLogModel checks;
        QThread *resetOn = nullptr;
        connect(&checks, &QAbstractItemModel::modelReset, this, [&] { resetOn = QThread::currentThread(); },
                Qt::DirectConnection);

        QVERIFY(checks.update().isFinished());
        QCOMPARE(resetOn, QThread::currentThread());

        resetOn = nullptr;
        bool finishedAtOnce = false;
        VoidFuture fromPool = QtConcurrent::run([&] { finishedAtOnce = checks.update().isFinished(); });
        QVERIFY(TestSupport::waitFor(fromPool));
        QVERIFY(finishedAtOnce);
        QTRY_COMPARE(resetOn, QThread::currentThread());
        QCOMPARE(checks.rowCount(), 0);
    }
};

QTEST_MAIN(tst_ListModelReload)
#include "tst_listmodelreload.moc"
