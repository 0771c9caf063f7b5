#include "support/TestSupport.h"
#include "support/AtolDriverStandin.h"

#include "services/kkt/atol/AtolKktDevice.h"
#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenShiftTask.h"

#include <QMutex>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The device with its connection calls and its clock within a test's reach.
class TestDevice : public Atol::KktDevice
{
public:
    explicit TestDevice(const QJsonObject &settings = {{QStringLiteral("Port"), 2}})
        : Atol::KktDevice(settings)
    {
        name = QStringLiteral("ККТ-1");
    }
    using Atol::KktDevice::kktConnect;
    using Atol::KktDevice::kktDisconnect;

    QDateTime now;

protected:
    QDateTime currentDateTime() const override { return now.isValid() ? now : QDateTime::currentDateTime(); }
};

// The journal signals as the register service receives them, from whatever thread.
struct Journal
{
    struct Row
    {
        QString id;
        QString name;
        bool ended = false;
        int errorCode = 0;
    };

    explicit Journal(Kkt::IDevice *device)
    {
        QObject::connect(
            device, &Kkt::IDevice::taskStartExecute, device,
            [this](const QString &id, const QString &name, const QJsonDocument &) {
                QMutexLocker lock(&mutex);
                rows.append({id, name});
            },
            Qt::DirectConnection);
        QObject::connect(
            device, &Kkt::IDevice::taskEndExecute, device,
            [this](const QString &id, const QJsonDocument &, int errorCode, const QString &) {
                QMutexLocker lock(&mutex);
                for (Row &row : rows) {
                    if (row.id == id && !row.ended) {
                        row.ended = true;
                        row.errorCode = errorCode;
                        return;
                    }
                }
                rows.append({id, QStringLiteral("<end without start>"), true, errorCode});
            },
            Qt::DirectConnection);
    }

    QStringList names() const
    {
        QMutexLocker lock(&mutex);
        QStringList list;
        for (const Row &row : rows)
            list.append(row.name);
        return list;
    }

    // Every row started and ended once, each under an identifier of its own.
    bool allClosed() const
    {
        QMutexLocker lock(&mutex);
        QSet<QString> ids;
        for (const Row &row : rows) {
            if (!row.ended || row.id.size() != 36 || ids.contains(row.id))
                return false;
            ids.insert(row.id);
        }
        return true;
    }

    mutable QMutex mutex;
    QList<Row> rows;
};

using Answer = Kkt::IDevice::PromiseAnswer;

Answer answerOf(QFuture<Answer> future, int timeoutMs = 30000)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, timeoutMs))
        qFatal("the register did not answer");
    return future.result();
}

bool resultOf(QFuture<bool> future)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 30000))
        qFatal("the future did not finish");
    return future.resultCount() > 0 && future.result();
}

QSharedPointer<Kkt::ITask> check(const QByteArray &code)
{
    return QSharedPointer<Kkt::ITask>(new Kkt::CheckKmTask(code, Kkt::ITask::PieceSold));
}

QSharedPointer<Kkt::ITask> list(const QList<QByteArray> &codes)
{
    return QSharedPointer<Kkt::ITask>(new Kkt::AcceptKmListTask(codes, Kkt::ITask::PieceSold));
}

QSharedPointer<Kkt::ITask> openShift()
{
    return QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QStringLiteral("500100732259")));
}

QStringList repeated(const QString &text, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(text);
    return list;
}

} // namespace

