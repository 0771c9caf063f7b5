#include "services/codecheck/CodeCheckService.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/SellTask.h"
#include "services/kkt/mock/MockKktAtolCommon.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/KktServiceFixtures.h"
#include "support/SellFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Check = MockKktAtolCommon::CheckResult;
using TestSupport::KktServiceFixture;

namespace {

constexpr int kLegalEntity = 7;

QJsonDocument doc(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json));
}

// A register whose queue the test drives: taskExecute is reachable.
class Register : public Mock::KktDevice
{
public:
    Register()
        : Mock::KktDevice(QJsonObject{{"is_mock", true}, {"type", "atol"}})
    {
        uuid = QStringLiteral("kkt-mock");
        name = QStringLiteral("Демо");
        legal_entity_id = kLegalEntity;
    }
    using Mock::KktDevice::kktConnect;
    using Mock::KktDevice::kktDisconnect;
    using Mock::KktDevice::statusCommand;
    using Mock::KktDevice::statusInfoCommands;
    using Mock::KktDevice::taskExecute;
};

QSharedPointer<Kkt::SellTask> saleOf(const QList<QList<double>> &lines, const QList<Kkt::PaymentItem> &payments)
{
    QSharedPointer<Kkt::SellTask> task(new Kkt::SellTask);
    task->receipt.type = QStringLiteral("full");
    task->receipt.taxation = QStringLiteral("osn");
    for (const QList<double> &values : lines) {
        auto *line = new Kkt::ReceiptItem;
        line->name = QStringLiteral("Борщ");
        line->price = int(values.at(0));
        line->quantity = values.at(1);
        line->total = int(values.at(2));
        task->items.append(line);
    }
    task->payments = payments;
    return task;
}

} // namespace

