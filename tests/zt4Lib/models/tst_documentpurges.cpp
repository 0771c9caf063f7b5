#include "core/exceptions/DBException.h"
#include "env/EnvVariable.h"
#include "models/ChzLogModel.h"
#include "models/KktTaskModel.h"
#include "models/OrderModel.h"
#include "models/ReceiptFiscalModel.h"
#include "models/ReceiptItemModel.h"
#include "models/ReceiptModel.h"
#include "models/ReceiptPaymentModel.h"
#include "models/ShiftAmountModel.h"
#include "models/ShiftModel.h"
#include "models/ShiftTransactionModel.h"
#include "models/SyncModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/RetentionFixture.h"
#include "support/TestSupport.h"

#include <QTest>

#include <functional>
#include <map>
#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

// Each store's own purge, alone, on the fixture with an age of 2 days: which
// rows of its table go and which stay, and that no other table is touched.
class tst_DocumentPurges : public QObject
{
    Q_OBJECT

    struct Store
    {
        QString table;
        QByteArray sourceFile;
        std::function<VoidFuture(int)> purge;
    };

    std::unique_ptr<MigratedPointDatabase> m_db;
    EnvVariable<User> m_user;
    OrderModel m_orders;
    ShiftModel m_shifts;
    ShiftTransactionModel m_transactions;
    ReceiptModel m_receipts;
    ReceiptItemModel m_items;
    ReceiptPaymentModel m_payments;
    ReceiptFiscalModel m_fiscals;
    ShiftAmountModel m_amounts;
    KktTaskModel m_tasks;
    ChzLogModel m_checks;
    SyncModel m_sync{&m_user};
    std::map<QString, Store> m_stores;

