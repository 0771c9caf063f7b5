#include "support/ServiceRights.h"
#include "env/AppEnv.h"
#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringService.h"
#include "services/acquiring/sber/AcquiringSber.h"
#include "services/acquiring/smartsale/AcquiringSmartSale.h"
#include "services/logic/LogicService.h"
#include "services/scanner/ScanService.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include "SberTerminalStandin.h"
#include "SmartSaleTerminalStandin.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using TestSupport::ScriptedAcquiringDevice;

namespace {

// The code of the failure that ended a future, 0 when it holds a value.
int failureCode(QFuture<QJsonObject> future)
{
    try {
        future.waitForFinished();
    } catch (const AcquiringException &e) {
        return e.code();
    }
    return 0;
}

} // namespace

class TestAcquiringService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<ScanService> m_scanner;
    std::unique_ptr<ServiceRights> m_rights;
    std::unique_ptr<AcquiringService> m_service;
    QList<ScriptedAcquiringDevice *> m_made;

    // Adds a scripted device of the type serving payment type 3 of legal entity 1.
    ScriptedAcquiringDevice *add(const QString &type, int actions = 0, int paymentTypeId = 3)
    {
        auto done = m_service->factory()->upsert(QJsonObject{{"type", type}, {"name", type + QString::number(paymentTypeId)},
                                                             {"payment_type_id", paymentTypeId}, {"legal_entity_id", 1},
                                                             {"actions", actions}});
        [&] { QVERIFY(TestSupport::waitFor(done)); }();
        return m_made.isEmpty() ? nullptr : m_made.last();
    }

    QFuture<QJsonObject> purchase(int amount = 1500) { return m_service->purchase(3, 1, amount, "receipt-1"); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_logic = std::make_unique<LogicService>(m_env.get());
        m_scanner = std::make_unique<ScanService>();
        m_service = std::make_unique<AcquiringService>(m_env.get(), m_scanner.get(), m_logic.get());
        m_rights = std::make_unique<ServiceRights>(m_env.get());
        m_rights->grant(m_service.get());
        m_made.clear();
        m_service->factory()->setMaker([this](const QString &type, const QJsonObject &json) -> IAcquiringDevice * {
            if (type == "atol")
                return nullptr;
            // A device with an address is the real driver, on a terminal stand-in.
            if (json.contains("interface")) {
                if (type == "sber")
                    return new Sber::Acquiring(json);
                return new SmartSale::Acquiring(json);
            }
            auto *device = new ScriptedAcquiringDevice(json, json.value("actions").toInt());
            m_made << device;
            return device;
        });
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_service.reset();
        m_rights.reset();
        m_scanner.reset();
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    void noDeviceAnswersEmptyAtOnce()
    {
        add("sber", 0, 4);
        QSignalSpy messages(m_service.get(), &AcquiringService::pushMessage);
        auto answer = purchase();
        QVERIFY(answer.isFinished());
        QCOMPARE(answer.result(), QJsonObject());
        QVERIFY(m_service->refund(3, 2, 100, "x", "r").result().isEmpty());
        QCOMPARE(messages.size(), 0);
        QCOMPARE(m_service->getAcquringPaymentTypes(), QList<int>{4});
    }

    void cardOperations_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isPurchase");
        QTest::addColumn<QJsonObject>("deviceAnswer");
        QTest::addColumn<int>("deviceFailure");
        QTest::addColumn<QString>("systemUuid");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("deviceCall");

        const QJsonObject approved{
            {"result", true}, {"transactionId", "TX-1"}, {"transactionSum", 15.0}, {"print_lines", "СЛИП\nИТОГ"}};
        QTest::newRow("sber approves with a slip") << "sber" << true << approved << 0 << "TX-1" << 0
                                                   << QStringList{"СЛИП\nИТОГ"} << "purchase 1500";
        QTest::newRow("smartsale approves, no slip")
            << "smartsale" << true << QJsonObject{{"result", true}, {"transactionId", "TX-2"}, {"transactionSum", 15.0}}
            << 0 << "TX-2" << 0
            << QStringList{} << "purchase 1500";
        QTest::newRow("refused") << "sber" << true << QJsonObject{{"result", false}, {"print_lines", "ОТКАЗ"}} << 0
                                 << "" << int(PaymentFailed) << QStringList{} << "purchase 1500";
        QTest::newRow("terminal unreachable") << "sber" << true << QJsonObject() << int(TerminalNotConnected) << ""
                                              << int(OperationCancelled) << QStringList{} << "purchase 1500";
        QTest::newRow("refund without the system uuid") << "smartsale" << false << approved << 0 << "TX-1" << 0
                                                        << QStringList{"СЛИП\nИТОГ"} << "refund 1500 ";
    }

    void cardOperations()
    {
        QFETCH(QString, type);
        QFETCH(bool, isPurchase);
        QFETCH(QJsonObject, deviceAnswer);
        QFETCH(int, deviceFailure);
        QFETCH(QString, systemUuid);
        QFETCH(int, failure);
        QFETCH(QStringList, printed);
        QFETCH(QString, deviceCall);
        ScriptedAcquiringDevice *device = add(type);
        QVERIFY(device);
        QSignalSpy messages(m_service.get(), &AcquiringService::pushMessage);
        QSignalSpy closed(m_service.get(), &AcquiringService::closeDialog);
        QSignalSpy prints(m_service.get(), &AcquiringService::print);

        auto answer = isPurchase ? purchase() : m_service->refund(3, 1, 1500, "PAID-1", "return-1");
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), isPurchase ? "Идет оплата" : "Идет возврат");
        QCOMPARE(messages.first().at(1).toInt(), 1500);
        QCOMPARE(messages.first().at(2).toString(),
                 isPurchase ? "Дождитесь пока клиент оплатит" : "Дождитесь пока клиент произведет возврат");
        QVERIFY(!answer.isFinished());
        QVERIFY(device->calls.contains(deviceCall));
        QVERIFY(device->carts.last().isEmpty());

        deviceFailure ? device->fail(AcquiringError(deviceFailure)) : device->answer(deviceAnswer);
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(failureCode(answer), failure);
        if (!failure)
            QCOMPARE(answer.result(), QJsonObject({{"systemUuid", systemUuid}}));
        QCOMPARE(closed.size(), 1);
        QStringList slips;
        for (const auto &signal : prints)
            slips << signal.at(0).toString();
        QCOMPARE(slips, printed);
        // The Sber connection closes after every answered operation.
        QTRY_COMPARE(device->calls.contains("annul"), type == "sber" && !failure);
    }

    void operatorAnswers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("cancelledAtDevice");
        QTest::newRow("card, cancel") << "smartsale" << "cancel" << int(OperationCancelled) << false;
        QTest::newRow("card, skip") << "sber" << "skip\r" << 0 << false;
        QTest::newRow("qr, cancel") << "yapay" << "cancel" << int(OperationCancelled) << true;
        QTest::newRow("qr, skip") << "yapay" << "skip" << 0 << true;
    }

    void operatorAnswers()
    {
        QFETCH(QString, type);
        QFETCH(QString, word);
        QFETCH(int, failure);
        QFETCH(bool, cancelledAtDevice);
        ScriptedAcquiringDevice *device = add(type);
        QSignalSpy closed(m_service.get(), &AcquiringService::closeDialog);
        QSignalSpy prints(m_service.get(), &AcquiringService::print);
        auto answer = purchase();
        QVERIFY(device->waiting() == 1);
        m_service->callBack(word);
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(failureCode(answer), failure);
        if (!failure)
            QCOMPARE(answer.result(), QJsonObject({{"systemUuid", ""}}));
        QCOMPARE(closed.size(), 1);
        QTRY_COMPARE(device->calls.contains("cancel"), cancelledAtDevice);
        m_service->callBack("cancel");
        QCOMPARE(closed.size(), 1);

        // The terminal's answer after the operator's comes too late to count;
        // the Sber connection held open for it is closed once it came.
        QVERIFY(!device->calls.contains("annul"));
        device->answer({{"result", false}});
        QTRY_COMPARE(closed.size(), 2);
        QCOMPARE(prints.size(), 0);
        QTRY_COMPARE(device->calls.contains("annul"), type == "sber");
    }

    void aScanNeverCompletesACardPayment()
    {
        ScriptedAcquiringDevice *device = add("sber");
        QSignalSpy closed(m_service.get(), &AcquiringService::closeDialog);
        m_service->scanEnabled();
        auto answer = purchase();
        Q_EMIT m_scanner->textScanned("4600000000001");
        m_service->callBack("123456");
        QVERIFY(!answer.isFinished());
        QCOMPARE(closed.size(), 0);
        device->answer({{"result", true}, {"transactionId", "TX-9"}, {"transactionSum", 15.0}});
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(answer.result(), QJsonObject({{"systemUuid", "TX-9"}}));
    }

    // A card approval counts only as the approval of the amount asked: the
    // real drivers on their terminal stand-ins, the terminal approving the
    // amount asked, another one, or naming none.
    void approvalOfTheAmountAsked_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isPurchase");
        QTest::addColumn<int>("approved");
        QTest::addColumn<bool>("accepted");
        for (const char *type : {"sber", "smartsale"}) {
            for (bool isPurchase : {true, false}) {
                const QString name = QStringLiteral("%1 %2").arg(type, isPurchase ? "purchase" : "refund");
                QTest::newRow(qPrintable(name + ", same amount")) << type << isPurchase << 1500 << true;
                QTest::newRow(qPrintable(name + ", a kopeck less")) << type << isPurchase << 1499 << false;
                QTest::newRow(qPrintable(name + ", a hundred times more")) << type << isPurchase << 150000 << false;
                QTest::newRow(qPrintable(name + ", no amount")) << type << isPurchase << -1 << false;
            }
        }
    }
    void approvalOfTheAmountAsked()
    {
        QFETCH(QString, type);
        QFETCH(bool, isPurchase);
        QFETCH(int, approved);
        QFETCH(bool, accepted);
        TestSupport::LogCapture logs;
        const QString slip = QStringLiteral("ОПЛАТА\nОДОБРЕНО");
        SberTerminalStandin sber;
        SmartSaleTerminalStandin smartSale;
        quint16 port = 0;
        if (type == "sber") {
            sber.setResponder([&](const SberTerminalStandin::Fields &request) {
                const QByteArray code = request.value("01");
                using Field = QPair<QByteArray, QByteArray>;
                QList<Field> fields{Field("81", code), Field("83", "TX-A")};
                if (approved >= 0)
                    fields << Field("84", QByteArray::number(approved));
                fields << Field("9b", "00") << Field("9c", SberTerminalStandin::cp866(slip));
                return SberTerminalStandin::send(SberTerminalStandin::frame(fields));
            });
            QVERIFY(sber.listen());
            port = sber.port();
        } else {
            smartSale.setResponder([&](const SmartSaleTerminalStandin::Fields &request) {
                SmartSaleTerminalStandin::Reply reply;
                SmartSaleTerminalStandin::Answer answer =
                    SmartSaleTerminalStandin::finalAnswer(1, "T1", "TX-A", qMax(approved, 0), slip);
                if (approved < 0)
                    answer.fields.removeFirst();
                // The connection test of a new device is answered too.
                if (SmartSaleTerminalStandin::field(request, 0x19) == "26")
                    answer = SmartSaleTerminalStandin::finalAnswer(1);
                reply.answers = {answer};
                return reply;
            });
            QVERIFY(smartSale.listenTcp());
            port = smartSale.port();
        }
        auto added = m_service->factory()->upsert(QJsonObject{
            {"type", type}, {"name", type}, {"payment_type_id", 3}, {"legal_entity_id", 1}, {"interface", "tcp/ip"},
            {"ip", "127.0.0.1"}, {"ip_port", QString::number(port)}, {"terminal_id", "T1"}});
        QVERIFY(TestSupport::waitFor(added));
        QSignalSpy prints(m_service.get(), &AcquiringService::print);
        QSignalSpy pushes(m_service.get(), &AcquiringService::push);

        auto answer = isPurchase ? purchase(1500) : m_service->refund(3, 1, 1500, QString(), "return-1");
        QVERIFY(TestSupport::waitFor(answer, 30000));
        QCOMPARE(failureCode(answer), accepted ? 0 : int(AmountMismatch));
        if (accepted)
            QCOMPARE(answer.result(), QJsonObject({{"systemUuid", "TX-A"}}));
        // The slip is the terminal's record either way.
        QCOMPARE(prints.size(), 1);
        QCOMPARE(prints.first().at(0).toString(), slip);
        QCOMPARE(pushes.size(), accepted ? 0 : 1);
        QCOMPARE(logs.lines(Logger::Critical).size(), accepted ? 0 : 1);
        if (!accepted) {
            QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
            const QString text = pushes.first().at(1).toString();
            QVERIFY2(text.contains("15.00") && text.contains("TX-A"), qPrintable(text));
            if (approved >= 0)
                QVERIFY2(text.contains(QString::number(approved / 100.0, 'f', 2)), qPrintable(text));
            try {
                answer.waitForFinished();
            } catch (const AcquiringException &e) {
                QCOMPARE(e.message(), "Терминал одобрил не ту сумму");
            }
        }
    }

    // A card slip of a charge approved after the skip is printed, and the
    // charge, card or QR, is given back by the operation it names.
    void aLateApprovalIsPrintedAndRefunded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("approval");
        QTest::addColumn<QJsonObject>("refund");
        QTest::addColumn<int>("slips");
        QTest::newRow("card") << "smartsale"
                              << QJsonObject{{"result", true}, {"transactionId", "TX-LATE"}, {"print_lines", "ОДОБРЕНО"}}
                              << QJsonObject{{"result", true}, {"transactionId", "TX-BACK"}, {"transactionSum", 25.5}} << 1;
        QTest::newRow("qr") << "yapay" << QJsonObject{{"result", true}, {"operationUuid", "TX-LATE"}}
                            << QJsonObject{{"result", true}} << 0;
    }
    void aLateApprovalIsPrintedAndRefunded()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, approval);
        QFETCH(QJsonObject, refund);
        QFETCH(int, slips);
        TestSupport::LogCapture logs;
        ScriptedAcquiringDevice *device = add(type);
        QSignalSpy prints(m_service.get(), &AcquiringService::print);
        QSignalSpy pushes(m_service.get(), &AcquiringService::push);
        auto answer = purchase(2550);
        m_service->callBack("skip");
        QVERIFY(TestSupport::waitFor(answer));
        device->answer(approval);
        QTRY_VERIFY(device->calls.contains("refund 2550 TX-LATE"));
        QCOMPARE(prints.size(), slips);
        if (slips)
            QCOMPARE(prints.first().at(0).toString(), "ОДОБРЕНО");
        QCOMPARE(pushes.size(), 0);
        device->answer(refund);
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        const QString text = pushes.first().at(1).toString();
        QVERIFY2(text.contains("25,50") && text.contains("TX-LATE"), qPrintable(text));
        QVERIFY(!logs.lines(3).isEmpty());
    }

    // The cashier goes on without the card terminal ("skip"), or cancels,
    // while the terminal waits for the card; the terminal approves the charge
    // afterwards. The real drivers on their stand-ins: the charge is given
    // back on the terminal, and the log names the user, the order and the amount.
    void aLateCardApprovalIsRefunded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("word");
        for (const char *type : {"sber", "smartsale"}) {
            for (const char *word : {"skip", "cancel"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(type, word))) << type << word;
        }
    }
    void aLateCardApprovalIsRefunded()
    {
        QFETCH(QString, type);
        QFETCH(QString, word);
        TestSupport::LogCapture logs;
        User cashier = m_env->user.value();
        cashier.id = 12;
        cashier.firstname = QStringLiteral("Анна");
        cashier.lastname = QStringLiteral("Петрова");
        m_env->user.set(cashier);
        Order order;
        order.uuid = QStringLiteral("order-late");
        m_env->order.set(order);
        // The terminal answers each request a while after it came, as a guest's card does.
        SberTerminalStandin sber;
        SmartSaleTerminalStandin smartSale;
        quint16 port = 0;
        if (type == "sber") {
            sber.setResponder(SberTerminalStandin::approving(1500));
            QVERIFY(sber.listen());
            port = sber.port();
        } else {
            smartSale.setResponder(SmartSaleTerminalStandin::approving(1500));
            QVERIFY(smartSale.listenTcp());
            port = smartSale.port();
        }
        const auto operations = [&] {
            QStringList codes;
            if (type == "sber") {
                for (const auto &request : sber.requests())
                    codes << QString::fromLatin1(request.value("01") + ' ' + request.value("04"));
            } else {
                for (const auto &request : smartSale.requests()) {
                    const QByteArray operation = SmartSaleTerminalStandin::field(request, 0x19);
                    if (operation == "1" || operation == "29")
                        codes << QString::fromLatin1(operation + ' ' + SmartSaleTerminalStandin::field(request, 0x00));
                }
            }
            return codes;
        };
        auto added = m_service->factory()->upsert(QJsonObject{
            {"type", type}, {"name", type}, {"payment_type_id", 3}, {"legal_entity_id", 1}, {"interface", "tcp/ip"},
            {"ip", "127.0.0.1"}, {"ip_port", QString::number(port)}, {"terminal_id", "T1"}});
        QVERIFY(TestSupport::waitFor(added));
        QSignalSpy pushes(m_service.get(), &AcquiringService::push);

        auto answer = purchase(2550);
        const QString charge = type == "sber" ? QStringLiteral("PUR 2550") : QStringLiteral("1 2550");
        QTRY_COMPARE_WITH_TIMEOUT(operations(), QStringList{charge}, 30000);
        m_service->callBack(word);
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(failureCode(answer), word == "skip" ? 0 : int(OperationCancelled));
        if (word == "skip")
            QCOMPARE(answer.result(), QJsonObject({{"systemUuid", ""}}));

        const QString refund = type == "sber" ? QStringLiteral("REF 2550") : QStringLiteral("29 2550");
        QTRY_COMPARE_WITH_TIMEOUT(operations(), (QStringList{charge, refund}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pushes.size(), 1, 30000);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        const QString text = pushes.first().at(1).toString();
        QVERIFY2(text.contains(QStringLiteral("25,50")) && text.contains(QStringLiteral("Оплата возвращена")),
                 qPrintable(text));
        bool named = false;
        for (const auto &line : logs.lines(Logger::Critical)) {
            named = named || (line.text.contains(QStringLiteral("Анна Петрова (id 12)")) &&
                              line.text.contains(QStringLiteral("order-late")) && line.text.contains(QStringLiteral("25.50")));
        }
        QVERIFY2(named, "the late charge is logged without its user, order or amount");
    }

    void aSecondPromptedOperationIsRefused()
    {
        add("sber");
        auto first = purchase();
        auto second = purchase();
        QVERIFY(second.isFinished());
        QCOMPARE(failureCode(second), int(TerminalBusy));
        QVERIFY(!first.isFinished());
        m_service->callBack("cancel");
        QVERIFY(TestSupport::waitFor(first));
    }

    void aPaymentFromAPoolThreadStartsTheDeviceOnItsThread()
    {
        ScriptedAcquiringDevice *device = add("sber");
        auto started = QtConcurrent::run([this] { return purchase(); });
        QTRY_COMPARE(device->waiting(), 1);
        QVERIFY(TestSupport::waitFor(started));
        device->answer({{"result", true}, {"transactionId", "TX-P"}, {"transactionSum", 15.0}});
        auto answer = started.result();
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(answer.result(), QJsonObject({{"systemUuid", "TX-P"}}));
    }

    void corporatePurchaseWaitsForTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sent");
        QTest::newRow("typed") << "CODE-1\r" << true;
        QTest::newRow("dialog rejected") << "0" << true;
        QTest::newRow("skip is a code") << "skip" << true;
        QTest::newRow("cancel") << "cancel" << false;
    }

    void corporatePurchaseWaitsForTheCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, sent);
        ScriptedAcquiringDevice *device = add("yalunch");
        QSignalSpy prompts(m_service.get(), &AcquiringService::pushCodeInput);
        QSignalSpy closed(m_service.get(), &AcquiringService::closeDialog);
        auto answer = purchase();
        QCOMPARE(prompts.size(), 1);
        QVERIFY(device->calls.filter("purchase").isEmpty());
        m_service->callBack(code);
        if (!sent) {
            QVERIFY(TestSupport::waitFor(answer));
            QCOMPARE(failureCode(answer), int(OperationCancelled));
            QVERIFY(TestSupport::settlePoolWork());
            QVERIFY(device->calls.filter("purchase").isEmpty());
            return;
        }
        QTRY_COMPARE(device->waiting(), 1);
        QCOMPARE(device->calls.last(), "purchase 1500");
        device->answer({{"result", true}, {"operationUuid", "ORDER-1"}});
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(answer.result(), QJsonObject({{"systemUuid", "ORDER-1"}}));
        QCOMPARE(closed.size(), 2);
    }

    void httpRefunds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("deviceCall");
        QTest::newRow("qr done") << "yapay" << true << 0 << "refund 900 PAID-1";
        QTest::newRow("qr refused") << "yapay" << false << int(PaymentFailed) << "refund 900 PAID-1";
        QTest::newRow("corporate done") << "yalunch" << true << 0 << "refund 900 PAID-1";
        QTest::newRow("corporate refused") << "yalunch" << false << int(TerminalNotConnected) << "refund 900 PAID-1";
    }

    void httpRefunds()
    {
        QFETCH(QString, type);
        QFETCH(bool, result);
        QFETCH(int, failure);
        QFETCH(QString, deviceCall);
        ScriptedAcquiringDevice *device = add(type);
        QSignalSpy messages(m_service.get(), &AcquiringService::pushMessage);
        auto answer = m_service->refund(3, 1, 900, "PAID-1", "return-1");
        QTRY_COMPARE(device->waiting(), 1);
        QCOMPARE(device->calls.last(), deviceCall);
        device->answer({{"result", result}});
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(failureCode(answer), failure);
        if (!failure)
            QCOMPARE(answer.result(), QJsonObject());
        QCOMPARE(messages.size(), 0);
    }

    void callBackWithoutARequestDoesNothing()
    {
        QSignalSpy closed(m_service.get(), &AcquiringService::closeDialog);
        m_service->callBack("cancel");
        QCOMPARE(closed.size(), 0);
    }

    // The terminal's answer about its last operation names a charge only when
    // it is an approved purchase of exactly the amount; QR and corporate
    // services are not asked.
    void lastPurchase_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("deviceAnswer");
        QTest::addColumn<int>("deviceFailure");
        QTest::addColumn<QString>("named");
        const QJsonObject approved{
            {"result", true}, {"operation", "purchase"}, {"transactionId", "TX-9"}, {"transactionSum", 15.0}};
        QJsonObject otherAmount = approved;
        otherAmount.insert("transactionSum", 15.5);
        QJsonObject refund = approved;
        refund.insert("operation", "refund");
        QJsonObject refused = approved;
        refused.insert("result", false);
        QTest::newRow("that charge") << "sber" << approved << 0 << "TX-9";
        QTest::newRow("smartsale, that charge") << "smartsale" << approved << 0 << "TX-9";
        QTest::newRow("another amount") << "sber" << otherAmount << 0 << "";
        QTest::newRow("a refund") << "sber" << refund << 0 << "";
        QTest::newRow("refused") << "sber" << refused << 0 << "";
        QTest::newRow("nothing to tell") << "sber" << QJsonObject() << int(SettingsNotFound) << "";
        QTest::newRow("QR service") << "yapay" << approved << 0 << "";
    }

    void lastPurchase()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, deviceAnswer);
        QFETCH(int, deviceFailure);
        QFETCH(QString, named);
        ScriptedAcquiringDevice *device = add(type);
        QVERIFY(device);
        QFuture<QString> answer = m_service->lastPurchase(3, 1, 1500);
        if (type == QLatin1String("yapay")) {
            QVERIFY(answer.isFinished());
            QVERIFY(!device->calls.contains("result"));
        } else {
            QVERIFY(device->calls.contains("result"));
            deviceFailure ? device->fail(AcquiringError(deviceFailure)) : device->answer(deviceAnswer);
        }
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(answer.result(), named);
    }

    // A terminal stopped while asked for its last operation names none: its dropped answer is no
    // charge, never an empty answer read.
    void aDroppedLastOperationNamesNone()
    {
        ScriptedAcquiringDevice *device = add(QStringLiteral("sber"));
        QVERIFY(device);
        QFuture<QString> purchase = m_service->lastPurchase(3, 1, 1500);
        QFuture<QList<IAcquiringService::LastOperation>> operations = m_service->lastOperations();
        QTRY_COMPARE(device->waiting(), 2);
        QVERIFY(device->drop());
        QVERIFY(device->drop());
        QVERIFY(TestSupport::waitFor(purchase));
        QCOMPARE(purchase.resultCount(), 1);
        QCOMPARE(purchase.result(), QString());
        QVERIFY(TestSupport::waitFor(operations));
        QCOMPARE(operations.resultCount(), 1);
        QVERIFY(operations.result().isEmpty());
    }

    // A card terminal's last approved operation as the witness of a restored terminal reads it: its
    // id, kind and sum, and its time as the slip prints it.
    void lastOperationTime_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<qlonglong>("time");
        const qlonglong at = QDateTime(QDate(2027, 1, 1), QTime(19, 12, 5), Qt::LocalTime).toSecsSinceEpoch();
        QTest::newRow("four-digit year") << "ОПЛАТА\n01.01.2027 19:12:05\nСУММА: 15.00 руб.\nОДОБРЕНО" << at;
        QTest::newRow("two-digit year, no seconds") << "ВОЗВРАТ 01.01.27 19:12\nОДОБРЕНО" << at - 5;
        QTest::newRow("no time on the slip") << "ОДОБРЕНО" << 0LL;
        QTest::newRow("no such day") << "31.02.2027 19:12" << 0LL;
    }
    void lastOperationTime()
    {
        QFETCH(QString, slip);
        QFETCH(qlonglong, time);
        ScriptedAcquiringDevice *device = add(QStringLiteral("sber"));
        QVERIFY(device);
        QFuture<QList<IAcquiringService::LastOperation>> answer = m_service->lastOperations();
        QTRY_VERIFY(device->calls.contains("result"));
        device->answer({{"result", true}, {"operation", "refund"}, {"transactionId", "TX-9"}, {"transactionSum", 15.0},
                        {"print_lines", slip}});
        QVERIFY(TestSupport::waitFor(answer));
        QCOMPARE(answer.result().size(), 1);
        const IAcquiringService::LastOperation operation = answer.result().constFirst();
        QCOMPARE(operation.transactionId, QStringLiteral("TX-9"));
        QCOMPARE(operation.operation, QStringLiteral("refund"));
        QCOMPARE(operation.amount, 1500);
        QCOMPARE(operation.time, time);
    }

    void reconciliation_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QJsonObject>("deviceAnswer");
        QTest::addColumn<int>("deviceFailure");
        QTest::addColumn<QString>("callbacks");
        QTest::addColumn<int>("prints");
        QTest::newRow("done, empty slip") << 1 << "compare" << QJsonObject{{"result", true}} << 0
                                          << R"([[false,"Сверка выполнена успешно"]])" << 0;
        QTest::newRow("done, slip") << 1 << "compare" << QJsonObject{{"result", true}, {"print_lines", "ИТОГИ"}} << 0
                                    << R"([[false,"Сверка выполнена успешно"]])" << 1;
        QTest::newRow("refused") << 1 << "compare" << QJsonObject{{"result", false}, {"print_lines", "ИТОГИ"}} << 0
                                 << R"([["Ошибка","Не удалось провести сверку итогов"]])" << 0;
        QTest::newRow("failed") << 1 << "compare" << QJsonObject() << int(TerminalNotConnected)
                                << R"([["Терминал не подключен","Проверьте подключение"]])" << 0;
        QTest::newRow("capital letter") << 1 << "Compare" << QJsonObject() << 0 << "[]" << 0;
        QTest::newRow("no reconciliation") << 0 << "compare" << QJsonObject() << 0 << "[]" << 0;
    }

    void reconciliation()
    {
        QFETCH(int, actions);
        QFETCH(QString, word);
        QFETCH(QJsonObject, deviceAnswer);
        QFETCH(int, deviceFailure);
        QFETCH(QString, callbacks);
        QFETCH(int, prints);
        ScriptedAcquiringDevice *device = add("sber", actions);
        QSignalSpy printed(m_service.get(), &AcquiringService::print);
        QJSEngine engine;
        engine.globalObject().setProperty("answers", engine.newArray());
        const QJSValue cb = engine.evaluate("(function() { answers.push(Array.prototype.slice.call(arguments)); })");
        m_service->runActions(device->uuid, word, cb);
        if (device->waiting())
            deviceFailure ? device->fail(AcquiringError(deviceFailure)) : device->answer(deviceAnswer);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(engine.evaluate("JSON.stringify(answers)").toString(), callbacks);
        QCOMPARE(printed.size(), prints);

        m_service->runActions("no-such", "compare", cb);
        QVERIFY(engine.evaluate("JSON.stringify(answers[answers.length - 1])").toString().contains("Эквайринг не найден"));
    }

    // The reconciliation works the terminal: the devices right, as its settings do.
    void reconciliationNeedsDevicesRight()
    {
        ScriptedAcquiringDevice *device = add("sber", 1);
        User user = m_env->user.value();
        user.access = QString(20, QLatin1Char('a'));
        user.access[12] = QLatin1Char('d');
        ++user.updated_at;
        m_env->user.set(user);
        QJSEngine engine;
        engine.globalObject().setProperty("answers", engine.newArray());
        const QJSValue cb = engine.evaluate("(function() { answers.push(Array.prototype.slice.call(arguments)); })");
        m_service->runActions(device->uuid, "compare", cb);
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(!device->waiting());
        QCOMPARE(engine.evaluate("JSON.stringify(answers)").toString(),
                 QStringLiteral(R"([["Недостаточно прав","Действие недоступно этому пользователю"]])"));
    }

    void addEditSaveThroughTheForm()
    {
        QVERIFY(m_db->exec("INSERT INTO legal_entity (id, uuid, name, inn) VALUES (1, 'le-1', 'ООО', '7701234567')"));
        QVERIFY(m_db->exec("INSERT INTO payment_type (id, type, name, icon, is_active, created_at) VALUES "
                           "(3, 'cashless', 'Карта', 'card', 1, 1), (4, 'cashless', 'СБП', 'qr', 1, 2)"));
        auto legal = m_env->legalEntityModel.update();
        auto payment = m_env->paymentTypeModel.update();
        QVERIFY(TestSupport::waitFor(legal));
        QVERIFY(TestSupport::waitFor(payment));
        QJSEngine engine;
        engine.globalObject().setProperty("answers", engine.newArray());
        const QJSValue cb = engine.evaluate("(function() { answers.push(Array.prototype.slice.call(arguments)); })");
        const auto answers = [&] { return engine.evaluate("JSON.stringify(answers)").toString(); };
        AcquiringSettings *form = m_service->settings();

        m_service->add();
        form->setValueByName("name", "Терминал");
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QTRY_COMPARE(answers(), "[[]]");
        QCOMPARE(m_service->count(), 1);
        IAcquiringDevice *first = m_service->at(0);
        QCOMPARE(first->name, "Терминал");
        QCOMPARE(first->payment_type_id, 3);
        QCOMPARE(first->data.value("ip").toString(), "192.168.1.10");
        const QString firstUuid = first->uuid;
        QCOMPARE(m_db->rows("SELECT name || ' ' || payment_type_id FROM acquiring"), QStringList{"Терминал 3"});
        QVERIFY(m_db->rows("SELECT entity_uuid FROM sync").contains(firstUuid));

        // The next device gets the payment type still free; then none is left.
        m_service->add();
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QTRY_COMPARE(answers(), "[[],[]]");
        QCOMPARE(m_service->getAcquringPaymentTypes(), QList<int>({3, 4}));
        m_service->add();
        form->setValueByName("name", "Третий");
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(form->settings().byName("legal_entity_id")->errorText(), "Отсутствует тип оплаты");
        QCOMPARE(m_service->count(), 2);

        m_service->edit("no-such", cb);
        QCOMPARE(answers(), R"([[],[],["Устройство не найдено"]])");
        m_service->edit(firstUuid, cb);
        QCOMPARE(answers(), R"([[],[],["Устройство не найдено"],[]])");
        QCOMPARE(form->settings().byName("name")->value().toString(), "Терминал");
        form->setValueByName("name", "Эквайринг");
        m_service->save(cb);
        QCOMPARE(form->settings().byName("name")->errorText(), "Имя уже занято");
        form->setValueByName("name", "Касса");
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QTRY_COMPARE(answers(), R"([[],[],["Устройство не найдено"],[],[]])");
        QCOMPARE(m_service->count(), 2);
        QCOMPARE(m_service->factory()->byUuid(firstUuid)->name, "Касса");
        QCOMPARE(m_service->factory()->byUuid(firstUuid)->payment_type_id, 3);
        QVERIFY(m_db->rows("SELECT uuid || ' ' || name FROM acquiring").contains(firstUuid + " Касса"));
    }
};

QTEST_MAIN(TestAcquiringService)
#include "tst_acquiringservice.moc"