// The simulated register: how it judges a receipt task, what it answers, and
// a receipt fiscalised on it end to end.
class TestMockKktDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test's registers start with an empty fiscal memory.
    void init() { QDir(QFileInfo(Mock::KktDevice::journalPath(QStringLiteral("kkt-mock"))).absolutePath()).removeRecursively(); }

    // The first rule broken decides the message; payments come first.
    void checkOrder_data()
    {
        QTest::addColumn<QJsonDocument>("task");
        QTest::addColumn<QString>("message");

        const char *ok = R"({"type":"sell","taxationType":"osn","operator":{},"items":[],"payments":[{"type":"0","sum":1}]})";
        QTest::newRow("valid") << doc(ok) << "";
        QTest::newRow("not an object") << doc("[1,2]") << "Полученный документ ошибочный";
        QTest::newRow("no payments and no operator") << doc(R"({"type":"sell","taxationType":"osn","items":[]})")
                                                     << "Отсутсвует поле оплаты";
        QTest::newRow("empty payments") << doc(R"({"payments":[]})") << "Не выбраны типы оплат";
        QTest::newRow("payments not an array") << doc(R"({"payments":{"type":"0"}})") << "Не выбраны типы оплат";
        QTest::newRow("payment not an object") << doc(R"({"payments":[{"type":"0"},5]})") << "Ошибка в типе оплаты";
        QTest::newRow("payment without type") << doc(R"({"payments":[{"sum":1}]})") << "Неизвестный тип оплаты";
        QTest::newRow("payment type a number") << doc(R"({"payments":[{"type":0,"sum":1}]})") << "Неизвестный тип оплаты";
        QTest::newRow("payment type 2") << doc(R"({"payments":[{"type":"2","sum":1}]})") << "Неизвестный тип оплаты";
        QTest::newRow("no operator") << doc(R"({"payments":[{"type":"1"}],"items":[],"type":"sell"})")
                                     << "Обязательное поле operator отсутствует";
        QTest::newRow("no taxation type") << doc(R"({"payments":[{"type":"1"}],"operator":{},"items":[],"type":"sell"})")
                                          << "Обязательное поле taxationType отсутствует";
        QTest::newRow("operator not an object")
            << doc(R"({"payments":[{"type":"1"}],"operator":"x","items":[],"type":"sell","taxationType":""})")
            << "В operator требуется объект";
        QTest::newRow("items not an array")
            << doc(R"({"payments":[{"type":"1"}],"operator":{},"items":{},"type":"sell","taxationType":""})")
            << "В items требуется массив";
    }
    void checkOrder()
    {
        QFETCH(QJsonDocument, task);
        QFETCH(QString, message);
        const Check result = MockKktAtolCommon::checkAtolJson(task);
        QCOMPARE(result.ok, message.isEmpty());
        QCOMPARE(result.message, message);
    }

    // Sums in whole kopecks; change only out of the cash handed over.
    void sums_data()
    {
        QTest::addColumn<QJsonDocument>("task");
        QTest::addColumn<QString>("message");

        QTest::newRow("450 paid with 500 cash") << doc(R"({"total":450,"items":[{"price":450,"quantity":1,"amount":450}],
            "payments":[{"type":"0","sum":500}]})") << "";
        QTest::newRow("450 paid with 500 by card") << doc(R"({"total":450,"items":[{"price":450,"quantity":1,"amount":450}],
            "payments":[{"type":"1","sum":500}]})") << "Сумма для оплаты превышает чек, сдача невозможна";
        QTest::newRow("change equal to the cash") << doc(R"({"total":100,"items":[{"price":100,"quantity":1,"amount":100}],
            "payments":[{"type":"0","sum":100},{"type":"1","sum":100}]})") << "Сумма для оплаты превышает чек, сдача невозможна";
        QTest::newRow("paid less than the total") << doc(R"({"total":100,"items":[{"price":100,"quantity":1,"amount":100}],
            "payments":[{"type":"1","sum":40}]})") << "";
        QTest::newRow("3 x 33.30 is 99.90") << doc(R"({"total":99.9,"items":[{"price":33.3,"quantity":3,"amount":99.9}],
            "payments":[{"type":"1","sum":99.9}]})") << "";
        QTest::newRow("3 x 0.1 is 0.3") << doc(R"({"total":0.3,"items":[{"price":0.1,"quantity":3,"amount":0.3}],
            "payments":[{"type":"0","sum":0.3}]})") << "";
        QTest::newRow("0.35 kg at 352.71 is 123.45") << doc(R"({"total":123.45,"items":[{"price":352.71,"quantity":0.35,"amount":123.45}],
            "payments":[{"type":"0","sum":123.45}]})") << "";
        QTest::newRow("line off by a kopeck") << doc(R"({"total":100.01,"items":[{"price":100,"quantity":1,"amount":100.01}],
            "payments":[{"type":"0","sum":100.01}]})") << "Сумма позиции неверная";
        QTest::newRow("lines and total differ") << doc(R"({"total":10,"items":[{"price":5,"quantity":1,"amount":5}],
            "payments":[{"type":"0","sum":10}]})") << "Сумма товаров и сумма чека разная";
        QTest::newRow("text lines neither count nor fail") << doc(R"({"total":5,"items":[{"type":"additionalAttribute","value":"1"},
            {"price":5,"quantity":1,"amount":5},{"amount":7}],"payments":[{"type":"0","sum":5}]})") << "";
        QTest::newRow("an item that is no object") << doc(R"({"total":5,"items":[3],"payments":[]})") << "Ошибка в позициях";
        QTest::newRow("a payment without sum") << doc(R"({"total":0,"items":[],"payments":[{"type":"0"}]})")
                                               << "Отсутсвует тип оплаты или сумма";
        QTest::newRow("nothing at all") << doc("{}") << "";
    }
    void sums()
    {
        QFETCH(QJsonDocument, task);
        QFETCH(QString, message);
        const Check result = MockKktAtolCommon::checkAtolSum(task);
        QCOMPARE(result.message, message);
        QCOMPARE(result.ok, message.isEmpty());
    }

    // The made-up answers: shape, ranges, and times in the machine's own offset.
    void answers()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QJsonObject answer = MockKktAtolCommon::answer(doc(R"({"total":150.5})"));
        QCOMPARE(answer.value("warnings").toObject(), QJsonObject());
        const QJsonObject fiscal = answer.value("fiscalParams").toObject();
        QCOMPARE(fiscal.value("total").toDouble(), 150.5);
        QCOMPARE(fiscal.value("fiscalReceiptNumber").toInt(), 1);
        QCOMPARE(fiscal.value("fnNumber").toString(), QStringLiteral("9999999999992001"));
        QCOMPARE(fiscal.value("registrationNumber").toString(), QStringLiteral("0000000001046555"));
        QVERIFY(!fiscal.value("fnsUrl").toString().isEmpty());
        const int number = fiscal.value("fiscalDocumentNumber").toInt(-1);
        QVERIFY(number >= 1000 && number <= 9999);
        const int shift = fiscal.value("shiftNumber").toInt(-1);
        QVERIFY(shift >= 10 && shift <= 99);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{10}$")).match(fiscal.value("fiscalDocumentSign").toString()).hasMatch());

        const QString at = fiscal.value("fiscalDocumentDateTime").toString();
        QCOMPARE(at, MockKktAtolCommon::registerDateTime(QDateTime::fromString(at.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
        const QDateTime parsed = QDateTime::fromString(at, Qt::ISODate);
        QVERIFY2(parsed >= before && parsed <= QDateTime::currentDateTime().addSecs(1), qPrintable(at));
        QCOMPARE(MockKktAtolCommon::answer(doc(R"({"total":"150"})")).value("fiscalParams").toObject().value("total").toDouble(), 0.0);

        const QJsonObject status = MockKktAtolCommon::custom();
        const QJsonObject noError{{"code", 0}, {"description", "Ошибок нет"}};
        const QJsonObject errors = status.value("errors").toObject();
        QCOMPARE(errors.value("fn").toObject(), noError);
        QCOMPARE(errors.value("network").toObject(), noError);
        QCOMPARE(errors.value("ofd").toObject(), noError);
        QCOMPARE(errors.value("documentNumber"), QJsonValue(0));
        QCOMPARE(errors.value("fnCommandCode"), QJsonValue(0));
        const QDateTime connected = QDateTime::fromString(errors.value("lastSuccessConnectionDateTime").toString(), Qt::ISODate);
        QVERIFY(connected >= before && connected <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(status.value("status").toObject(),
                 (QJsonObject{{"lastSuccessKeysUpdate", "1970-01-01T00:00:00+03:00"}, {"notSentCount", 0},
                              {"notSentFirstDocDateTime", "1970-01-01T00:00:00+03:00"}, {"notSentFirstDocNumber", 0}}));
        // Nothing unsent, so nothing waits in the container.
        QCOMPARE(status.value("warnings").toObject(), (QJsonObject{{"dataForSendIsEmpty", true}}));
    }

    void registerDateTime_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("Moscow") << 3 * 3600 << "2024-03-05T09:07:03+03:00";
        QTest::newRow("Vladivostok") << 10 * 3600 << "2024-03-05T09:07:03+10:00";
        QTest::newRow("UTC") << 0 << "2024-03-05T09:07:03+00:00";
        QTest::newRow("west, half hours") << -(3 * 3600 + 1800) << "2024-03-05T09:07:03-03:30";
    }
    void registerDateTime()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, text);
        const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::OffsetFromUTC, offsetSeconds);
        QCOMPARE(MockKktAtolCommon::registerDateTime(at), text);
    }

    // A sale is judged and answered; failures answer an empty object, -1 and
    // the message, the sum check's when both fail.
    void saleTasks_data()
    {
        QTest::addColumn<QList<QList<double>>>("lines"); // price, quantity, total in kopecks
        QTest::addColumn<QList<int>>("cashAndCard");
        QTest::addColumn<QString>("error");
        QTest::newRow("paid") << QList<QList<double>>{{3330, 3, 9990}} << QList<int>{10000, 0} << "";
        QTest::newRow("no payments: structure only")
            << QList<QList<double>>{{3330, 3, 9990}} << QList<int>{} << "Не выбраны типы оплат";
        QTest::newRow("no payments and a wrong line: the sums")
            << QList<QList<double>>{{333, 3, 1000}} << QList<int>{} << "Сумма позиции неверная";
        QTest::newRow("card over the total") << QList<QList<double>>{{1000, 1, 1000}} << QList<int>{0, 1500}
                                             << "Сумма для оплаты превышает чек, сдача невозможна";
    }
    void saleTasks()
    {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QList<int>, cashAndCard);
        QFETCH(QString, error);
        QList<Kkt::PaymentItem> payments;
        if (!cashAndCard.isEmpty()) {
            payments << Kkt::PaymentItem{Kkt::PaymentItem::Cash, cashAndCard.at(0)};
            if (cashAndCard.at(1) > 0)
                payments << Kkt::PaymentItem{Kkt::PaymentItem::Electronic, cashAndCard.at(1)};
        }
        const QSharedPointer<Kkt::ITask> task = saleOf(lines, payments);

        Register device;
        QSignalSpy started(&device, &Kkt::IDevice::taskStartExecute);
        QSignalSpy ended(&device, &Kkt::IDevice::taskEndExecute);
        QSignalSpy executed(&device, &Kkt::IDevice::_taskExecuted);
        device.taskExecute(task);
        QVERIFY(!device.kktBusy());
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(1).toString(), QStringLiteral("Sell"));
        // The journal gets the ATOL receipt task itself.
        QCOMPARE(started.at(0).at(2).value<QJsonDocument>().object().value("type").toString(), QStringLiteral("sell"));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0), started.at(0).at(0));
        QCOMPARE(executed.size(), 1);
        const QJsonObject answer = executed.at(0).at(1).value<QJsonDocument>().object();
        QCOMPARE(executed.at(0).at(2).toInt(), error.isEmpty() ? 0 : -1);
        QCOMPARE(executed.at(0).at(3).toString(), error);
        QCOMPARE(ended.at(0).at(3).toString(), error);
        if (error.isEmpty())
            QCOMPARE(answer.value("fiscalParams").toObject().value("total").toDouble(), 99.9);
        else
            QCOMPARE(answer, QJsonObject());
    }

    // Every other task gets the OFD status with code 0; only journaled ones reach the journal.
    void otherTasks()
    {
        Register device;
        QVERIFY(!device.isShared());
        QSignalSpy started(&device, &Kkt::IDevice::taskStartExecute);
        QSignalSpy executed(&device, &Kkt::IDevice::_taskExecuted);
        const QList<QSharedPointer<Kkt::ITask>> tasks{
            QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QString())),
            QSharedPointer<Kkt::ITask>(new Kkt::CheckKmTask(QByteArray("0104600439931256"), Kkt::ITask::PieceSold)),
            device.statusCommand()};
        for (const auto &task : tasks)
            device.taskExecute(task);
        QCOMPARE(executed.size(), 3);
        for (const QList<QVariant> &call : executed) {
            QCOMPARE(call.at(2).toInt(), 0);
            QVERIFY(call.at(1).value<QJsonDocument>().object().value("errors").toObject().contains("ofd"));
        }
        QCOMPARE(started.size(), 2);
        QCOMPARE(started.at(0).at(2).value<QJsonDocument>().object(), (QJsonObject{{"type", "OpenShift"}}));
        QCOMPARE(started.at(1).at(1).toString(), QStringLiteral("CheckKm"));

        QStringList types;
        for (const auto &task : device.statusInfoCommands())
            types << static_cast<const Kkt::CustomTask *>(task.data())->body.toObject().value("type").toString();
        QCOMPARE(types, (QStringList{"getDeviceInfo", "getDeviceStatus", "getFnInfo", "ofdExchangeStatus", "getRegistrationInfo"}));
        QCOMPARE(device.statusCommand(), device.statusInfoCommands().at(1));
    }

    // The last-document request answers the fiscal storage's last receipt: a
    // number of 0 before any, then the last sale's own fiscal data.
    void lastDocument()
    {
        Register device;
        QSignalSpy executed(&device, &Kkt::IDevice::_taskExecuted);
        const QSharedPointer<Kkt::ITask> last(new Kkt::CustomTask(
            QStringLiteral("getLastFiscalParams"), QJsonObject{{"type", "getLastFiscalParams"}, {"forReceipt", true}}));
        device.taskExecute(last);
        QCOMPARE(executed.at(0).at(1).value<QJsonDocument>().object().value("fiscalParams").toObject().value("fiscalDocumentNumber").toInt(),
                 0);
        device.taskExecute(saleOf({{3330, 3, 9990}}, {Kkt::PaymentItem{Kkt::PaymentItem::Cash, 10000}}));
        device.taskExecute(last);
        QCOMPARE(executed.size(), 3);
        const QJsonObject sold = executed.at(1).at(1).value<QJsonDocument>().object().value("fiscalParams").toObject();
        QCOMPARE(executed.at(2).at(1).value<QJsonDocument>().object().value("fiscalParams").toObject(), sold);
        QVERIFY(sold.value("fiscalDocumentNumber").toInt() > 0);
    }

    // Its fiscal storage reads any kept document back by number, a shift's report with no sum; a
    // number it holds no document of is an error, as a register's.
    void documentByNumber()
    {
        Register device;
        QSignalSpy executed(&device, &Kkt::IDevice::_taskExecuted);
        const auto read = [&device, &executed](int number) {
            device.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(
                QStringLiteral("getFnDocument"), QJsonObject{{"type", "getFnDocument"}, {"fiscalDocumentNumber", number}})));
            return executed.constLast();
        };
        device.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QString())));
        device.taskExecute(saleOf({{3330, 3, 9990}}, {Kkt::PaymentItem{Kkt::PaymentItem::Cash, 10000}}));
        const QJsonObject sold = executed.constLast().at(1).value<QJsonDocument>().object().value("fiscalParams").toObject();
        const int number = sold.value("fiscalDocumentNumber").toInt();
        const QJsonObject document = read(number).at(1).value<QJsonDocument>().object().value("documentTLV").toObject();
        QCOMPARE(document.value("total").toDouble(), sold.value("total").toDouble());
        QCOMPARE(document.value("fiscalDocumentDateTime"), sold.value("fiscalDocumentDateTime"));
        QCOMPARE(document.value("fiscalDocumentType").toString(), QStringLiteral("receipt"));
        const QJsonObject report = read(number - 1).at(1).value<QJsonDocument>().object().value("documentTLV").toObject();
        QCOMPARE(report.value("fiscalDocumentType").toString(), QStringLiteral("openShift"));
        QCOMPARE(report.value("total").toDouble(), 0.0);
        QVERIFY(read(number + 1).at(2).toInt() != 0);
    }

    // The register's journal, as a register's memory: one shift number and
    // receipt numbers counting on within a shift, document numbers counting on
    // throughout, and the last document still answered after a restart.
    void journalSurvivesARestart()
    {
        const auto sale = [] { return saleOf({{3330, 3, 9990}}, {Kkt::PaymentItem{Kkt::PaymentItem::Cash, 10000}}); };
        const auto fiscalOf = [](const QSignalSpy &executed, qsizetype at) {
            return executed.at(at).at(1).value<QJsonDocument>().object().value("fiscalParams").toObject();
        };
        const QSharedPointer<Kkt::ITask> last(new Kkt::CustomTask(
            QStringLiteral("getLastFiscalParams"), QJsonObject{{"type", "getLastFiscalParams"}, {"forReceipt", true}}));
        QJsonObject second;
        {
            Register device;
            QSignalSpy executed(&device, &Kkt::IDevice::_taskExecuted);
            device.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QString())));
            device.taskExecute(sale());
            device.taskExecute(sale());
            const QJsonObject first = fiscalOf(executed, 1);
            second = fiscalOf(executed, 2);
            QCOMPARE(first.value("shiftNumber").toInt(), second.value("shiftNumber").toInt());
            QCOMPARE(first.value("fiscalReceiptNumber").toInt(), 1);
            QCOMPARE(second.value("fiscalReceiptNumber").toInt(), 2);
            QCOMPARE(second.value("fiscalDocumentNumber").toInt(), first.value("fiscalDocumentNumber").toInt() + 1);
        }
        QVERIFY(QFile::exists(Mock::KktDevice::journalPath(QStringLiteral("kkt-mock"))));

        Register restarted;
        QSignalSpy executed(&restarted, &Kkt::IDevice::_taskExecuted);
        restarted.taskExecute(last);
        QCOMPARE(fiscalOf(executed, 0), second);
        restarted.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(QStringLiteral("Иванова"), QString())));
        restarted.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QString())));
        restarted.taskExecute(sale());
        const QJsonObject next = fiscalOf(executed, 3);
        QCOMPARE(next.value("shiftNumber").toInt(), second.value("shiftNumber").toInt() + 1);
        QCOMPARE(next.value("fiscalReceiptNumber").toInt(), 1);
        QVERIFY(next.value("fiscalDocumentNumber").toInt() > second.value("fiscalDocumentNumber").toInt());
    }

    // Connected once asked, and a disconnect changes nothing; the made-up
    // status never overwrites the register's row.
    void connection()
    {
        Register device;
        device.serial_number = QStringLiteral("00106700000001");
        QVERIFY(device.constConnection());
        QFuture<bool> connected = device.kktConnect();
        QVERIFY(connected.isFinished() && connected.result());
        QVERIFY(device.kktConnected());
        QFuture<bool> disconnected = device.kktDisconnect();
        QVERIFY(disconnected.isFinished() && disconnected.result());
        QVERIFY(device.kktConnected());
        // The OFD check and the card read as a real, registered register's:
        // nothing unsent and an empty container, one registration made.
        QFuture<QJsonObject> diagnostics = device.ofdDiagnostics();
        QVERIFY(diagnostics.isFinished());
        const QJsonObject check = diagnostics.result();
        QCOMPARE(check.value("notSentCount"), QJsonValue(0));
        QCOMPARE(check.value("dataForSendIsEmpty"), QJsonValue(true));
        QCOMPARE(check.value("ofdCode"), QJsonValue(0));
        QCOMPARE(check.value("ofdDescription"), QJsonValue("Ошибок нет"));
        QCOMPARE(check.value("fnDescription"), QJsonValue("Ошибок нет"));
        QVERIFY(check.value("lastSuccessConnectionDateTime").isString());
        QCOMPARE(device.fnNumberOfRegistrations(), 1);
        QCOMPARE(device.fnRegistrationsRemaining(), 29);

        QFuture<bool> scan = device.scanKktSettings();
        QTRY_VERIFY(scan.isFinished());
        QVERIFY(scan.result());
        QCOMPARE(device.serial_number, QStringLiteral("00106700000001"));
    }

    // A register card reads the shift its shift tasks left, and the serial
    // number, as a register reports them; the shift survives a restart.
    void shiftStateAndSerialNumber()
    {
        Register device;
        QCOMPARE(device.shiftStateName(), QStringLiteral("closed"));
        QSignalSpy changed(&device, &Kkt::IDevice::changed);
        device.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QString())));
        QCOMPARE(device.shiftStateName(), QStringLiteral("opened"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QCOMPARE(device.data.value(Mock::KktDevice::shiftStateKey).toString(), QStringLiteral("opened"));

        Mock::KktDevice restarted(device.data);
        QCOMPARE(restarted.shiftStateName(), QStringLiteral("opened"));

        device.taskExecute(QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(QStringLiteral("Иванова"), QString())));
        QCOMPARE(device.shiftStateName(), QStringLiteral("closed"));

        QVERIFY(device.serial_number.isEmpty());
        QFuture<bool> scan = device.scanKktSettings();
        QTRY_VERIFY(scan.isFinished());
        QVERIFY(scan.result());
        QCOMPARE(device.serial_number, Mock::KktDevice::serialNumberOf(QStringLiteral("kkt-mock")));
        QCOMPARE(device.serial_number.size(), 16);
        QVERIFY(device.serial_number != Mock::KktDevice::serialNumberOf(QStringLiteral("kkt-other")));
    }

    // A receipt through the fiscal receipt service on the simulated register:
    // 3 × 33.30 is taken, the total stored in kopecks and the fiscal time is
    // now, whatever the machine's zone.
    void fiscalisedEndToEnd()
    {
        KktServiceFixture fixture;
        const QSqlDatabase db = fixture.db->db();
        QVERIFY(SellFixtures::addReferences(db));
        QVERIFY(SellFixtures::exec(db, QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('order', 'shift', 41)")));
        QVERIFY(SellFixtures::addLine(db, {.uuid = QStringLiteral("line"), .receipt = QStringLiteral("sale"), .menu = SellFixtures::Soup,
                                           .price = 3330, .quantity = 3, .total = 9990, .menuPrice = 3330}));
        QVERIFY(SellFixtures::addPayment(db, QStringLiteral("pay"), QStringLiteral("sale"), SellFixtures::Cash, 9990));
        auto *device = new Register;
        fixture.service->factory()->adopt(device);
        CodeCheckService codeCheck(fixture.env.get(), fixture.service.get());
        FiscalKktService fiscal(fixture.env.get(), fixture.service.get(), &codeCheck, nullptr);

        Receipt sale;
        sale.uuid = QStringLiteral("sale");
        sale.type = Receipt::TYPE_FULL;
        sale.order_uuid = QStringLiteral("order");
        sale.legal_entity_id = kLegalEntity;
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(KktServiceFixture::failureOf(fiscal.standardSell(sale, QJsonObject{{"change", 10}})), QString());

        QSqlQuery row(db);
        QVERIFY(row.exec(QStringLiteral("SELECT type, kkt_total, kkt_shift_number, kkt_doc_sign, created_at FROM receipt_fiscal "
                                        "WHERE receipt_uuid = 'sale'")));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("sell"));
        QCOMPARE(row.value(1).toInt(), 9990);
        // A new register's first shift.
        QCOMPARE(row.value(2).toInt(), 1);
        QCOMPARE(row.value(3).toString().size(), 10);
        const qint64 at = row.value(4).toLongLong();
        QVERIFY2(at >= before - 1 && at <= QDateTime::currentSecsSinceEpoch() + 1, qPrintable(QString::number(at - before)));
    }
};

int main(int argc, char *argv[])
{
    // A zone far from Moscow, so a fixed "+03:00" would move every fiscal time.
    qputenv("TZ", "Asia/Vladivostok");
    QCoreApplication app(argc, argv);
    TestMockKktDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mockkktdevice.moc"
