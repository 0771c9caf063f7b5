#include "KassatkaStandin.h"

#include "services/codecheck/CodeCheckService.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/SyncDataTimeTask.h"
#include "services/kkt/base/XReportTask.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "support/KktServiceFixtures.h"
#include "support/SellFixtures.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using Kkt::IDevice;
using Script = KassatkaStandin::Script;
using TestSupport::KktServiceFixture;

namespace {

template <typename T>
bool finish(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
}

QString answerText(const IDevice::PromiseAnswer &answer)
{
    return QStringLiteral("%1 %2").arg(answer.errorCode).arg(answer.error).trimmed();
}

} // namespace

// The Kassatka register device over the simulated register.
class TestKassatkaDevice : public QObject
{
    Q_OBJECT

    std::unique_ptr<KassatkaStandin> m_register;
    Kassatka::KktDevice *m_device = nullptr;

    Kassatka::KktDevice *makeDevice(const QJsonObject &extra = {})
    {
        QJsonObject settings{{"address", m_register->baseUrl()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            settings.insert(it.key(), it.value());
        auto *device = new Kassatka::KktDevice(settings);
        device->uuid = QStringLiteral("kassatka-1");
        device->name = QStringLiteral("Бар");
        return device;
    }

    IDevice::PromiseAnswer runTask(const QSharedPointer<Kkt::ITask> &task)
    {
        const QFuture<IDevice::PromiseAnswer> future = m_device->addTask(task);
        if (!finish(future))
            return {QString(), {}, -100, QStringLiteral("unfinished")};
        return future.result();
    }

    bool scan()
    {
        const QFuture<bool> scanned = m_device->scanKktSettings();
        return finish(scanned) && scanned.result();
    }

private Q_SLOTS:
    void init()
    {
        m_register = std::make_unique<KassatkaStandin>();
        QVERIFY(m_register->listen());
        m_device = makeDevice();
    }
    void cleanup()
    {
        delete m_device;
        m_device = nullptr;
        m_register.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void noAddress()
    {
        auto device = std::make_unique<Kassatka::KktDevice>(QJsonObject{{"address", "  "}});
        QSignalSpy errors(device.get(), &IDevice::error);
        const QFuture<IDevice::PromiseAnswer> answer = device->addTask(QSharedPointer<Kkt::ITask>(new Kkt::XReportTask(QString(), QString())));
        QVERIFY(finish(answer));
        QCOMPARE(answer.result().errorCode, -3);
        QVERIFY(errors.size() >= 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("ККТ не готов, возможно не заданы настройки"));
        QCOMPARE(m_register->requests().size(), 0);
    }

    // Tasks run as single commands; the journal gets no password; unsupported and
    // list tasks end at once without a request.
    void tasks()
    {
        QSignalSpy starts(m_device, &IDevice::taskStartExecute);
        QSignalSpy ends(m_device, &IDevice::taskEndExecute);
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QString(), QString())))), QStringLiteral("0"));
        QVERIFY(m_device->kktConnected());
        QVERIFY(m_register->shiftOpen);
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().at(1).toString(), QStringLiteral("OpenShift"));
        QVERIFY(!starts.first().at(2).toJsonDocument().object().contains("Password"));
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().at(0), starts.first().at(0));
        QCOMPARE(m_register->requests(QStringLiteral("OpenTurn")).first().body.value("Password"), QJsonValue(1));

        // The register's own refusal comes back with its text.
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QString(), QString())))), QStringLiteral("60 Смена открыта"));

        // The shift task's status reading has run.
        QTRY_VERIFY(m_device->taskQueueCount() == 0 && !m_device->kktBusy());
        const int before = int(m_register->requests().size());
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::CashInTask(QString(), QString(), 500)))),
                 QStringLiteral("-9 Операция не поддерживается"));
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::AcceptKmListTask({"01"}, Kkt::ITask::PieceSold)))),
                 QStringLiteral("0"));
        QCOMPARE(int(m_register->requests().size()), before);

        // The clock batch is journalled without any of its passwords.
        starts.clear();
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::SyncDataTimeTask))), QStringLiteral("0"));
        QVERIFY(!starts.first().at(2).toJsonDocument().toJson().contains("Password"));
        QCOMPARE(m_register->requests(QStringLiteral("Batch")).first().body.value("Requests").toArray().size(), 3);
    }

    // The shift as the register reports it now; an answer without the
    // register's mode tells nothing.
    void shiftState()
    {
        const auto stateOf = [this] {
            QFuture<QString> state = m_device->readShiftState();
            return finish(state) ? state.result() : QStringLiteral("unfinished");
        };
        QCOMPARE(stateOf(), QStringLiteral("closed"));
        m_register->shiftOpen = true;
        QCOMPARE(stateOf(), QStringLiteral("opened"));
        m_register->script(QStringLiteral("LongDeviceStatus"), {Script::Raw, 0, QStringLiteral("<html>"), {}});
        QCOMPARE(stateOf(), QString());
        m_register->script(QStringLiteral("LongDeviceStatus"), {Script::RegisterError, 57, QStringLiteral("Внутренняя ошибка устройства"), {}});
        QCOMPARE(stateOf(), QString());
    }

    // One command at a time: a task queued meanwhile waits for the answer.
    void oneAtATime()
    {
        m_register->script(QStringLiteral("OpenTurn"), {Script::Delay, 600, {}, {}});
        // What the register had been sent when the first answer came, before the next is dispatched.
        int reportsAtFirstEnd = -1;
        QObject watching;
        connect(m_device, &IDevice::taskEndExecute, &watching, [&] {
            if (reportsAtFirstEnd < 0)
                reportsAtFirstEnd = int(m_register->requests(QStringLiteral("StateReport")).size());
        });
        const QFuture<IDevice::PromiseAnswer> first = m_device->addTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QString(), QString())));
        QTRY_COMPARE(m_register->requests(QStringLiteral("OpenTurn")).size(), 1);
        const QFuture<IDevice::PromiseAnswer> second = m_device->addTask(QSharedPointer<Kkt::ITask>(new Kkt::XReportTask(QString(), QString())));
        QVERIFY(finish(first) && finish(second));
        QCOMPARE(reportsAtFirstEnd, 0);
        QCOMPARE(m_register->requests(QStringLiteral("StateReport")).size(), 1);
        QCOMPARE(first.result().errorCode, 0);
        QCOMPARE(second.result().errorCode, 0);
    }

    // A silent register ends its task with the time-out and the queue goes on.
    void silentRegister()
    {
        m_device->setRequestTimeoutMs(400);
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QString(), QString())))), QStringLiteral("0"));
        m_register->script(QStringLiteral("StateReport"), {Script::Silence, 0, {}, {}});
        QSignalSpy ends(m_device, &IDevice::taskEndExecute);
        const IDevice::PromiseAnswer silent = runTask(QSharedPointer<Kkt::ITask>(new Kkt::XReportTask(QString(), QString())));
        QCOMPARE(silent.errorCode, int(QNetworkReply::TimeoutError));
        QCOMPARE(silent.error, QStringLiteral("Время ожидания подключения к серверу истекло"));
        QCOMPARE(ends.size(), 1);
        QVERIFY(!m_device->kktBusy());
        m_register->clearScripts();
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::XReportTask(QString(), QString())))), QStringLiteral("0"));
    }

    // A register card shows the shift its shift task left at once, not at the next status poll.
    void aShiftTaskIsFollowedByTheRegistersShift()
    {
        QVERIFY(scan());
        QCOMPARE(m_device->shiftStateName(), QStringLiteral("closed"));
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QString(), QString())))), QStringLiteral("0"));
        QTRY_COMPARE(m_device->shiftStateName(), QStringLiteral("opened"));
        QCOMPARE(answerText(runTask(QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(QString(), QString())))), QStringLiteral("0"));
        QTRY_COMPARE(m_device->shiftStateName(), QStringLiteral("closed"));
        QCOMPARE(m_device->serial_number, m_register->serialNumber);
    }

    // A settings reading fills the register's state from the three status commands.
    void settingsReading()
    {
        m_register->shiftOpen = true;
        m_register->taxationMask = 63;
        QSignalSpy serial(m_device, &IDevice::serialNumberActuallyChanged);
        QSignalSpy clock(m_device, &IDevice::dateTimeIsError);
        QVERIFY(scan());
        QCOMPARE(m_device->shiftStateName(), QStringLiteral("opened"));
        QCOMPARE(m_device->configuration_version, QStringLiteral("3.5.12"));
        QCOMPARE(m_device->ffd_version, QStringLiteral("1.2"));
        QCOMPARE(m_device->receiptLineLength(), 80);
        QCOMPARE(m_device->fn_number, m_register->fnNumber);
        QCOMPARE(m_device->serial_number, m_register->serialNumber);
        QCOMPARE(m_device->registration_number, m_register->registrationNumber);
        QCOMPARE(m_device->ofd_name, m_register->ofdName);
        QCOMPARE(m_device->organization_inn, m_register->organizationInn);
        QCOMPARE(m_device->organization_name, m_register->organizationName);
        QCOMPARE(m_device->organization_address, m_register->organizationAddress);
        QCOMPARE(m_device->taxation_types, (QJsonArray{"osn", "usnIncome", "usnIncomeOutcome", "esnAgriculture", "patent"}));
        QCOMPARE(m_device->network_error, QString());
        QCOMPARE(serial.size(), 0);
        QCOMPARE(clock.size(), 0);
        // Status commands are never journalled and carry the administrator password.
        QCOMPARE(m_register->requests(QStringLiteral("GetTableData")).last().body.value("Password"), QJsonValue(30));

        m_register->serialNumber = QStringLiteral("0491000000099999");
        m_register->clockOffset = 400;
        m_register->taxationMask = 8;
        QVERIFY(scan());
        QCOMPARE(serial.size(), 1);
        QCOMPARE(serial.first().at(1).toString(), QStringLiteral("0491000000099999"));
        QCOMPARE(clock.size(), 1);
        QCOMPARE(m_device->taxation_types, QJsonArray{});

        // The same serial again raises nothing.
        QVERIFY(scan());
        QCOMPARE(serial.size(), 1);
    }

    // Status answers as recorded from registers: modes, FN warnings, exchange errors.
    void statusAnswers()
    {
        const auto longStatus = [](int mode, int fnStatus) {
            return QJsonObject{{"Response", QJsonObject{{"Error", 0},
                                                        {"Status", QJsonObject{{"Mode", mode},
                                                                               {"FNStatus", fnStatus},
                                                                               {"CurrentDate", QJsonObject{{"Year", 24}, {"Month", 3}, {"Day", 5}}},
                                                                               {"CurrentTime", QJsonObject{{"Hour", 7}, {"Minute", 8}, {"Second", 9}}},
                                                                               {"Version", QJsonArray{"1.", 2, "0"}}}}}},
                               {"FNSerialNumber", QJsonArray{55, 51, 56}}};
        };
        const auto exchange = [](int nested, bool withStatus) {
            QJsonObject response{{"Error", 0}, {"Response", QJsonObject{{"Error", nested}}}};
            if (withStatus)
                response.insert("Status", QJsonObject{{"DocumentNumber", 12}, {"SendQueueLen", 4}});
            return QJsonObject{{"Response", response}};
        };
        m_register->script(QStringLiteral("GetTableData"), {Script::Body, 0, {}, QJsonObject{{"Response", QJsonObject{{"Error", 0}}}}});
        m_register->script(QStringLiteral("LongDeviceStatus"), {Script::Body, 0, {}, longStatus(3, 4)});
        m_register->script(QStringLiteral("GetFDOExchangeStatus"), {Script::Body, 0, {}, exchange(17, true)});
        QSignalSpy clock(m_device, &IDevice::dateTimeIsError);
        QVERIFY(scan());
        QCOMPARE(m_device->shiftStateName(), QStringLiteral("expired"));
        QCOMPARE(m_device->fn_number, QStringLiteral("738"));
        QCOMPARE(m_device->configuration_version, QStringLiteral("1.0"));
        QCOMPARE(m_device->fnLivePhase(), QStringLiteral("Переполнение памяти ФН (Архив ФН заполнен на 90 %)"));
        QVERIFY(m_device->fnMemoryOverflow() && !m_device->fnNeedReplacement() && !m_device->fnCriticalError());
        QCOMPARE(m_device->deviceDateTime(), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime));
        QCOMPARE(m_device->fn_validity_date, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(clock.size(), 1);
        QCOMPARE(m_device->not_sent_count, 4);
        QCOMPARE(m_device->not_sent_first_doc_number, 12);
        QCOMPARE(m_device->ofd_error, QStringLiteral("Нет транспортного соединения с ОФД"));
        QCOMPARE(m_device->fn_error, QString());

        // FN errors replace only the FN text; codes of neither class and 0 change nothing.
        for (const int code : {196, 8, 0}) {
            m_register->script(QStringLiteral("GetFDOExchangeStatus"), {Script::Body, 0, {}, exchange(code, false)});
            QVERIFY(scan());
            QCOMPARE(m_device->ofd_error, QStringLiteral("Нет транспортного соединения с ОФД"));
            QCOMPARE(m_device->fn_error, QStringLiteral("Номер смены в ФН не соответствует номеру смены в устройстве"));
            QCOMPARE(m_device->network_error, QStringLiteral("Отсутствует канал связи"));
        }
        QCOMPARE(m_device->shiftStateName(), QStringLiteral("expired"));

        m_register->script(QStringLiteral("LongDeviceStatus"), {Script::Body, 0, {}, longStatus(255, 0)});
        QVERIFY(scan());
        QCOMPARE(m_device->shiftStateName(), QStringLiteral("closed"));
        QCOMPARE(m_device->fnLivePhase(), QString());
        QVERIFY(!m_device->fnMemoryOverflow());
    }

    void ofdDiagnostics_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QJsonObject>("result");
        QTest::newRow("queue length")
            << QJsonObject{{"Response", QJsonObject{{"Error", 0}}}, {"Status", QJsonObject{{"SendQueueLen", 3}}}}
            << QJsonObject{{"notSentCount", 3}};
        QTest::newRow("no top-level status") << QJsonObject{{"Response", QJsonObject{{"Error", 0}, {"Status", QJsonObject{}}}}}
                                             << QJsonObject{};
        QTest::newRow("register error")
            << QJsonObject{{"Response", QJsonObject{{"Error", 5}, {"ErrorMessages", QJsonArray{"x"}}}}}
            << QJsonObject{{"ErrorCode", 5}, {"ErrorMessages", QJsonArray{"x"}}};
    }
    void ofdDiagnostics()
    {
        QFETCH(QJsonObject, answer);
        m_register->script(QStringLiteral("GetFDOExchangeStatus"), {Script::Body, 0, {}, answer});
        const QFuture<QJsonObject> diagnostics = m_device->ofdDiagnostics();
        QVERIFY(finish(diagnostics));
        QTEST(diagnostics.result(), "result");
    }

    // What a sale answer leaves, end to end through the fiscal service: an
    // answer that holds no fiscal document fails and stores no fiscal record;
    // a total beyond 32 bits is stored exactly.
    void saleAnswers_data()
    {
        QTest::addColumn<QString>("body");
        // Empty when the receipt is fiscalised.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<qlonglong>("total");

        const QString none = QStringLiteral("Не удалось фискализировать чек|ККТ не вернул номер фискального документа и фискальный признак");
        QTest::newRow("HTML") << "<html>" << none << 0LL;
        QTest::newRow("an array") << "[]" << none << 0LL;
        QTest::newRow("an error number as text") << R"({"Response":{"Error":"12"}})"
                                                 << QStringLiteral("ККТ не смог выполнить задание \n Код ошибки: 12 \n|") << 0LL;
        QTest::newRow("a success without a document") << R"({"Response":{"Error":0}})" << none << 0LL;
        QTest::newRow("a total alone") << R"({"GrandTotal":3000000000})" << none << 0LL;
        QTest::newRow("a negative total")
            << R"({"Response":{"Error":0},"FiscalDocNumber":12,"FiscalSign":"3372811155","GrandTotal":-1029})"
            << QStringLiteral("Не удалось фискализировать чек|ККТ вернул неверную сумму чека: -1029") << 0LL;
        QTest::newRow("a total too large")
            << R"({"Response":{"Error":0},"FiscalDocNumber":12,"FiscalSign":"3372811155","GrandTotal":1e20})"
            << QStringLiteral("Не удалось фискализировать чек|ККТ вернул неверную сумму чека: 1e+20") << 0LL;
        QTest::newRow("a large total")
            << R"({"Response":{"Error":0},"FiscalDocNumber":12,"FiscalSign":"3372811155","GrandTotal":3000000000,"TurnNumber":6})"
            << QString() << 3000000000LL;
    }
    void saleAnswers()
    {
        QFETCH(QString, body);
        QFETCH(QString, failure);
        QFETCH(qlonglong, total);
        KktServiceFixture fixture;
        QSqlDatabase db = fixture.db->db();
        QVERIFY(SellFixtures::addReferences(db));
        Kassatka::KktDevice *device = makeDevice();
        device->uuid = QStringLiteral("kkt-kassatka");
        device->legal_entity_id = 7;
        fixture.service->factory()->adopt(device);
        CodeCheckService codeCheck(fixture.env.get(), fixture.service.get());
        FiscalKktService fiscal(fixture.env.get(), fixture.service.get(), &codeCheck, nullptr);

        m_register->shiftOpen = true;
        m_register->script(QStringLiteral("Complex"), {Script::Raw, 0, body, {}});
        using namespace SellFixtures;
        LineRow soup{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000};
        soup.receipt = QStringLiteral("sale");
        soup.uuid = QStringLiteral("sale-line-0");
        QVERIFY(addLine(db, soup));
        QVERIFY(addPayment(db, QStringLiteral("sale-pay"), QStringLiteral("sale"), Cash, 1000));
        Receipt receipt;
        receipt.uuid = QStringLiteral("sale");
        receipt.type = Receipt::TYPE_FULL;
        receipt.legal_entity_id = 7;

        QCOMPARE(KktServiceFixture::failureOf(fiscal.standardSell(receipt, {})), failure);
        QCOMPARE(m_register->requests(QStringLiteral("Complex")).size(), 1);
        QSqlQuery rows(db);
        QVERIFY(rows.exec(QStringLiteral("SELECT kkt_total, kkt_doc_number FROM receipt_fiscal")));
        if (!failure.isEmpty()) {
            QVERIFY(!rows.next());
            QCOMPARE(fixture.env->receiptFiscalModel.rowCount(), 0);
            return;
        }
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toLongLong(), total);
        QCOMPARE(rows.value(1).toInt(), 12);
        QVERIFY(!rows.next());
        // The store reads the total back in full.
        QCOMPARE(fixture.env->receiptFiscalModel.rowCount(), 1);
        QTRY_COMPARE(fixture.env->receiptFiscalModel.data(fixture.env->receiptFiscalModel.index(0), ReceiptFiscalModel::TotalRole)
                         .toLongLong(),
                     total);
    }

    // A receipt fiscalised end to end: the fiscal service, the register service, the device, the register.
    void saleFiscalised()
    {
        KktServiceFixture fixture;
        QSqlDatabase db = fixture.db->db();
        QVERIFY(SellFixtures::addReferences(db));
        QVERIFY(SellFixtures::exec(db, QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('order-own', 'shift', 41)")));
        Kassatka::KktDevice *device = makeDevice();
        device->uuid = QStringLiteral("kkt-kassatka");
        device->legal_entity_id = 7;
        fixture.service->factory()->adopt(device);
        Order current;
        current.uuid = QStringLiteral("order-own");
        current.number = 41;
        fixture.env->order.set(current);
        CodeCheckService codeCheck(fixture.env.get(), fixture.service.get());
        FiscalKktService fiscal(fixture.env.get(), fixture.service.get(), &codeCheck, nullptr);

        m_register->shiftOpen = true;
        m_register->turnNumber = 6;
        using namespace SellFixtures;
        LineRow soup{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000};
        soup.receipt = QStringLiteral("sale");
        soup.uuid = QStringLiteral("sale-line-0");
        LineRow pizza{.menu = Pizza, .price = 29, .total = 29, .menuPrice = 29, .createdAt = 2};
        pizza.receipt = QStringLiteral("sale");
        pizza.uuid = QStringLiteral("sale-line-1");
        QVERIFY(addLine(db, soup) && addLine(db, pizza));
        QVERIFY(addPayment(db, QStringLiteral("sale-pay"), QStringLiteral("sale"), Cash, 1029));

        Receipt receipt;
        receipt.uuid = QStringLiteral("sale");
        receipt.type = Receipt::TYPE_FULL;
        receipt.order_uuid = QStringLiteral("order-own");
        receipt.legal_entity_id = 7;
        QCOMPARE(KktServiceFixture::failureOf(fiscal.standardSell(receipt, {})), QString());

        const KassatkaRequest complex = m_register->requests(QStringLiteral("Complex")).last();
        QCOMPARE(complex.body.value("Cash").toDouble(), 1029.0);
        QCOMPARE(complex.body.value("Lines").toArray().size(), 2);
        QSqlQuery rows(db);
        QVERIFY(rows.exec(QStringLiteral("SELECT kkt_total, kkt_doc_number, kkt_shift_number, kkt_doc_sign FROM receipt_fiscal "
                                         "WHERE receipt_uuid = 'sale'")));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 1029);
        QCOMPARE(rows.value(1).toInt(), m_register->fiscalDocNumber);
        QCOMPARE(rows.value(2).toInt(), 6);
        QVERIFY(!rows.value(3).toString().isEmpty());
        QVERIFY(!rows.next());
    }
};

QTEST_GUILESS_MAIN(TestKassatkaDevice)
#include "tst_kassatkadevice.moc"
