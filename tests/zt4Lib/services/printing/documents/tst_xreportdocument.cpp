#include "env/AppEnv.h"
#include "core/exceptions/DBException.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/XReportDocument.h"
#include "support/MigratedPointDatabase.h"
#include "support/PrintOrderFixtures.h"
#include "support/PrintedLines.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QTest>

#include <memory>

using Printing::XReportDocument;

// The X report gathered from a real shift: which receipts, lines, payments and
// cash movements count where, and the rows printed for them.
class TestXReportDocument : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;

    static inline const QString kShift = PrintOrderFixtures::uuid('s', 10);
    static inline const QString kEmptyShift = PrintOrderFixtures::uuid('s', 11);

    bool put(const QString &table, const QVariantMap &row) { return PrintOrderFixtures::insert(m_db->db(), table, row); }

    bool receipt(int n, const QString &order, const QVariantMap &more = {})
    {
        return put("receipt", PrintOrderFixtures::with({{"uuid", PrintOrderFixtures::uuid('r', n)}, {"shift_uuid", kShift},
                                                   {"order_uuid", order}, {"type", "full"}, {"is_paid", 1}},
                                                  more));
    }
    bool line(int n, int receiptN, int menuId, int total, const QVariantMap &more = {})
    {
        return put("receipt_item", PrintOrderFixtures::with({{"uuid", PrintOrderFixtures::item(n)},
                                                        {"receipt_uuid", PrintOrderFixtures::uuid('r', receiptN)},
                                                        {"menu_id", menuId}, {"total", total}},
                                                       more));
    }
    bool payment(int n, int receiptN, int type, int amount, const QVariantMap &more = {})
    {
        return put("receipt_payment", PrintOrderFixtures::with({{"uuid", PrintOrderFixtures::uuid('p', n)},
                                                           {"receipt_uuid", PrintOrderFixtures::uuid('r', receiptN)},
                                                           {"payment_type_id", type}, {"amount", amount}},
                                                          more));
    }
    bool transaction(int n, const QString &type, int amount, const QVariantMap &more = {})
    {
        return put("shift_transaction", PrintOrderFixtures::with({{"uuid", PrintOrderFixtures::uuid('t', n)}, {"shift_uuid", kShift},
                                                             {"type", type}, {"amount", amount}, {"created_at", 1}},
                                                            more));
    }

    bool opening(int n, const QString &shift, int legalEntity, int amount, const QVariantMap &more = {})
    {
        return put("shift_amount", PrintOrderFixtures::with({{"uuid", PrintOrderFixtures::uuid('a', n)},
                                                             {"shift_uuid", shift},
                                                             {"legal_entity_id", legalEntity},
                                                             {"type", "created"},
                                                             {"amount", amount},
                                                             {"created_at", 1}},
                                                            more));
    }

    // Gathers, waiting without an event loop; answers the lines with the
    // time row checked and blanked, or the failure's text.
    static QStringList report(XReportDocument &doc, QString *failure)
    {
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
        const QString before = QDateTime::currentDateTime().toString(format);
        QFuture<void> done = doc.init();
        try {
            done.waitForFinished();
        } catch (const PrintingException &e) {
            *failure = QStringLiteral("%1 %2 %3").arg(int(e.code())).arg(e.message(), e.description());
        } catch (const DBException &) {
            *failure = QStringLiteral("db");
        }
        const QString after = QDateTime::currentDateTime().toString(format);
        QStringList lines = PrintedLines::of(doc);
        for (QString &line : lines) {
            if (line.startsWith(QStringLiteral("| Смена №")) && (line.endsWith(before + " |") || line.endsWith(after + " |")))
                line = line.left(line.lastIndexOf(QStringLiteral(" | "))) + QStringLiteral(" | <now> |");
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());

        QVERIFY(put("shift", {{"uuid", kShift}, {"type", "general"}, {"number", 7}, {"created_at", 1}}));
        QVERIFY(put("shift", {{"uuid", kEmptyShift}, {"type", "general"}, {"number", 8}, {"created_at", 1}}));
        QVERIFY(put("department", {{"id", 1}, {"name", "Кухня"}}));
        QVERIFY(put("department", {{"id", 2}, {"name", "Бар"}}));
        // A second department of the same name: its revenue adds to the first's.
        QVERIFY(put("department", {{"id", 3}, {"name", "Бар"}}));
        QVERIFY(put("menu", PrintOrderFixtures::menu(10, "Борщ", 1, "порц", false)));
        QVERIFY(put("menu", PrintOrderFixtures::menu(12, "Пиво", 2, "л", false)));
        QVERIFY(put("menu", PrintOrderFixtures::menu(15, "Вино", 3, "бок", false)));
        QVERIFY(put("menu", PrintOrderFixtures::menu(16, "Салат", 99, "порц", false)));
        QVERIFY(put("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"icon", "cash"}}));
        QVERIFY(put("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"icon", "card"}}));
        QVERIFY(put("payment_type", {{"id", 3}, {"type", "bonus"}, {"name", "Бонусы"}, {"icon", "bonus"}}));
        const QString hall = PrintOrderFixtures::uuid('o', 30);
        const QString delivery = PrintOrderFixtures::uuid('o', 31);
        QVERIFY(put("order", {{"uuid", hall}, {"shift_uuid", kShift}, {"is_delivery", 0}}));
        QVERIFY(put("order", {{"uuid", delivery}, {"shift_uuid", kShift}, {"is_delivery", 1}}));

        // A paid sale: soup with bonuses, beer, a deleted line, a line without
        // a menu row and one of a department the list lacks; a deleted payment.
        QVERIFY(receipt(41, hall));
        QVERIFY(line(41, 41, 10, 10000, {{"expense_bonus", 500}, {"replenishment_bonus", 100}}));
        QVERIFY(line(42, 41, 12, 5000));
        QVERIFY(line(43, 41, 10, 99999, {{"deleted_at", 5}}));
        QVERIFY(line(44, 41, 14, 700));
        QVERIFY(line(45, 41, 16, 300));
        QVERIFY(payment(41, 41, 1, 10000));
        QVERIFY(payment(42, 41, 2, 6000));
        QVERIFY(payment(43, 41, 1, 99999, {{"deleted_at", 5}}));
        QVERIFY(payment(44, 41, 3, 300));
        // A paid delivery of wine.
        QVERIFY(receipt(42, delivery));
        QVERIFY(line(46, 42, 15, 3000));
        QVERIFY(payment(45, 42, 2, 3000));
        // A paid return: counted, its payments returned.
        QVERIFY(receipt(43, hall, {{"type", "return"}}));
        QVERIFY(line(47, 43, 10, 2000));
        QVERIFY(payment(46, 43, 1, 1500));
        QVERIFY(payment(47, 43, 2, 500));
        // Unpaid: nowhere. Deleted but paid: nowhere either.
        QVERIFY(receipt(44, hall, {{"is_paid", 0}}));
        QVERIFY(line(48, 44, 10, 4444));
        QVERIFY(payment(48, 44, 1, 4444));
        QVERIFY(receipt(45, hall, {{"deleted_at", 5}}));
        QVERIFY(line(49, 45, 10, 8888));
        QVERIFY(payment(49, 45, 1, 8888));
        // Another shift's receipt.
        QVERIFY(put("receipt", {{"uuid", PrintOrderFixtures::uuid('r', 46)}, {"shift_uuid", kEmptyShift}, {"order_uuid", hall},
                                {"type", "full"}, {"is_paid", 0}}));

        QVERIFY(transaction(1, "replenishment", 20000));
        QVERIFY(transaction(2, "expense", 3000));
        QVERIFY(transaction(3, "replenishment", 99999, {{"deleted_at", 5}}));
        QVERIFY(transaction(4, "correction", 123));
        // The cash the shift opened with: each legal entity's drawer and the
        // non-fiscal row; the close's count and a deleted row are not.
        QVERIFY(opening(1, kShift, 1, 5000));
        QVERIFY(opening(2, kShift, 2, 2000));
        QVERIFY(opening(3, kShift, 0, 1000));
        QVERIFY(opening(4, kShift, 1, 7777, {{"type", "closed"}}));
        QVERIFY(opening(5, kShift, 1, 9999, {{"deleted_at", 5}}));

        m_env = std::make_unique<AppEnv>();
        QFuture<void> loaded = m_env->departmentModel.update();
        QVERIFY(TestSupport::waitFor(loaded));
        QCOMPARE(m_env->departmentModel.rowCount(), 3);
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_db.reset();
    }

    void shiftReport()
    {
        User user;
        user.id = 7;
        user.firstname = QStringLiteral("Анна");
        user.lastname = QStringLiteral("Смирнова");
        m_env->user.set(user);

        XReportDocument doc(kShift, m_env.get());
        QCOMPARE(doc.type(), Printing::XReport);
        QString failure;
        QCOMPARE(report(doc, &failure), (QStringList{
                                             "C|X-ОТЧЕТ",
                                             "----",
                                             "table L50 L50",
                                             "| Смена №7 | <now> |",
                                             "| Отчет сформировал | Анна Смирнова |",
                                             // The return counts; the unpaid and the deleted receipts do not.
                                             "| Количество чеков | 3 |",
                                             // Beer and wine: two departments named alike add up.
                                             "| Бар | 80.00Р |",
                                             "| Кухня | 100.00Р |",
                                             "| Выручка по доставке | 30.00Р |",
                                             "| Наличные на начало смены | 80.00Р |",
                                             "| Приход наличными | 100.00Р |",
                                             "| Приход безналичными | 90.00Р |",
                                             "| Оплачено бонусами  | 5.00Р |",
                                             "| Начислено бонусов | 1.00Р |",
                                             "| Внесений наличных | 200.00Р |",
                                             "| Выплат наличных | 30.00Р |",
                                             "| Возврат наличных | 15.00Р |",
                                             "| Возврат безналичных | 5.00Р |",
                                             // 80 + 100 - 15 + 200 - 30
                                             "| Наличные в кассе | 335.00Р |",
                                             // 100 + 90 + 3 by bonus - 15 - 5: every payment, as the shift
                                             // page counts it; deposits and withdrawals are no revenue
                                             "| ИТОГО ВЫРУЧКА | 173.00Р |",
                                         }));
        QCOMPARE(failure, QString());
        m_env->user.set(User());
    }

    void emptyShift()
    {
        XReportDocument doc(kEmptyShift, m_env.get());
        QString failure;
        QCOMPARE(report(doc, &failure), (QStringList{
                                             "C|X-ОТЧЕТ",
                                             "----",
                                             "table L50 L50",
                                             "| Смена №8 | <now> |",
                                             // Nobody logged in: a single blank.
                                             "| Отчет сформировал |   |",
                                             "| Количество чеков | 0 |",
                                             "| Наличные на начало смены | 0.00Р |",
                                             "| Приход наличными | 0.00Р |",
                                             "| Приход безналичными | 0.00Р |",
                                             "| Внесений наличных | 0.00Р |",
                                             "| Выплат наличных | 0.00Р |",
                                             "| Наличные в кассе | 0.00Р |",
                                             "| ИТОГО ВЫРУЧКА | 0.00Р |",
                                         }));
        QCOMPARE(failure, QString());
    }

    // A day of the demo: 8 000,00 opened with, cash and card sales, a return
    // of a cash + card sale, a deposit and a withdrawal. The figures the
    // report prints are those computed from the rows written.
    void dayOfTheDemo()
    {
        const QString day = PrintOrderFixtures::uuid('s', 12);
        const QString order = PrintOrderFixtures::uuid('o', 32);
        QVERIFY(put("shift", {{"uuid", day}, {"type", "general"}, {"number", 9}, {"created_at", 1}}));
        QVERIFY(put("order", {{"uuid", order}, {"shift_uuid", day}, {"is_delivery", 0}}));
        const int openedWith[] = {5000'00, 3000'00};
        QVERIFY(opening(11, day, 1, openedWith[0]));
        QVERIFY(opening(12, day, 2, openedWith[1]));
        const auto dayReceipt = [&](int n, const QString &type) {
            return put("receipt", {{"uuid", PrintOrderFixtures::uuid('r', n)}, {"shift_uuid", day}, {"order_uuid", order},
                                   {"type", type}, {"is_paid", 1}});
        };
        // Sales: 3 456,50 + 2 030,00 cash, 2 030,00 by card; the return gives 500,00 + 680,00 back.
        const int cashSales[] = {3456'50, 2030'00};
        const int cardSales[] = {2030'00};
        const int cashBack = 500'00;
        const int cardBack = 680'00;
        const int deposit = 1000'00;
        const int withdrawal = 2000'00;
        QVERIFY(dayReceipt(61, "full"));
        QVERIFY(payment(61, 61, 1, cashSales[0]));
        QVERIFY(dayReceipt(62, "full"));
        QVERIFY(payment(62, 62, 1, cashSales[1]));
        QVERIFY(payment(63, 62, 2, cardSales[0]));
        QVERIFY(dayReceipt(63, "return"));
        QVERIFY(payment(64, 63, 1, cashBack));
        QVERIFY(payment(65, 63, 2, cardBack));
        QVERIFY(put("shift_transaction", {{"uuid", PrintOrderFixtures::uuid('t', 11)}, {"shift_uuid", day},
                                          {"type", "replenishment"}, {"amount", deposit}, {"created_at", 1}}));
        QVERIFY(put("shift_transaction", {{"uuid", PrintOrderFixtures::uuid('t', 12)}, {"shift_uuid", day},
                                          {"type", "expense"}, {"amount", withdrawal}, {"created_at", 1}}));

        const int opened = openedWith[0] + openedWith[1];
        const int cashIn = cashSales[0] + cashSales[1];
        const int revenue = cashIn + cardSales[0] - cashBack - cardBack;
        const int drawer = opened + cashIn - cashBack + deposit - withdrawal;
        QCOMPARE(revenue, 6336'50);
        QCOMPARE(drawer, 11986'50);

        const auto money = [](int kopecks) {
            return QStringLiteral("%1.%2Р").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
        };
        XReportDocument doc(day, m_env.get());
        QString failure;
        const QStringList lines = report(doc, &failure);
        QCOMPARE(failure, QString());
        QVERIFY(lines.contains(QStringLiteral("| Наличные на начало смены | %1 |").arg(money(opened))));
        QVERIFY(lines.contains(QStringLiteral("| Приход наличными | %1 |").arg(money(cashIn))));
        QVERIFY(lines.contains(QStringLiteral("| Внесений наличных | %1 |").arg(money(deposit))));
        QVERIFY(lines.contains(QStringLiteral("| Выплат наличных | %1 |").arg(money(withdrawal))));
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{QStringLiteral("| Наличные в кассе | %1 |").arg(money(drawer)),
                              QStringLiteral("| ИТОГО ВЫРУЧКА | %1 |").arg(money(revenue))}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<bool>("breakPayments");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no such shift") << PrintOrderFixtures::uuid('s', 404) << false
                                       << "4 Невозможно создать документ, данные повреждены Проверьте базу данных";
        QTest::newRow("empty uuid") << QString() << false
                                    << "4 Невозможно создать документ, данные повреждены Проверьте базу данных";
        QTest::newRow("a statement fails") << kShift << true << "db";
    }
    void failures()
    {
        QFETCH(QString, shift);
        QFETCH(bool, breakPayments);
        QFETCH(QString, failure);
        if (breakPayments)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_payment RENAME TO receipt_payment_gone")));
        XReportDocument doc(shift, m_env.get());
        QString got;
        const QStringList lines = report(doc, &got);
        if (breakPayments)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_payment_gone RENAME TO receipt_payment")));
        QCOMPARE(got, failure);
        QVERIFY(lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXReportDocument)
#include "tst_xreportdocument.moc"
