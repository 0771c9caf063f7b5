#include "support/ShiftFlowTestCase.h"

#include "support/ItemFlowFixtures.h"

#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/CashOutTask.h"

#include <QJsonArray>

#include <ctime>

namespace {

// 2025-12-16 12:00 UTC, 17:00 on the terminal's clock (UTC+5, see initTestCase).
constexpr qint64 kShiftOpened = 1765886400;
constexpr qint64 kDay = 86400;

} // namespace

// The cash transaction flow through the core's dispatch, on a migrated point
// database with two legal entities and a scripted register of the first.
class TestShiftTransactionFlow : public QObject, public ShiftFlowTestCase
{
    Q_OBJECT
private:
    void holdGeneral()
    {
        Shift shift;
        shift.uuid = kShift;
        shift.type = Shift::GENERAL_TYPE;
        shift.created_at = kShiftOpened;
        shift.updated_at = kShiftOpened;
        env().generalShift.set(shift);
    }

    QJsonObject transaction(const QString &type, const QJsonValue &amount, bool fiscal) const
    {
        return {{"type", type},         {"categoryId", 4},   {"amount", amount},    {"comment", "Инкассация"},
                {"isFiscal", fiscal},   {"legalEntityId", 1}, {"paymentTypeId", 2}, {"created_at", 1}};
    }

    bool opening(int n, int legalEntity, int amount, const QString &type = QStringLiteral("created"))
    {
        return insert("shift_amount", {{"uuid", QStringLiteral("amount-%1").arg(n)}, {"shift_uuid", kShift},
                                       {"legal_entity_id", legalEntity}, {"type", type}, {"amount", amount},
                                       {"created_at", kShiftOpened}});
    }
    bool paidReceipt(int n, int legalEntity, const QString &type, const QVariantMap &more = {})
    {
        QVariantMap row{{"uuid", QStringLiteral("receipt-%1").arg(n)}, {"shift_uuid", kShift}, {"order_uuid", "o-1"},
                        {"legal_entity_id", legalEntity}, {"type", type}, {"is_paid", 1}, {"created_at", kShiftOpened},
                        {"updated_at", kShiftOpened}};
        return insert("receipt", ItemFlowFixtures::with(row, more));
    }
    bool payment(int n, int receiptN, int paymentType, int amount, const QVariantMap &more = {})
    {
        QVariantMap row{{"uuid", QStringLiteral("payment-%1").arg(n)},
                        {"receipt_uuid", QStringLiteral("receipt-%1").arg(receiptN)},
                        {"payment_type_id", paymentType},
                        {"amount", amount},
                        {"created_at", kShiftOpened},
                        {"updated_at", kShiftOpened}};
        return insert("receipt_payment", ItemFlowFixtures::with(row, more));
    }
    bool movement(int n, int legalEntity, const QString &type, int amount, const QVariantMap &more = {})
    {
        QVariantMap row{{"uuid", QStringLiteral("movement-%1").arg(n)}, {"shift_uuid", kShift},
                        {"legal_entity_id", legalEntity}, {"type", type}, {"amount", amount},
                        {"is_fiscal", 1}, {"created_at", kShiftOpened}, {"updated_at", kShiftOpened}};
        return insert("shift_transaction", ItemFlowFixtures::with(row, more));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Dates are joined on the terminal's clock: a zone without daylight saving.
        qputenv("TZ", "<+05>-5");
        tzset();
    }

    void init()
    {
        QVERIFY(setUpShiftCore());
        holdGeneral();
        // Each legal entity's drawer opened with 1 000,00.
        QVERIFY(opening(1, kFirstEntity, 100000));
        QVERIFY(opening(2, kSecondEntity, 100000));
    }
    void cleanup() { drop(); }

    // A non-fiscal movement is dated by the day of one argument and the time
    // of day of the other, on the terminal's clock, and must fall within the
    // general shift's first 24 hours.
    void nonFiscalDate_data()
    {
        QTest::addColumn<QJsonObject>("dates");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<qint64>("processedAt");

        const QStringList ok{"false"};
        const QStringList late{"Смена превысила 24 часа. Транзакция невозможна.", ""};
        // Day 2025-12-17 01:00 local (16th in UTC), time 00:30 local of the 15th (19:30 UTC of the 14th).
        QTest::newRow("local day and local time joined")
            << QJsonObject{{"processedAtDate", 1765915200}, {"processedAtTime", 1765740600}} << ok
            << qint64(1765913400);
        auto window = [](qint64 at) {
            return QJsonObject{{"processedAtDate", at}, {"processedAtTime", at - 2 * kDay}};
        };
        QTest::newRow("one second before the opening") << window(kShiftOpened - 1) << late << qint64(0);
        QTest::newRow("the opening") << window(kShiftOpened) << ok << kShiftOpened;
        QTest::newRow("24 hours after") << window(kShiftOpened + kDay) << ok << kShiftOpened + kDay;
        QTest::newRow("one second later") << window(kShiftOpened + kDay + 1) << late << qint64(0);
        QTest::newRow("no date") << QJsonObject{{"processedAtTime", kShiftOpened}} << late << qint64(0);
    }

