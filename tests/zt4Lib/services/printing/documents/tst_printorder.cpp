#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "services/printing/documents/PrintOrder.h"
#include "support/MigratedPointDatabase.h"
#include "support/PrintOrderFixtures.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using Printing::PrintOrder;
using Printing::PrintReceiptItem;
using Printing::PrintRecipeChange;

// The order print loader on a real migrated database: the order's names, its
// lines of every state with their menu data and modifier lines, the cut by
// department, and the failures.
namespace {

// Blocks this thread, its event loop not running, until the future has ended (30 s at most).
bool blockUntilFinished(QFuture<void> future)
{
    const auto ended = std::make_shared<QSemaphore>();
    future.then(QtFuture::Launch::Sync, [ended](QFuture<void>) { ended->release(); });
    return ended->tryAcquire(1, 30000);
}

} // namespace

class TestPrintOrder : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    enum class WaitMode { GuiThreadBlocking, WorkerThread };

    // Loads on the GUI thread and waits without running its event loop, or
    // loads on a thread of its own. Answers the failure's text, empty on success.
    static QString load(PrintOrder &order, const QString &uuid, WaitMode mode, QString *failureKind = nullptr)
    {
        const auto outcome = [&](QFuture<void> future) -> QString {
            if (!blockUntilFinished(future))
                return QStringLiteral("not finished");
            try {
                future.waitForFinished();
            } catch (const DBException &e) {
                if (failureKind)
                    *failureKind = QStringLiteral("db");
                return e.message();
            } catch (const AppException &e) {
                if (failureKind)
                    *failureKind = QStringLiteral("app");
                return e.message() + QLatin1Char('|') + e.description();
            }
            return QString();
        };
        if (mode == WaitMode::GuiThreadBlocking)
            return outcome(order.init(uuid));
        return TestSupport::onNewThread([&] {
            QFuture<void> future = order.init(uuid);
            // Off the GUI thread the load runs at once.
            return future.isFinished() ? outcome(future) : QStringLiteral("not finished at once");
        });
    }

    static QString describe(const PrintReceiptItem &item)
    {
        return QStringList{item.receiptItem().uuid.left(8),
                           item.menuName(),
                           item.recipeName(),
                           item.isBulk() ? "bulk" : "piece",
                           item.measurement(),
                           QString::number(item.departmentId()),
                           item.departmentName(),
                           item.inWork() ? "sent" : "new",
                           item.deletedAt() ? "deleted" : "live",
                           item.removedCause(),
                           item.comment(),
                           QString::number(item.quantity()),
                           QString::number(item.price()),
                           QString::number(item.menuPrice()),
                           QString::number(item.total()),
                           QString::number(item.discount()),
                           QString::number(item.recipePrice())}
            .join(QLatin1Char('|'));
    }

    static QString describe(const PrintRecipeChange &c)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(c.uuid.left(8), c.name, c.recipeName)
            .arg(c.price)
            .arg(c.basePrice)
            .arg(c.quantity)
            .arg(c.total)
            .arg(c.type, c.isRemoved ? "removes" : "keeps");
    }

    static QStringList uuidsOf(const QList<PrintReceiptItem> &items)
    {
        QStringList out;
        for (const PrintReceiptItem &item : items)
            out << item.receiptItem().uuid;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(PrintOrderFixtures::writeOrders(m_db->db()));
    }
    void cleanup() { m_db.reset(); }

    void loadsOrder_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("gui thread waits without an event loop") << false;
        QTest::newRow("worker thread") << true;
    }
    void loadsOrder()
    {
        QFETCH(bool, onWorker);
        const WaitMode mode = onWorker ? WaitMode::WorkerThread : WaitMode::GuiThreadBlocking;
        PrintOrder order;
        QCOMPARE(load(order, PrintOrderFixtures::order(), mode), QString());

        QCOMPARE(order.orderNumber(), QStringLiteral("42"));
        QCOMPARE(order.createdAt(), PrintOrderFixtures::kCreated);
        QCOMPARE(order.comment(), QStringLiteral("Без спешки"));
        QCOMPARE(order.guestCount(), 3);
        QCOMPARE(order.tableName(), QStringLiteral("Стол 5"));
        QCOMPARE(order.hallName(), QStringLiteral("Веранда"));
        QCOMPARE(order.clientFullname(), QStringLiteral("Иван Петров"));
        QCOMPARE(order.userFullname(), QStringLiteral("Анна Смирнова"));
        QCOMPARE(order.userRolename(), QStringLiteral("Официант"));
        QCOMPARE(order.userTipCode(), QStringLiteral("T-7"));

        // Every line of both receipts, whatever its state; another order's line is absent.
        QStringList items;
        for (const PrintReceiptItem &item : order.getItems())
            items << describe(item);
        const QStringList expected{
            "i0000001|Борщ|Классический|piece|порц|1|Кухня|new|live|||2|15000|15000|30000|500|500",
            "i0000002|Борщ||piece|порц|1|Кухня|sent|live|||1|15000|15000|15000|0|0",
            "i0000003|Борщ||piece|порц|1|Кухня|new|deleted|Гость передумал||1|15000|15000|15000|0|0",
            "i0000004|Борщ||piece|порц|1|Кухня|new|deleted|||1|15000|15000|15000|0|0",
            "i0000005|Пиво||piece|л|2|Бар|new|live|||1|20000|20000|20000|0|0",
            // The menu names a department that is not stored: its id stays, the name is empty.
            "i0000006|Салат||piece|порц|99||new|live|||1|9000|9000|9000|0|0",
            // No menu row: no name, no unit, department 0, not by weight.
            "i0000007|||piece||0||new|live|||1|5000|5000|5000|0|0",
            "i0000008|Сыр||bulk|кг|1|Кухня|new|live||Порезать|0.35|100000|100000|35000|0|0",
        };
        QCOMPARE(items, expected);

        // Added, changed and removed products in query order; the deleted line is not loaded.
        QStringList lines;
        for (const PrintRecipeChange &change : order.getItems().first().listRecipe())
            lines << describe(change);
        QCOMPARE(lines, (QStringList{
                            "m0000001|Сметана|Постный|1000|1000|2|2000|add|keeps",
                            "m0000002|Хлеб||0|0|1|0|change|keeps",
                            // A removal names the removed product and recipe, not an option.
                            "m0000003|Лук|Классический|0|0|1|0||removes",
                        }));
        for (const PrintReceiptItem &item : order.getItems().mid(1))
            QVERIFY2(item.listRecipe().isEmpty(), qPrintable(item.menuName()));
    }

    // An item built from a row loads its own lines, the deleted one left out,
    // also while the GUI thread waits without an event loop.
    void itemLoadsItsOwnLines()
    {
        QSqlQuery row(m_db->db());
        row.prepare(QStringLiteral("SELECT * FROM receipt_item WHERE uuid = ?"));
        row.addBindValue(PrintOrderFixtures::item(1));
        QVERIFY(row.exec() && row.next());
        PrintReceiptItem item(row);
        QVERIFY(!item.isChange());
        QFuture<void> done = item.init();
        QVERIFY(blockUntilFinished(done));
        QStringList names;
        for (const PrintRecipeChange &change : item.listRecipe())
            names << change.name;
        QCOMPARE(names, (QStringList{"Сметана", "Хлеб", "Лук"}));
    }

    void itemGrouping_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("modifiers") << 0 << true << false << "Борщ (Классический)";
        QTest::newRow("plain") << 4 << false << true << "Пиво ()";
        QTest::newRow("no menu row") << 6 << false << true << " ()";
        QTest::newRow("by weight with a comment") << 7 << false << false << "Сыр ()";
    }
    void itemGrouping()
    {
        QFETCH(int, index);
        QFETCH(bool, change);
        QFETCH(bool, group);
        QFETCH(QString, fullName);
        PrintOrder order;
        QCOMPARE(load(order, PrintOrderFixtures::order(), WaitMode::GuiThreadBlocking), QString());
        const PrintReceiptItem item = order.getItems().at(index);
        QCOMPARE(item.isChange(), change);
        QCOMPARE(item.isGroup(), group);
        QCOMPARE(item.fullName(), fullName);
    }

    void byDepartment_data()
    {
        QTest::addColumn<int>("department");
        QTest::addColumn<bool>("cancellation");
        QTest::addColumn<QList<int>>("items");
        // The sent line 2 and the line 4 removed without a cause are never picked.
        QTest::newRow("kitchen, new") << PrintOrderFixtures::kKitchen << false << QList<int>{1, 8};
        QTest::newRow("kitchen, removed") << PrintOrderFixtures::kKitchen << true << QList<int>{3};
        QTest::newRow("bar, new") << PrintOrderFixtures::kBar << false << QList<int>{5};
        QTest::newRow("bar, removed") << PrintOrderFixtures::kBar << true << QList<int>{};
        QTest::newRow("unknown department") << PrintOrderFixtures::kUnknownDepartment << false << QList<int>{6};
        QTest::newRow("no department") << 0 << false << QList<int>{7};
    }
    void byDepartment()
    {
        QFETCH(int, department);
        QFETCH(bool, cancellation);
        QFETCH(QList<int>, items);
        PrintOrder order;
        QCOMPARE(load(order, PrintOrderFixtures::order(), WaitMode::GuiThreadBlocking), QString());

        const PrintOrder part = order.byDepartment(department, cancellation);
        QStringList expected;
        for (int n : items)
            expected << PrintOrderFixtures::item(n);
        QCOMPARE(uuidsOf(part.getItems()), expected);
        // The cut keeps the order's data and leaves the order whole.
        QCOMPARE(part.orderNumber(), QStringLiteral("42"));
        QCOMPARE(part.userFullname(), QStringLiteral("Анна Смирнова"));
        QCOMPARE(order.getItems().size(), 8);
        if (!items.isEmpty())
            QCOMPARE(part.getItems().first().listRecipe().size(), order.getItems().at(items.first() - 1).listRecipe().size());
    }

    void bareOrder()
    {
        PrintOrder order;
        QCOMPARE(load(order, PrintOrderFixtures::bareOrder(), WaitMode::GuiThreadBlocking), QString());
        QCOMPARE(order.orderNumber(), QStringLiteral("43"));
        QVERIFY(order.getItems().isEmpty());
        QVERIFY(order.tableName().isEmpty());
        QVERIFY(order.hallName().isEmpty());
        // A client with only a last name has no leading blank; an unknown waiter is empty.
        QCOMPARE(order.clientFullname(), QStringLiteral("Сидорова"));
        QCOMPARE(order.userFullname(), QString());
        QCOMPARE(order.userRolename(), QString());
        QVERIFY(order.byDepartment(PrintOrderFixtures::kKitchen, false).getItems().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("dropTable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no such order") << PrintOrderFixtures::uuid('o', 77) << QString() << "app" << "Неизвестная ошибка|";
        QTest::newRow("empty uuid") << QString() << QString() << "app" << "Неизвестная ошибка|";
        QTest::newRow("items query fails") << PrintOrderFixtures::order() << "department" << "db" << QString();
        QTest::newRow("modifier query fails") << PrintOrderFixtures::order() << "recipe_change" << "db" << QString();
    }
    void failures()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, dropTable);
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        if (!dropTable.isEmpty())
            QVERIFY(m_db->exec(QStringLiteral("DROP TABLE `%1`").arg(dropTable)));
        PrintOrder order;
        QString gotKind;
        const QString got = load(order, uuid, WaitMode::GuiThreadBlocking, &gotKind);
        QCOMPARE(gotKind, kind);
        if (!failure.isEmpty())
            QCOMPARE(got, failure);
    }
};

QTEST_GUILESS_MAIN(TestPrintOrder)
#include "tst_printorder.moc"
