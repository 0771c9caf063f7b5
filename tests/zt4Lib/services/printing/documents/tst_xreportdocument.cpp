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
        // Unpaid: nowhere. Deleted but paid: counted, no money.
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
                                             // The return and the deleted receipt count; the unpaid one does not.
                                             "| Количество чеков | 4 |",
                                             // Beer and wine: two departments named alike add up.
                                             "| Бар | 80.00Р |",
                                             "| Кухня | 100.00Р |",
                                             "| Выручка по доставке | 30.00Р |",
                                             "| Приход наличными | 100.00Р |",
                                             "| Приход безналичными | 90.00Р |",
                                             "| Оплачено бонусами  | 5.00Р |",
                                             "| Начислено бонусов | 1.00Р |",
                                             "| Внесений наличных | 200.00Р |",
                                             "| Выплат наличных | 30.00Р |",
                                             "| Возврат наличных | 15.00Р |",
                                             "| Возврат безналичных | 5.00Р |",
                                             // 200 + 100 - 30 - 15
                                             "| Наличные в кассе | 255.00Р |",
                                             // 100 + 90 - (15 + 5) + 200 - 30
                                             "| ИТОГО ВЫРУЧКА | 340.00Р |",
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
                                             "| Приход наличными | 0.00Р |",
                                             "| Приход безналичными | 0.00Р |",
                                             "| Внесений наличных | 0.00Р |",
                                             "| Выплат наличных | 0.00Р |",
                                             "| Наличные в кассе | 0.00Р |",
                                             "| ИТОГО ВЫРУЧКА | 0.00Р |",
                                         }));
        QCOMPARE(failure, QString());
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
