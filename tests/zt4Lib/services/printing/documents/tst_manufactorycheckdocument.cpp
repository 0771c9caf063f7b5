#include "env/AppEnv.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/ManufactoryCheckDocument.h"
#include "services/printing/documents/PrintOrder.h"
#include "support/MigratedPointDatabase.h"
#include "support/PrintOrderFixtures.h"
#include "support/PrintedLines.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <memory>

using Printing::ManufactoryCheckDocument;
using Printing::PrintOrder;

// The kitchen ticket of one department, laid out from an order cut by the
// loader: grouping of like dishes, modifier, recipe and comment rows, the
// heading with and without a table, and the ticket of removed dishes.
class TestManufactoryCheckDocument : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    AppEnv *m_env = nullptr;

    PrintOrder loaded(const QString &uuid)
    {
        PrintOrder order;
        QFuture<void> done = order.init(uuid);
        done.waitForFinished();
        return order;
    }

    static QString printedAt(const QDateTime &moment)
    {
        return QStringLiteral("L|Напечатан: ") + moment.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }

    // Lays out the ticket and answers its lines with the time of printing
    // checked and blanked out.
    static QStringList laidOut(ManufactoryCheckDocument &ticket)
    {
        const QDateTime before = QDateTime::currentDateTime();
        QFuture<void> done = ticket.init();
        const QDateTime after = QDateTime::currentDateTime();
        if (!done.isFinished())
            return {QStringLiteral("not finished at once")};
        QStringList lines = PrintedLines::of(ticket);
        const int at = lines.indexOf(QRegularExpression(QStringLiteral("L\\|Напечатан: .*")));
        if (at < 0 || (lines.at(at) != printedAt(before) && lines.at(at) != printedAt(after)))
            return {QStringLiteral("no time of printing")};
        lines[at] = QStringLiteral("L|Напечатан: <now>");
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        TestSupport::enterTestMode();
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(PrintOrderFixtures::writeOrders(m_db->db()));
        QVERIFY(PrintOrderFixtures::writeKitchenOrders(m_db->db()));
        m_env = new AppEnv(this);
    }
    void cleanupTestCase() { m_db.reset(); }

    void newDishes()
    {
        const PrintOrder kitchen = loaded(PrintOrderFixtures::kitchenOrder()).byDepartment(PrintOrderFixtures::kKitchen, false);
        ManufactoryCheckDocument ticket(m_env, kitchen, PrintOrderFixtures::kKitchen, QStringLiteral("Кухня"), false);
        QCOMPARE(ticket.type(), Printing::ManufactoryCheck);
        QCOMPARE(ticket.departmentId(), PrintOrderFixtures::kKitchen);
        QVERIFY(ticket.primitives().isEmpty());

        // Two plain soups of one recipe: one row of 2 where the first stands.
        // Two half portions: 1, not 0. The soup with modifiers, the cheese by
        // weight and the soup with a comment print on their own rows.
        QMap<QString, double> groups{{QStringLiteral("Борщ (Классический)"), 2.0}, {QStringLiteral("Борщ ()"), 1.0}};
        QCOMPARE(ticket.groupItems(), groups);
        QCOMPARE(laidOut(ticket), (QStringList{
                                      "C| ЗАКАЗ  \"КУХНЯ\"",
                                      "----",
                                      "L|ЗАКАЗ #50",
                                      "L|Официант: Анна Смирнова",
                                      "L|Открыт: 01.05.2024 12:30",
                                      "L|Напечатан: <now>",
                                      "L|Зал: Веранда",
                                      "L|Стол: Стол 5",
                                      "----",
                                      "table L80 R20",
                                      "| Борщ | 2 порц |",
                                      "| (Классический) |  |",
                                      "| Борщ | 1 порц |",
                                      "| (Классический) |  |",
                                      "|   + Сметана | 2 |",
                                      "|   - Лук |  |",
                                      "| Борщ | 1 порц |",
                                      "| Сыр | 0.35 кг |",
                                      "|   - Порезать |  |",
                                      "| Борщ | 1 порц |",
                                      "| (Классический) |  |",
                                      "|   * Хлеб | 1 |",
                                      "|   - Без соли |  |",
                                      "C|",
                                      "----",
                                      "L|Комментарий к заказу: Аллергия на орехи",
                                      "C|\n",
                                      "C|\n",
                                  }));
    }

    void removedDishesDifferOnlyInTitle()
    {
        const PrintOrder kitchen = loaded(PrintOrderFixtures::kitchenOrder()).byDepartment(PrintOrderFixtures::kKitchen, false);
        ManufactoryCheckDocument added(m_env, kitchen, PrintOrderFixtures::kKitchen, QStringLiteral("Кухня"), false);
        ManufactoryCheckDocument removed(m_env, kitchen, PrintOrderFixtures::kKitchen, QStringLiteral("Кухня"), true);
        QStringList addedLines = laidOut(added);
        QStringList removedLines = laidOut(removed);
        QCOMPARE(removedLines.takeFirst(), QStringLiteral("C| Отмена блюда  \"КУХНЯ\""));
        addedLines.removeFirst();
        QCOMPARE(removedLines, addedLines);
    }

    void orderWithoutTable()
    {
        const PrintOrder bar = loaded(PrintOrderFixtures::tablelessOrder()).byDepartment(PrintOrderFixtures::kBar, false);
        ManufactoryCheckDocument ticket(m_env, bar, PrintOrderFixtures::kBar, QStringLiteral("Бар"), false);
        QCOMPARE(laidOut(ticket), (QStringList{
                                      "C| ЗАКАЗ  \"БАР\"",
                                      "----",
                                      "L|ЗАКАЗ #51",
                                      "L|Официант: Анна Смирнова",
                                      "L|Открыт: 01.05.2024 12:30",
                                      "L|Напечатан: <now>",
                                      "----",
                                      "table L80 R20",
                                      "| Пиво | 2 л |",
                                      "C|",
                                      "----",
                                      "C|\n",
                                      "C|\n",
                                  }));
    }

    void nothingToPrint()
    {
        const PrintOrder none = loaded(PrintOrderFixtures::kitchenOrder()).byDepartment(PrintOrderFixtures::kBar, false);
        ManufactoryCheckDocument ticket(m_env, none, PrintOrderFixtures::kBar, QStringLiteral("Бар"), false);
        QFuture<void> done = ticket.init();
        QVERIFY(done.isFinished());
        try {
            done.waitForFinished();
            QFAIL("an empty ticket was laid out");
        } catch (const PrintingException &e) {
            QCOMPARE(e.code(), PrintingException::NothingToPrint);
            QCOMPARE(e.message(), QStringLiteral("Нет элементов для печати"));
        }
        QVERIFY(ticket.primitives().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestManufactoryCheckDocument)
#include "tst_manufactorycheckdocument.moc"
