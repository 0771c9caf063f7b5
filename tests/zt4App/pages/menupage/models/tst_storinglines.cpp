#include "zt4App/QuickTestSetup.h"

#include "pages/menupage/models/OrderBillOverview.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"

#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/ThreadStorage.h"
#include "support/ItemFlowTestCase.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>

#include <memory>

using Roles = ReceiptItemViewModel::Roles;

// A dish added shows in the order's lines and total at once, marked as being
// stored, while its commit still waits (here for another connection's write
// lock, as for a disk another writer keeps busy); the mark goes once the commit
// is done, and a line whose writes are rolled back leaves the lines and the
// total, the waiter told why by the failure itself. A payment starts only on the stored total.
class TestStoringLines : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    std::unique_ptr<ReceiptItemViewModel> m_lines;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<OrderBillOverview> m_bill;
    QString m_other;
    QuickTestSetup m_setup;

    static QJsonObject dish(int id)
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("qty"), 1}};
    }

    // Another writer of point.db, holding its write lock until release().
    bool holdWriteLock()
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_other);
        other.setDatabaseName(db().databaseName());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        return other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    bool underLock(const QString &sql) { return QSqlQuery(QSqlDatabase::database(m_other)).exec(sql); }
    bool release() { return underLock(QStringLiteral("COMMIT")); }

    int storedTotal()
    {
        return scalar(QStringLiteral("SELECT IFNULL(SUM(total), 0) FROM receipt_item WHERE deleted_at IS NULL")).toInt();
    }

    // The last line of the dish the list shows, or -1.
    int lineOf(int menuId) const
    {
        for (int row = m_lines->rowCount() - 1; row >= 0; --row) {
            if (m_lines->index(row).data(Roles::MenuIdRole).toInt() == menuId)
                return row;
        }
        return -1;
    }
    QVariant valueOf(int menuId, int role) const
    {
        const int row = lineOf(menuId);
        return row < 0 ? QVariant() : m_lines->index(row).data(role);
    }

    // The receipt panel over the lines and the total, in both themes, into the build's screenshots/
    // for a person to look at; nothing is asserted on pixels.
    void grabPanel(const QString &name)
    {
        QQmlEngine engine;
        m_setup.qmlEngineAvailable(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport zt4App\n"
                          "Window {\n"
                          "    id: _window\n"
                          "    property var lines\n"
                          "    property int total\n"
                          "    function setTheme(name) { Theme.theme = name }\n"
                          "    width: 400; height: 520; visible: true\n"
                          "    color: Theme.colorBackgroundMain\n"
                          "    OrderItemWidget {\n"
                          "        x: 8; y: 8; width: 356; height: parent.height - 16\n"
                          "        receiptItemModel: _window.lines; isGroupedItems: true; currency: \"₽\"\n"
                          "        baseAmount: _window.total; enabledEditOrderButtons: true\n"
                          "        enabledOrderPaymentButton: true; orderUuid: \"order\"\n"
                          "    }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/storinglines.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            {{QStringLiteral("lines"), QVariant::fromValue<QObject *>(m_lines.get())},
             {QStringLiteral("total"), m_bill->totalAmount()}}));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        for (const char *theme : {"dark", "light"}) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            QMetaObject::invokeMethod(window, "setTheme", Q_ARG(QVariant, QString::fromLatin1(theme)));
            window->update();
            QVERIFY(swapped.wait(30000));
            window->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/") + name
                                      + QLatin1Char('-') + QLatin1String(theme) + QStringLiteral(".png"));
        }
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        m_other = QStringLiteral("other-writer-%1").arg(quintptr(this));
        m_lines = std::make_unique<ReceiptItemViewModel>(&env());
        m_tester = std::make_unique<QAbstractItemModelTester>(m_lines.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_lines->filterByOrderUuid(kOrder);
        m_lines->setShownBy(this, true);
        m_bill = std::make_unique<OrderBillOverview>(&env());
        m_bill->enable();
        m_bill->update();
        QTRY_VERIFY(!m_lines->isUpdating());
    }
    void cleanup()
    {
        if (QSqlDatabase::contains(m_other)) {
            {
                QSqlDatabase other = QSqlDatabase::database(m_other);
                if (other.isOpen())
                    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
                other.close();
            }
            QSqlDatabase::removeDatabase(m_other);
        }
        m_bill.reset();
        m_tester.reset();
        m_lines.reset();
        drop();
    }

    // The line shows, with the total, before its commit; the mark goes when the commit is done.
    void lineShowsBeforeItsCommit_data()
    {
        QTest::addColumn<QList<int>>("storedBefore");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("total");

        QTest::newRow("the order's first line") << QList<int>{} << int(Dish) << 1 << 1.0 << 20000;
        QTest::newRow("beside another dish's line") << QList<int>{SideDish} << int(Dish) << 2 << 1.0 << 30000;
        QTest::newRow("folded into its dish's stored line") << QList<int>{Dish} << int(Dish) << 1 << 2.0 << 40000;
        // The weighed line read and the one being stored, each of its own: the last one is looked at.
        QTest::newRow("a weighed dish keeps a line of its own")
            << QList<int>{Weighed} << int(Weighed) << 2 << 1.0 << 24690;
    }
    void lineShowsBeforeItsCommit()
    {
        QFETCH(QList<int>, storedBefore);
        QFETCH(int, shown);
        QFETCH(int, lines);
        QFETCH(double, quantity);
        QFETCH(int, total);
        for (int id : std::as_const(storedBefore))
            QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), dish(id)).value(0), QVariant(false));
        QTRY_COMPARE(m_lines->rowCount(), storedBefore.size());
        QTRY_COMPARE(m_bill->totalAmount(), storedTotal());

        QVERIFY(holdWriteLock());
        QFuture<FlowResult> answer = core().dispatch(QStringLiteral("create_receipt_item"), dish(shown));
        QTRY_COMPARE(valueOf(shown, Roles::StoringRole), QVariant(true));
        QCOMPARE(m_lines->rowCount(), lines);
        QCOMPARE(valueOf(shown, Roles::QuantityRole).toDouble(), quantity);
        QTRY_COMPARE(m_bill->totalAmount(), total);
        // Nothing of it is stored yet, and the flow still waits.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item")).toInt(), storedBefore.size());
        QVERIFY(!answer.isFinished());
        if (QByteArray(QTest::currentDataTag()) == "beside another dish's line")
            grabPanel(QStringLiteral("order-storing-line"));
        // Read once stored, the line is the row already shown: the views keep every row's delegate.
        const QPersistentModelIndex line = m_lines->index(lineOf(shown));
        QSignalSpy reset(m_lines.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(m_lines.get(), &QAbstractItemModel::rowsRemoved);

        QVERIFY(release());
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result().value(0).toVariant(), QVariant(false));
        QTRY_COMPARE(valueOf(shown, Roles::StoringRole), QVariant(false));
        QTRY_VERIFY(!m_lines->isUpdating());
        QCOMPARE(m_lines->rowCount(), lines);
        QCOMPARE(valueOf(shown, Roles::QuantityRole).toDouble(), quantity);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(line.row(), lineOf(shown));
        QCOMPARE(storedTotal(), total);
        QTRY_COMPARE(m_bill->totalAmount(), total);
    }

    // Writes rolled back: the line leaves the list and the total, and the answer says it was not kept.
    void failedCommitTakesTheLineAway()
    {
        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), dish(SideDish)).value(0), QVariant(false));
        QTRY_COMPARE(m_bill->totalAmount(), 10000);

        QVERIFY(holdWriteLock());
        QFuture<FlowResult> answer = core().dispatch(QStringLiteral("create_receipt_item"), dish(Dish));
        QTRY_COMPARE(valueOf(Dish, Roles::StoringRole), QVariant(true));
        QTRY_COMPARE(m_bill->totalAmount(), 30000);
        // The disk refuses the line once the flow gets to write it.
        QVERIFY(underLock(QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON receipt_item "
                                         "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")));
        QVERIFY(release());

        QTRY_VERIFY(answer.isFinished());
        // The action's notice shows the failure's own words.
        QString text;
        try {
            answer.waitForFinished();
        } catch (const AppException &failure) {
            text = failure.description();
        }
        QVERIFY2(text.contains(QStringLiteral("disk I/O error")), qPrintable(text));
        QTRY_COMPARE(lineOf(Dish), -1);
        QCOMPARE(m_lines->rowCount(), 1);
        QCOMPARE(valueOf(SideDish, Roles::StoringRole), QVariant(false));
        QTRY_COMPARE(m_bill->totalAmount(), 10000);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item")).toInt(), 1);
        QVERIFY(!env().pendingLines.storing(kOrder));
    }

    // The mark goes only once the commit is synced: the flows' connections sync every commit of the
    // write-ahead log (a power cut keeps it), and the line is in the file for a connection opened anew.
    void lineShownStoredIsSynced()
    {
        QVERIFY(holdWriteLock());
        QFuture<FlowResult> answer = core().dispatch(QStringLiteral("create_receipt_item"), dish(Dish));
        QTRY_COMPARE(valueOf(Dish, Roles::StoringRole), QVariant(true));
        QVERIFY(release());
        QTRY_COMPARE(valueOf(Dish, Roles::StoringRole), QVariant(false));
        const QString uuid = answer.result().value(1).toString();
        QVERIFY(!uuid.isEmpty());

        QFuture<QStringList> modes = PoolWork::run(QThreadPool::globalInstance(), [] {
            QSqlQuery query(ThreadStorage::instance()->database());
            QStringList found;
            for (const QString &pragma : {QStringLiteral("journal_mode"), QStringLiteral("synchronous")}) {
                if (query.exec(QStringLiteral("PRAGMA ") + pragma) && query.next())
                    found << query.value(0).toString().toLower();
            }
            return found;
        });
        QTRY_VERIFY(modes.isFinished());
        // synchronous = 2: FULL, the log synced at each commit; NORMAL would lose the last ones.
        QCOMPARE(modes.result(), (QStringList{QStringLiteral("wal"), QStringLiteral("2")}));

        const QString fresh = m_other + QStringLiteral("-fresh");
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fresh);
            reader.setDatabaseName(db().databaseName());
            QVERIFY(reader.open());
            QSqlQuery query(reader);
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE uuid = '%1'").arg(uuid)));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(fresh);
    }

    // The payment's wait: not over while a line is being stored, over once the total is the stored one.
    void paymentWaitsForTheStoredTotal()
    {
        // Nothing being stored: over once the bill's first read, on the pool, is in.
        const VoidFuture idle = m_bill->whenStored();
        QTRY_VERIFY(idle.isFinished());
        QVERIFY(holdWriteLock());
        QFuture<FlowResult> answer = core().dispatch(QStringLiteral("create_receipt_item"), dish(Dish));
        QTRY_VERIFY(env().pendingLines.storing(kOrder));
        const VoidFuture stored = m_bill->whenStored();
        const VoidFuture settled = env().pendingLines.settled(kOrder);
        QTRY_COMPARE(m_bill->totalAmount(), 20000);
        QVERIFY(!stored.isFinished());
        QVERIFY(!settled.isFinished());

        QVERIFY(release());
        QTRY_VERIFY(settled.isFinished());
        QTRY_VERIFY(stored.isFinished());
        QVERIFY(answer.isFinished());
        QCOMPARE(m_bill->totalAmount(), storedTotal());
        QCOMPARE(storedTotal(), 20000);
    }
};

QTEST_MAIN(TestStoringLines)
#include "tst_storinglines.moc"
#include "zt4App/moc_QuickTestSetup.cpp"