    void nonFiscalDate()
    {
        QFETCH(QJsonObject, dates);
        QFETCH(QStringList, result);
        QFETCH(qint64, processedAt);
        addRegister(kFirstEntity);
        QJsonObject args = transaction("replenishment", 70000, false);
        for (auto it = dates.begin(); it != dates.end(); ++it)
            args.insert(it.key(), it.value());

        QCOMPARE(texts(dispatch("create_shift_transaction", args)), result);
        QCOMPARE(registerLog(), QStringList());
        if (result != QStringList{"false"}) {
            QCOMPARE(count("shift_transaction"), 0);
            QCOMPARE(queuedCount(), 0);
            return;
        }
        QCOMPARE(rows("SELECT processed_at, is_fiscal, amount, shift_uuid FROM shift_transaction"),
                 QStringList{QStringLiteral("%1|0|70000|%2").arg(processedAt).arg(kShift)});
    }

    // A fiscal movement goes to its legal entity's register first, as a
    // cash-out only for "expense", with the user as cashier and the amount
    // rounded to the kopeck; it is stamped with the current time.
    void fiscal_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("kopecks");

        QTest::newRow("expense") << "expense" << 1998.9999 << "CashOut" << 1999;
        QTest::newRow("replenishment") << "replenishment" << 50000.0 << "CashIn" << 50000;
        QTest::newRow("a fraction below half a kopeck") << "replenishment" << 100.49 << "CashIn" << 100;
    }

    void fiscal()
    {
        QFETCH(QString, type);
        QFETCH(double, amount);
        QFETCH(QString, task);
        QFETCH(int, kopecks);
        auto *device = addRegister(kFirstEntity);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        holdGeneral();
        Shift shift = env().generalShift.value();
        // The window is measured from the opening; a fiscal movement is stamped now.
        shift.created_at = before - 60;
        shift.updated_at = before - 60;
        env().generalShift.set(shift);

        QCOMPARE(texts(dispatch("create_shift_transaction", transaction(type, amount, true))), QStringList{"false"});
        QCOMPARE(registerLog(), QStringList{"kkt-1 " + task});
        const QSharedPointer<Kkt::ITask> sent = device->askedTasks().value(0);
        QString cashier;
        QString inn;
        int sum = -1;
        if (const auto *out = dynamic_cast<const Kkt::CashOutTask *>(sent.data())) {
            cashier = out->operatorName;
            inn = out->operatorInn;
            sum = out->sum;
        } else if (const auto *in = dynamic_cast<const Kkt::CashInTask *>(sent.data())) {
            cashier = in->operatorName;
            inn = in->operatorInn;
            sum = in->sum;
        }
        QCOMPARE(cashier, QStringLiteral("Смирнова"));
        QCOMPARE(inn, QStringLiteral("770000000001"));
        QCOMPARE(sum, kopecks);

        const QStringList stored = rows("SELECT type, amount, finance_category_id, is_fiscal, legal_entity_id, "
                                        "comment, created_by, processed_at = created_at, shift_uuid FROM shift_transaction");
        QCOMPARE(stored, QStringList{QStringLiteral("%1|%2|4|1|1|Инкассация|7|1|%3").arg(type).arg(kopecks).arg(kShift)});
        const QList<QJsonObject> bodies = queued("shift_transaction");
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value("amount").toInt(), kopecks);
        QCOMPARE(bodies.first().value("payment_type_id").toInt(), 2);
        QVERIFY(bodies.first().value("created_at").toInteger() >= before);
    }

    // A fiscal withdrawal may take what the legal entity's drawer should hold
    // (1 000,00 opened + 50,00 cash sales − 20,00 cash returns + 30,00
    // deposited − 10,00 withdrawn = 1 050,00) and no more: above it the
    // register is never asked and nothing is recorded.
    void withdrawalAboveTheDrawer_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QStringList>("result");

        QTest::newRow("all the drawer holds") << 105000 << true << QStringList{"false"};
        QTest::newRow("a kopeck more")
            << 105001 << true
            // No-break spaces inside the amounts: a wrapped dialog keeps each whole.
            << QStringList{"Недостаточно наличных в кассе",
                           QString::fromUtf8("В кассе ожидается 1\u00a0050,00\u00a0₽, изъятие 1\u00a0050,01\u00a0₽")};
        QTest::newRow("non-fiscal money is not the register's") << 200000 << false << QStringList{"false"};
    }
    void withdrawalAboveTheDrawer()
    {
        QFETCH(int, amount);
        QFETCH(bool, fiscal);
        QFETCH(QStringList, result);
        addRegister(kFirstEntity);
        Shift shift = env().generalShift.value();
        shift.created_at = QDateTime::currentSecsSinceEpoch() - 60;
        shift.updated_at = shift.created_at;
        env().generalShift.set(shift);
        QVERIFY(insert("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"icon", "cash"}}));
        QVERIFY(insert("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"icon", "card"}}));
        QVERIFY(opening(3, kFirstEntity, 7777, QStringLiteral("closed")));
        QVERIFY(paidReceipt(1, kFirstEntity, "full"));
        QVERIFY(payment(1, 1, 1, 5000));
        QVERIFY(payment(2, 1, 2, 9999));
        QVERIFY(payment(3, 1, 1, 8888, {{"deleted_at", kShiftOpened}}));
        QVERIFY(paidReceipt(2, kFirstEntity, "return"));
        QVERIFY(payment(4, 2, 1, 2000));
        QVERIFY(paidReceipt(3, kSecondEntity, "full"));
        QVERIFY(payment(5, 3, 1, 6666));
        QVERIFY(paidReceipt(4, kFirstEntity, "full", {{"is_paid", 0}}));
        QVERIFY(payment(6, 4, 1, 5555));
        QVERIFY(movement(1, kFirstEntity, "replenishment", 3000));
        QVERIFY(movement(2, kFirstEntity, "expense", 1000));
        QVERIFY(movement(3, kSecondEntity, "replenishment", 4444));
        const int before = count("shift_transaction");

        QJsonObject args = transaction("expense", amount, fiscal);
        args.insert("processedAtDate", shift.created_at);
        args.insert("processedAtTime", shift.created_at);
        QCOMPARE(texts(dispatch("create_shift_transaction", args)), result);
        const bool recorded = result == QStringList{"false"};
        QCOMPARE(registerLog(), fiscal && recorded ? QStringList{"kkt-1 CashOut"} : QStringList());
        QCOMPARE(count("shift_transaction"), before + (recorded ? 1 : 0));
        QCOMPARE(queued("shift_transaction").size(), recorded ? 1 : 0);
    }

    // Refusals before or by the register: nothing is recorded or queued.
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("generalOpen");
        QTest::addColumn<int>("registerError");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QStringList>("asked");

        const QJsonObject expense{{"type", "expense"}, {"amount", 500}, {"isFiscal", true}, {"legalEntityId", 1}};
        QJsonObject capital = expense;
        capital.insert("type", "Expense");
        QJsonObject second = expense;
        second.insert("legalEntityId", 2);
        QTest::newRow("a type the terminal does not know")
            << capital << true << true << 0 << QStringList{"Неизвестный тип транзакции", ""} << QStringList();
        QTest::newRow("the register refuses")
            << expense << true << true << 44
            << QStringList{"ККТ не смог выполнить задание \n Код ошибки: 44 \nНет денег в ящике", ""}
            << QStringList{"kkt-1 CashOut"};
        QTest::newRow("no register for the legal entity")
            << second << true << true << 0 << QStringList{"ККТ не выбран", ""} << QStringList();
        QTest::newRow("fiscal away from the master terminal")
            << expense << false << true << 0
            << QStringList{"Проводить фискальные транзакции можно только на главном терминале", ""} << QStringList();
        QTest::newRow("no general shift") << expense << true << false << 0
                                          << QStringList{"Общая смена еще не открыта", ""} << QStringList();
    }

    void refusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, master);
        QFETCH(bool, generalOpen);
        QFETCH(int, registerError);
        QFETCH(QStringList, result);
        QFETCH(QStringList, asked);
        auto *device = addRegister(kFirstEntity);
        if (registerError)
            device->answers.insert("CashOut", {{}, registerError, "Нет денег в ящике"});
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = master;
        env().terminalConfig.set(config);
        Shift shift = env().generalShift.value();
        shift.created_at = QDateTime::currentSecsSinceEpoch() - 60;
        shift.updated_at = shift.created_at;
        env().generalShift.set(generalOpen ? shift : Shift());

        QCOMPARE(texts(dispatch("create_shift_transaction", args)), result);
        QCOMPARE(registerLog(), asked);
        QCOMPARE(count("shift_transaction"), 0);
        QCOMPARE(queued("shift_transaction").size(), 0);
    }
};

QTEST_MAIN(TestShiftTransactionFlow)
#include "tst_shifttransactionflow.moc"