    QMap<QString, qlonglong> counts() const
    {
        QMap<QString, qlonglong> result;
        for (const QString &table : RetentionFixture::tables())
            result.insert(table, m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)));
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        m_stores = {
            {QStringLiteral("order"), {QStringLiteral("order"), "OrderModel.cpp",
                                       [this](int d) { return m_orders.removeOldEntity(d); }}},
            {QStringLiteral("shift"), {QStringLiteral("shift"), "ShiftModel.cpp",
                                       [this](int d) { return m_shifts.removeOldEntity(d); }}},
            {QStringLiteral("shiftTransaction"), {QStringLiteral("shift_transaction"), "ShiftTransactionModel.cpp",
                                                  [this](int d) { return m_transactions.removeOldEntity(d); }}},
            {QStringLiteral("receipt"), {QStringLiteral("receipt"), "ReceiptModel.cpp",
                                         [this](int d) { return m_receipts.removeOldEntity(d); }}},
            {QStringLiteral("receiptItem"), {QStringLiteral("receipt_item"), "ReceiptItemModel.cpp",
                                             [this](int d) { return m_items.removeOldEntity(d); }}},
            {QStringLiteral("receiptPayment"), {QStringLiteral("receipt_payment"), "ReceiptPaymentModel.cpp",
                                                [this](int d) { return m_payments.removeOldEntity(d); }}},
            {QStringLiteral("receiptFiscal"), {QStringLiteral("receipt_fiscal"), "ReceiptFiscalModel.cpp",
                                               [this](int d) { return m_fiscals.removeOldEntity(d); }}},
            {QStringLiteral("shiftAmount"), {QStringLiteral("shift_amount"), "ShiftAmountModel.cpp",
                                             [this](int d) { return m_amounts.removeOldEntity(d); }}},
            {QStringLiteral("kktTask"), {QStringLiteral("kkt_task"), "KktTaskModel.cpp",
                                         [this](int d) { return m_tasks.removeOldEntity(d); }}},
            {QStringLiteral("chzLog"), {QStringLiteral("chz_logs"), "ChzLogModel.cpp",
                                        [this](int d) { return m_checks.removeOldEntity(d); }}},
            {QStringLiteral("sync"), {QStringLiteral("mqtt_sync"), "SyncModel.cpp",
                                      [this](int d) { return m_sync.removeOldEntity(d); }}},
        };
    }

    void cleanupTestCase() { m_db.reset(); }

    void init() { QVERIFY(RetentionFixture::fill(*m_db)); }

    void purgeKeepsExactlyTheRowsItMust_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("kept");

        const auto row = [](const char *store, const char *key, bool kept) {
            QTest::addRow("%s %s", store, key) << QString::fromLatin1(store) << QString::fromLatin1(key) << kept;
        };
        row("order", "o1-closed-old-in-old-shift", false);
        row("order", "o2-closed-recently-in-old-shift", true);
        row("order", "o3-closed-old-in-recent-shift", true);
        row("order", "o4-open-in-old-shift", true);
        row("order", "o5-deleted-created-old", false);
        row("order", "o6-deleted-created-recently", true);
        row("order", "o7-deleted-no-created-at", true);

        // g1's order is still there when the shift purge runs alone.
        row("shift", "g1", true);
        row("shift", "g2", true);
        row("shift", "g3-closed-recently", true);
        row("shift", "g4-open", true);
        row("shift", "g5-old-empty", false);
        row("shift", "g6-highest-general", true);
        row("shift", "p1-user7-old", false);
        row("shift", "p2-user7-highest", true);
        row("shift", "p3-user8-highest", true);

        row("shiftTransaction", "t1-orphan", false);
        row("shiftTransaction", "t2-live", true);
        row("shiftTransaction", "t3-deleted-just-now", false);
        row("shiftTransaction", "t4-old-of-kept-shift", true);
        row("shiftTransaction", "t5-of-purged-shift", true);

        row("receipt", "r1-of-purged-order", true);
        row("receipt", "r2-live", true);
        row("receipt", "r3-orphan-young", false);
        row("receipt", "r4-deleted-created-old", false);
        row("receipt", "r5-deleted-created-recently", true);
        row("receipt", "r6-of-purged-deleted-order", true);
        row("receipt", "r7-deleted-no-created-at", true);

        row("receiptItem", "i1-of-purged-receipt", true);
        row("receiptItem", "i2-live", true);
        row("receiptItem", "i3-deleted-old", false);
        row("receiptItem", "i4-created-long-ago-deleted-recently", true);
        row("receiptItem", "i5-orphan", false);

        row("receiptPayment", "pay1-of-purged-receipt", true);
        row("receiptPayment", "pay2-deleted-long-ago", true);
        row("receiptPayment", "pay3-of-purged-deleted-receipt", true);
        row("receiptPayment", "pay4-orphan", false);

        row("receiptFiscal", "f1-of-purged-receipt", true);
        row("receiptFiscal", "f2-live", true);
        row("receiptFiscal", "f3-no-receipt", true);
        row("receiptFiscal", "f4-orphan", false);

        row("shiftAmount", "a1-deleted-created-old", false);
        row("shiftAmount", "a2-deleted-created-recently", true);
        row("shiftAmount", "a3-live-created-long-ago", true);

        row("kktTask", "k1-changed-old", false);
        row("kktTask", "k2-changed-recently", true);
        row("kktTask", "k3-never-changed", true);

        row("chzLog", "c1-old", false);
        row("chzLog", "c2-recent", true);
        row("chzLog", "c3-old-milliseconds", false);
        row("chzLog", "c4-recent-milliseconds", true);
        row("chzLog", "c5-empty-answer", false);

        // Fewer than 5000 sent changes: every one of `sync` stays.
        row("sync", "m1-sent", false);
        row("sync", "m2-unsent", true);
    }

    void purgeKeepsExactlyTheRowsItMust()
    {
        QFETCH(QString, store);
        QFETCH(QString, key);
        QFETCH(bool, kept);

        const Store &under = m_stores.at(store);
        QMap<QString, qlonglong> expected = counts();
        expected.remove(under.table);
        if (store == QStringLiteral("sync"))
            expected.remove(QStringLiteral("sync"));

        const VoidFuture purge = under.purge(2);
        QVERIFY(TestSupport::waitFor(purge));
        QVERIFY(!purge.isCanceled());

        QCOMPARE(m_db->has(under.table, RetentionFixture::keyColumn(under.table), key), kept);
        QMap<QString, qlonglong> after = counts();
        after.remove(under.table);
        if (store == QStringLiteral("sync"))
            after.remove(QStringLiteral("sync"));
        QCOMPARE(after, expected);
    }

    void failedPurgeIsLoggedAndPassedOn_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("passedOn");
        for (const char *store : {"order", "shift", "shiftTransaction", "receipt", "receiptItem", "receiptPayment",
                                  "receiptFiscal", "shiftAmount", "kktTask", "chzLog"})
            QTest::newRow(store) << QString::fromLatin1(store) << true;
        // The change queue's trim only logs: the queue keeps working.
        QTest::newRow("sync") << QStringLiteral("sync") << false;
    }

    void failedPurgeIsLoggedAndPassedOn()
    {
        QFETCH(QString, store);
        QFETCH(bool, passedOn);
        const Store &under = m_stores.at(store);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(under.table)));
        LogCapture log;

        VoidFuture purge = under.purge(2);
        QVERIFY(TestSupport::waitFor(purge));
        bool failed = false;
        QString description;
        try {
            purge.waitForFinished();
        } catch (const DBException &e) {
            failed = true;
            description = e.description();
        }
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(under.table)));

        QCOMPARE(failed, passedOn);
        if (passedOn)
            QVERIFY2(description.contains(QStringLiteral("no such table")), qPrintable(description));
        const QList<LogCapture::Line> critical = log.lines(3);
        QCOMPARE(critical.size(), 1);
        QCOMPARE(critical.first().file, under.sourceFile);
        QVERIFY2(critical.first().text.contains(QStringLiteral("no such table")), qPrintable(critical.first().text));
    }
};

QTEST_MAIN(tst_DocumentPurges)
#include "tst_documentpurges.moc"