// The register device over the real driver and the simulated driver library.
class TestAtolKktDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { AtolDriverStandin::use(); }

    void sharedOnlyOverTcpWithoutAPermanentConnection_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("shared");
        QTest::newRow("tcp, connect per task") << QJsonObject{{"Port", 2}, {"const_connection", false}} << 2 << true;
        QTest::newRow("tcp, permanent by default") << QJsonObject{{"Port", 2}} << 2 << false;
        QTest::newRow("usb, connect per task") << QJsonObject{{"Port", 1}, {"const_connection", false}} << 1 << false;
        QTest::newRow("no port") << QJsonObject{{"const_connection", false}} << -1 << false;
    }

    void sharedOnlyOverTcpWithoutAPermanentConnection()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(int, port);
        QFETCH(bool, shared);
        TestDevice device(settings);
        QCOMPARE(device.port(), port);
        QCOMPARE(device.isShared(), shared);
        // The driver gets the whole settings object.
        QCOMPARE(QJsonDocument::fromJson(AtolDriverStandin::lastSettings().toUtf8()).object(), settings);
    }

    void connectOutcomes_data()
    {
        QTest::addColumn<bool>("refuseOpen");
        QTest::newRow("register answers") << false;
        QTest::newRow("register switched off") << true;
    }

    void connectOutcomes()
    {
        QFETCH(bool, refuseOpen);
        AtolDriverStandin::refuseOpen(refuseOpen);
        TestDevice device;
        QSignalSpy connectedChanged(&device, &Kkt::IDevice::kktConnectedChanged);
        QFuture<bool> first = device.kktConnect();
        // A second request while the first is in flight shares its outcome.
        QFuture<bool> second = device.kktConnect();
        QCOMPARE(resultOf(first), !refuseOpen);
        QCOMPARE(resultOf(second), !refuseOpen);
        QCOMPARE(device.kktConnected(), !refuseOpen);
        QCOMPARE(connectedChanged.size(), refuseOpen ? 0 : 1);
        QCOMPARE(device.atolDriver()->connected(), !refuseOpen);

        // Connected: answered at once without the driver; not connected: the same for a disconnect.
        QSignalSpy driverBusy(device.atolDriver(), &AbstractAtolKktDriver::busyChanged);
        QFuture<bool> again = refuseOpen ? device.kktDisconnect() : device.kktConnect();
        QVERIFY(again.isFinished());
        QCOMPARE(again.result(), !refuseOpen);
        QCOMPARE(driverBusy.size(), 0);

        if (!refuseOpen) {
            QCOMPARE(resultOf(device.kktDisconnect()), false);
            QVERIFY(!device.kktConnected());
        }
    }

    void everyConnectFutureFinishes()
    {
        AtolDriverStandin::setDelay(300);
        auto device = std::make_unique<TestDevice>();
        QSignalSpy errors(device.get(), &Kkt::IDevice::error);
        QFuture<bool> connecting = device->kktConnect();
        QTRY_COMPARE(resultOf(connecting), true);

        // The busy driver refuses; the request still finishes, with the state as it is.
        device->atolDriver()->execTask(QStringLiteral(R"({"type":"getDeviceStatus"})"));
        QFuture<bool> refused = device->kktDisconnect();
        QVERIFY(refused.isFinished());
        QCOMPARE(refused.result(), true);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("отключение отменено, ККТ занят"));
        QTRY_VERIFY(!device->atolDriver()->isBusy());

        // A register dropped while its disconnect is in flight still finishes the future.
        QFuture<bool> pending = device->kktDisconnect();
        QVERIFY(!pending.isFinished());
        device.reset();
        QVERIFY(pending.isFinished());
        // The library's call ends on its worker, and what it hands back lands, before the test ends.
        QVERIFY(TestSupport::settlePoolWork());
    }

    void noDriverLibrary()
    {
        QSettings().setValue(AtolKkt_Driver::libraryPathKey, QStringLiteral("/nonexistent/libfptr10.so"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot load library")));
        TestDevice device;
        QVERIFY(!device.atolDriver());
        QSignalSpy errors(&device, &Kkt::IDevice::error);
        QFuture<bool> connecting = device.kktConnect();
        QVERIFY(connecting.isFinished());
        QCOMPARE(connecting.result(), false);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("ККТ не готов, возможно не заданы настройки"));
        QCOMPARE(resultOf(device.kktDisconnect()), false);
        // Its tasks answer that the register cannot be reached, and nothing crashes.
        device.setConnected(false);
        QVERIFY(answerOf(device.addTask(openShift()), 30000).errorCode != 0);
    }

    void settingsScanFillsTheStatusFields()
    {
        TestDevice device;
        QSignalSpy serialChanged(&device, &Kkt::IDevice::serialNumberActuallyChanged);
        QVERIFY(resultOf(device.scanKktSettings()));
        QCOMPARE(device.serial_number, QStringLiteral("00106107123456"));
        QCOMPARE(device.model_name, QStringLiteral("АТОЛ 30Ф (имитация)"));
        QCOMPARE(device.modelCode(), 57);
        QCOMPARE(device.ffd_version, QStringLiteral("1.2"));
        QCOMPARE(device.receiptLineLength(), 42);
        QCOMPARE(device.receiptLineLengthPix(), 512);
        QCOMPARE(device.shiftStateName(), QStringLiteral("closed"));
        QVERIFY(device.deviceDateTime().isValid());
        QCOMPARE(device.fn_number, QStringLiteral("9999078900012345"));
        QCOMPARE(device.fnLivePhase(), QStringLiteral("fiscalMode"));
        QCOMPARE(device.fnRegistrationsRemaining(), 29);
        QCOMPARE(device.fn_validity_date, QDateTime::fromString(QStringLiteral("2027-06-30T00:00:00+03:00"), Qt::ISODate).toSecsSinceEpoch());
        QVERIFY(device.fnContainsKeysUpdaterServerUri());
        QVERIFY(!device.fnCriticalError());
        QCOMPARE(device.network_error, QStringLiteral("Ошибок нет"));
        QVERIFY(device.last_success_connection_at > 0);
        QCOMPARE(device.registration_number, QStringLiteral("0000000001012345"));
        QCOMPARE(device.organization_inn, QStringLiteral("7700000000"));
        QCOMPARE(device.taxation_types, (QJsonArray{QStringLiteral("osn"), QStringLiteral("usnIncome")}));
        // The first serial is no change.
        QCOMPARE(serialChanged.size(), 0);
    }

    void serialChange()
    {
        TestDevice device;
        QSignalSpy serialChanged(&device, &Kkt::IDevice::serialNumberActuallyChanged);
        QVERIFY(resultOf(device.scanKktSettings()));
        QVERIFY(resultOf(device.scanKktSettings()));
        QCOMPARE(serialChanged.size(), 0);
        AtolDriverStandin::setSerial(QStringLiteral("00106107999999"));
        QVERIFY(resultOf(device.scanKktSettings()));
        QCOMPARE(serialChanged.size(), 1);
        QCOMPARE(serialChanged.at(0).at(0).toString(), QStringLiteral("00106107123456"));
        QCOMPARE(serialChanged.at(0).at(1).toString(), QStringLiteral("00106107999999"));
        QCOMPARE(device.serial_number, QStringLiteral("00106107999999"));
    }

    void clockSkew_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("error");
        QTest::newRow("300 s ahead") << 300 << false;
        QTest::newRow("300 s behind") << -300 << false;
        QTest::newRow("301 s ahead") << 301 << true;
        QTest::newRow("301 s behind") << -301 << true;
    }

    void clockSkew()
    {
        QFETCH(int, offset);
        QFETCH(bool, error);
        TestDevice device;
        device.now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        AtolDriverStandin::setClock(device.now.toSecsSinceEpoch() + offset);
        QSignalSpy clockError(&device, &Kkt::IDevice::dateTimeIsError);
        QVERIFY(resultOf(device.scanKktSettings()));
        QCOMPARE(clockError.size(), error ? 1 : 0);
        QCOMPARE(device.deviceDateTime().toSecsSinceEpoch(), device.now.toSecsSinceEpoch() + offset);
        if (error)
            QCOMPARE(clockError.at(0).at(0).toDateTime(), device.deviceDateTime());
    }

    void ofdDiagnosticsLeaveTheStoredFields()
    {
        TestDevice device;
        device.network_error = QStringLiteral("как было");
        device.not_sent_count = 7;
        QFuture<QJsonObject> diagnostics = device.ofdDiagnostics();
        QVERIFY(QTest::qWaitFor([&diagnostics] { return diagnostics.isFinished(); }, 30000));
        const QJsonObject result = diagnostics.result();
        QCOMPARE(result.size(), 14);
        QCOMPARE(result.value(QStringLiteral("networkDescription")).toString(), QStringLiteral("Ошибок нет"));
        QCOMPARE(result.value(QStringLiteral("notSentCount")).toInt(), 0);
        QCOMPARE(result.value(QStringLiteral("dataForSendIsEmpty")).toBool(), true);
        QCOMPARE(device.network_error, QStringLiteral("как было"));
        QCOMPARE(device.not_sent_count, 7);
    }

    void singleTasks()
    {
        TestDevice device;
        Journal journal(&device);
        const Answer opened = answerOf(device.addTask(openShift()));
        QCOMPARE(opened.errorCode, 0);
        QVERIFY(opened.answer.object().contains(QStringLiteral("fiscalParams")));
        // The register refuses a second opening; its code and text pass on as they are.
        const Answer again = answerOf(device.addTask(openShift()));
        QCOMPARE(again.errorCode, 4);
        QCOMPARE(again.error, QStringLiteral("Смена уже открыта"));
        QVERIFY(again.answer.isNull());
        // Status requests are not journaled.
        const Answer status = answerOf(device.addTask(QSharedPointer<Kkt::ITask>(
            new Kkt::CustomTask(QString(), QJsonObject{{QStringLiteral("type"), QStringLiteral("getDeviceStatus")}}))));
        QCOMPARE(status.answer.object().value(QStringLiteral("deviceStatus")).toObject().value(QStringLiteral("shift")).toString(),
                 QStringLiteral("opened"));
        QTRY_COMPARE(journal.names(), (QStringList{QStringLiteral("OpenShift"), QStringLiteral("OpenShift")}));
        QVERIFY(journal.allClosed());
        QCOMPARE(journal.rows.at(1).errorCode, 4);
        QTRY_VERIFY(!device.kktBusy());
    }

    // The shift as the register reports it now; a register that cannot be
    // reached tells nothing.
    void shiftState()
    {
        const auto stateOf = [](Kkt::IDevice &device) {
            QFuture<QString> state = device.readShiftState();
            return QTest::qWaitFor([&state] { return state.isFinished(); }, 30000) ? state.result()
                                                                                   : QStringLiteral("unfinished");
        };
        TestDevice device;
        QCOMPARE(stateOf(device), QStringLiteral("closed"));
        QCOMPARE(answerOf(device.addTask(openShift())).errorCode, 0);
        QCOMPARE(stateOf(device), QStringLiteral("opened"));

        AtolDriverStandin::refuseOpen(true);
        TestDevice unreachable;
        QCOMPARE(stateOf(unreachable), QString());
    }

    void driverErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no connection") << 2 << QStringLiteral("Нет связи");
        QTest::newRow("vendor code, long text") << 3807 << QStringLiteral("Ошибка ФН: ") + QString(150, QLatin1Char('z'));
    }

    void driverErrors()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        TestDevice device;
        Journal journal(&device);
        QVERIFY(resultOf(device.kktConnect()));
        AtolDriverStandin::failNext(code, text);
        const Answer answer = answerOf(device.addTask(openShift()));
        QCOMPARE(answer.errorCode, code);
        QCOMPARE(answer.error, text);
        QVERIFY(answer.answer.isNull());
        QTRY_COMPARE(journal.names().size(), 1);
        QVERIFY(journal.allClosed());
        QCOMPARE(journal.rows.at(0).errorCode, code);
    }

    void aBusyDriverStillEndsTheTask()
    {
        TestDevice device;
        QVERIFY(resultOf(device.kktConnect()));
        QSignalSpy errors(&device, &Kkt::IDevice::error);
        Journal journal(&device);
        AtolDriverStandin::setDelay(300);
        QFuture<AbstractAtolKktDriver::AtolAnswer> other =
            device.atolDriver()->execTask(QStringLiteral(R"({"type":"getDeviceStatus"})"));
        const Answer refused = answerOf(device.addTask(openShift()));
        QCOMPARE(refused.errorCode, -8);
        QCOMPARE(refused.error, QStringLiteral("выполнение задачи отменено, ККТ занят"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("выполнение задачи отменено, ККТ занят"));
        QVERIFY(journal.allClosed());
        QTRY_VERIFY(other.isFinished());
        // The register goes on with its next task.
        AtolDriverStandin::setDelay(0);
        QCOMPARE(answerOf(device.addTask(openShift())).errorCode, 0);
    }

    void markingCodeCheck_data()
    {
        QTest::addColumn<int>("readyAfter");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready at once") << 1 << 1 << true;
        QTest::newRow("ready at the fourth request") << 4 << 4 << true;
        QTest::newRow("never ready") << 0 << 10 << false;
    }

    void markingCodeCheck()
    {
        QFETCH(int, readyAfter);
        QFETCH(int, requests);
        QFETCH(bool, ready);
        AtolDriverStandin::setReadyAfter(readyAfter);
        TestDevice device;
        device.pollIntervalMs = 20;
        Journal journal(&device);
        QVERIFY(resultOf(device.kktConnect()));
        AtolDriverStandin::reset();
        AtolDriverStandin::setReadyAfter(readyAfter);
        const Answer answer = answerOf(device.addTask(check("0104600439930206215k/g(5T\x1d" "93dGVz")));
        QCOMPARE(answer.errorCode, 0);
        QCOMPARE(answer.answer.object().value(QStringLiteral("ready")).toBool(), ready);
        QCOMPARE(answer.answer.object().contains(QStringLiteral("onlineValidation")), ready);
        const QStringList expected = QStringList{QStringLiteral("beginMarkingCodeValidation")}
                                     + repeated(QStringLiteral("getMarkingCodeValidationStatus"), requests)
                                     + QStringList{QStringLiteral("declineMarkingCode")};
        QCOMPARE(AtolDriverStandin::processed(), expected);
        QTRY_COMPARE(journal.names(), QStringList{QStringLiteral("BeginMarkingCodeValidation")}
                                          + repeated(QStringLiteral("GetMarkingCodeValidationStatus"), requests)
                                          + QStringList{QStringLiteral("DeclineMarkingCode")});
        QVERIFY(journal.allClosed());
        QTRY_VERIFY(!device.kktBusy());
    }

    // A failed status request counts as not ready and does not end the polling early.
    void aFailedStatusRequestIsNotReady()
    {
        AtolDriverStandin::setReadyAfter(2);
        TestDevice device;
        device.pollIntervalMs = 20;
        QVERIFY(resultOf(device.kktConnect()));
        // The first status request fails, whenever it comes.
        AtolDriverStandin::failNextOf(QStringLiteral("getMarkingCodeValidationStatus"), 6, QStringLiteral("сбой"));
        QFuture<Answer> checked = device.addTask(check("010460043993020621KM1"));
        const Answer answer = answerOf(checked);
        QCOMPARE(answer.answer.object().value(QStringLiteral("ready")).toBool(), true);
        QCOMPARE(AtolDriverStandin::processed().count(QStringLiteral("getMarkingCodeValidationStatus")), 3);
    }

    void codeListSkipsEmptyCodes()
    {
        TestDevice device;
        device.pollIntervalMs = 20;
        Journal journal(&device);
        QVERIFY(resultOf(device.kktConnect()));
        AtolDriverStandin::reset();
        const Answer answer = answerOf(device.addTask(list({"010460043993020621AAA", QByteArray(), "010460043993020621CCC"})));
        QCOMPARE(answer.errorCode, 0);
        QVERIFY(answer.answer.object().contains(QStringLiteral("itemInfoCheckResult")));
        const QStringList oneCode{QStringLiteral("beginMarkingCodeValidation"), QStringLiteral("getMarkingCodeValidationStatus"),
                                  QStringLiteral("acceptMarkingCode")};
        QCOMPARE(AtolDriverStandin::processed(), oneCode + oneCode);
        QTRY_COMPARE(journal.names(),
                     (QStringList{QStringLiteral("BeginMarkingCodeValidation"), QStringLiteral("GetMarkingCodeValidationStatus"),
                                  QStringLiteral("AcceptMarkingCode"), QStringLiteral("BeginMarkingCodeValidation"),
                                  QStringLiteral("GetMarkingCodeValidationStatus"), QStringLiteral("AcceptMarkingCode")}));
        QVERIFY(journal.allClosed());

        // A list without any code ends at once, without the register.
        AtolDriverStandin::reset();
        QCOMPARE(answerOf(device.addTask(list({QByteArray(), QByteArray()}))).errorCode, 0);
        QVERIFY(AtolDriverStandin::processed().isEmpty());
        QTRY_VERIFY(!device.kktBusy());
    }

    // What a registry reload does to a register mid-validation: dropped, it
    // finishes its task and then goes; deleted, its later steps never run.
    void reloadMidValidation_data()
    {
        QTest::addColumn<bool>("deleteAtOnce");
        QTest::newRow("retired") << false;
        QTest::newRow("deleted") << true;
    }

    void reloadMidValidation()
    {
        QFETCH(bool, deleteAtOnce);
        AtolDriverStandin::setReadyAfter(0);
        auto *device = new TestDevice;
        device->pollIntervalMs = 200;
        // Deleted mid-poll: the polls must not run out on their own on a busy
        // machine, or the decline they end with would be the device's, not a stray step's.
        if (deleteAtOnce)
            device->pollAttempts = 100000;
        QPointer<Kkt::IDevice> alive(device);
        QVERIFY(resultOf(device->kktConnect()));
        AtolDriverStandin::reset();
        AtolDriverStandin::setReadyAfter(0);
        QFuture<Answer> checked = device->addTask(check("010460043993020621RELOAD"));
        QTRY_VERIFY(AtolDriverStandin::processed().count(QStringLiteral("getMarkingCodeValidationStatus")) >= 2);
        if (deleteAtOnce) {
            delete device;
            const Answer answer = answerOf(checked);
            QCOMPARE(answer.errorCode, -3);
            const int sent = int(AtolDriverStandin::processed().size());
            // Every step of the check runs on a pool worker, its pause too: an idle pool has none left.
            QVERIFY(TestSupport::settlePoolWork());
            QVERIFY(AtolDriverStandin::processed().size() <= sent + 1);
            QVERIFY(!AtolDriverStandin::processed().contains(QStringLiteral("declineMarkingCode")));
        } else {
            device->retire();
            const Answer answer = answerOf(checked);
            QCOMPARE(answer.errorCode, 0);
            QCOMPARE(AtolDriverStandin::processed().last(), QStringLiteral("declineMarkingCode"));
            QTRY_VERIFY(alive.isNull());
        }
    }
};

QTEST_GUILESS_MAIN(TestAtolKktDevice)
#include "tst_atolkktdevice.moc"
