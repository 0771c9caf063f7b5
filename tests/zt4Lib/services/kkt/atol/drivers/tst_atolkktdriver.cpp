#include "support/TestSupport.h"
#include "support/AtolDriverStandin.h"

#include "services/kkt/atol/drivers/AtolKkt_Driver.h"
#include "services/kkt/base/KktException.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

// The driver over the simulated library: loading, connecting, tasks, refusals.
class TestAtolKktDriver : public QObject
{
    Q_OBJECT

    using Answer = AbstractAtolKktDriver::AtolAnswer;

    static std::unique_ptr<AtolKkt_Driver> openedDriver()
    {
        auto driver = std::make_unique<AtolKkt_Driver>(AtolDriverStandin::path(), nullptr);
        QSignalSpy state(driver.get(), &AbstractAtolKktDriver::connectStateChanged);
        driver->atolConnect();
        if (!QTest::qWaitFor([&state] { return state.size() > 0; }, 30000) || !driver->connected())
            qFatal("the stand-in register did not open");
        return driver;
    }

    static Answer answerOf(QFuture<Answer> future)
    {
        if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 30000))
            qFatal("the task did not finish");
        return future.result();
    }

private Q_SLOTS:
    void init() { AtolDriverStandin::use(); }

    void loadingFailures_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("createResult");
        QTest::addColumn<QString>("text");
        // Never looked up from the current folder, even where it is.
        QTest::newRow("relative path") << QStringLiteral("libzt4atoldriverstandin.so") << 0
                                       << QStringLiteral("libzt4atoldriverstandin.so not found");
        QTest::newRow("absent") << QStringLiteral("/nonexistent/libfptr10.so") << 0
                                << QStringLiteral("libfptr10.so not found");
        QTest::newRow("entry point missing")
            << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6") << 0
            << QStringLiteral("method libfptr_create() not found");
        QTest::newRow("bad id") << AtolDriverStandin::path() << -2 << QStringLiteral("Invalid [id] format");
        QTest::newRow("no handle") << AtolDriverStandin::path() << 5 << QStringLiteral("Can`t create driver handle");
    }

    void loadingFailures()
    {
        QFETCH(QString, library);
        QFETCH(int, createResult);
        QFETCH(QString, text);
        AtolDriverStandin::setCreateResult(createResult);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QFileInfo(AtolDriverStandin::path()).absolutePath());
        QString failure;
        try {
            AtolKkt_Driver driver(library, nullptr);
        } catch (const std::runtime_error &e) {
            failure = QString::fromStdString(e.what());
        }
        QDir::setCurrent(previous);
        QCOMPARE(failure, text);
    }

    void libraryComesFromTheSettingOrTheApplicationFolder()
    {
        QSettings().remove(AtolKkt_Driver::libraryPathKey);
        QCOMPARE(AtolKkt_Driver::libraryPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/libfptr10.so"));
        QVERIFY(QFileInfo(AtolKkt_Driver::defaultLibraryPath()).isAbsolute());
        AtolDriverStandin::use();
        QCOMPARE(AtolKkt_Driver::libraryPath(), AtolDriverStandin::path());
        AtolKkt_Driver driver;
        driver.setSettings(QJsonObject{{QStringLiteral("Port"), 2}, {QStringLiteral("IPAddress"), QStringLiteral("127.0.0.1")}});
        QCOMPARE(QJsonDocument::fromJson(AtolDriverStandin::lastSettings().toUtf8()).object().value(QStringLiteral("Port")).toInt(), 2);
    }

    void connectAndDisconnect_data()
    {
        QTest::addColumn<bool>("refuseOpen");
        QTest::addColumn<bool>("opened");
        QTest::newRow("register answers") << false << true;
        QTest::newRow("register switched off") << true << false;
    }

    void connectAndDisconnect()
    {
        QFETCH(bool, refuseOpen);
        QFETCH(bool, opened);
        AtolDriverStandin::refuseOpen(refuseOpen);
        AtolKkt_Driver driver(AtolDriverStandin::path(), nullptr);
        QSignalSpy busy(&driver, &AbstractAtolKktDriver::busyChanged);
        QSignalSpy state(&driver, &AbstractAtolKktDriver::connectStateChanged);
        driver.atolConnect();
        QTRY_COMPARE(state.size(), 1);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(state.at(0).at(0).toBool(), opened);
        QCOMPARE(driver.connected(), opened);
        QVERIFY(!driver.isBusy());

        driver.atolDisconnect();
        QTRY_COMPARE(state.size(), 2);
        QCOMPARE(state.at(1).at(0).toBool(), false);
        QVERIFY(!driver.connected());
    }

    void requestsWhileBusyAreRefused()
    {
        auto driver = openedDriver();
        AtolDriverStandin::setDelay(300);
        QSignalSpy busy(driver.get(), &AbstractAtolKktDriver::busyChanged);
        QSignalSpy state(driver.get(), &AbstractAtolKktDriver::connectStateChanged);
        QSignalSpy errors(driver.get(), &AbstractAtolKktDriver::error);
        const QString settingsBefore = AtolDriverStandin::lastSettings();

        QFuture<Answer> running = driver->execTask(QStringLiteral(R"({"type":"getDeviceStatus"})"));
        QFuture<Answer> refused = driver->execTask(QStringLiteral(R"({"type":"getDeviceInfo"})"));
        driver->atolConnect();
        driver->atolDisconnect();
        driver->setSettings(QJsonObject{{QStringLiteral("Port"), 1}});

        QVERIFY(refused.isFinished());
        int kind = 0;
        try {
            refused.waitForFinished();
        } catch (const KktException &e) {
            kind = e.code();
        }
        QCOMPARE(kind, int(KktException::Busy));
        QCOMPARE(errors.size(), 4);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("выполнение задачи отменено, ККТ занят"));
        QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("подключение отменено, ККТ занят"));
        QCOMPARE(errors.at(2).at(0).toString(), QStringLiteral("отключение отменено, ККТ занят"));
        QCOMPARE(errors.at(3).at(0).toString(), QStringLiteral("изменение настроек отменено, ККТ занят"));
        QCOMPARE(AtolDriverStandin::lastSettings(), settingsBefore);

        // The running task is untouched and still answers.
        const Answer answer = answerOf(running);
        QCOMPARE(answer.errorCode, 0);
        QVERIFY(answer.answer.contains(QStringLiteral("deviceStatus")));
        QTRY_COMPARE(busy.size(), 2);
        QCOMPARE(state.size(), 0);
        QCOMPARE(AtolDriverStandin::processed(), QStringList{QStringLiteral("getDeviceStatus")});
    }

    void taskAnswers_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<int>("failCode");
        QTest::addColumn<QString>("failText");
        QTest::addColumn<bool>("processed");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("description");
        // The device-info answer is longer than the first buffer of 256 characters.
        QTest::newRow("processed") << true << 0 << QString() << true << 0 << QStringLiteral("Ошибок нет");
        const QString longText = QStringLiteral("Ошибка: ") + QString(200, QLatin1Char('x'));
        QTest::newRow("library fails, long description") << true << 77 << longText << false << 77 << longText;
        QTest::newRow("not connected") << false << 0 << QString() << false << 2 << QStringLiteral("Нет связи");
    }

    void taskAnswers()
    {
        QFETCH(bool, connect);
        QFETCH(int, failCode);
        QFETCH(QString, failText);
        QFETCH(bool, processed);
        QFETCH(int, errorCode);
        QFETCH(QString, description);
        std::unique_ptr<AtolKkt_Driver> driver =
            connect ? openedDriver() : std::make_unique<AtolKkt_Driver>(AtolDriverStandin::path(), nullptr);
        if (failCode != 0)
            AtolDriverStandin::failNext(failCode, failText);
        const Answer answer = answerOf(driver->execTask(QStringLiteral(R"({"type":"getDeviceInfo"})")));
        QCOMPARE(answer.errorCode, errorCode);
        QCOMPARE(answer.description, description);
        if (processed) {
            QVERIFY(answer.answer.size() > 256);
            const QJsonObject info = QJsonDocument::fromJson(answer.answer.toUtf8()).object();
            QCOMPARE(info.value(QStringLiteral("deviceInfo")).toObject().value(QStringLiteral("serial")).toString(),
                     QStringLiteral("00106107123456"));
        } else {
            QVERIFY(answer.answer.isEmpty());
        }
    }

    // The owner may go while the library works: the call ends on the worker without touching it.
    void driverDeletedWhileTheLibraryWorks()
    {
        auto driver = openedDriver();
        AtolDriverStandin::setDelay(200);
        QFuture<Answer> task = driver->execTask(QStringLiteral(R"({"type":"getDeviceStatus"})"));
        driver.reset();
        QCOMPARE(answerOf(task).errorCode, 0);

        auto connecting = std::make_unique<AtolKkt_Driver>(AtolDriverStandin::path(), nullptr);
        connecting->atolConnect();
        connecting.reset();
        // The open ends on its worker without the driver, before the test ends.
        QVERIFY(TestSupport::settlePoolWork());
    }
};

QTEST_GUILESS_MAIN(TestAtolKktDriver)
#include "tst_atolkktdriver.moc"
