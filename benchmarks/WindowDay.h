#pragma once

#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "MosquittoBroker.h"
#include "QmlAppCore.h"
#include "AppStart.h"
#include "BenchSupport.h"

#include <QApplication>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QQmlApplicationEngine>

#include <cstdio>
#include <functional>
#include <memory>

// What the benchmarks through the real window share: the demo back office and the bar's register
// in a child process of their own (so their store is not counted), a real mosquitto, Main loaded
// with its core, signed in with the shift open.
namespace WindowDay {

// The child's store as the window tests seed it, without the customer display and the marking
// checks; the caller may add to it before it answers "ready".
inline bool seedOffice(KassatkaStandin &bar, BackofficeStandin &backOffice, quint16 port, int brokerPort)
{
    if (!bar.listen() || !backOffice.listen(port))
        return false;
    backOffice.seedDemoPoint(bar.port(), brokerPort);
    BackofficeStore &store = backOffice.store();
    store.remove(QStringLiteral("order_screen_app"), QStringLiteral("uuid:") + DemoPoint::displayUuid);
    const QJsonObject off{{QStringLiteral("is_active"), false}};
    const QString entries = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("1"), off}, {QStringLiteral("2"), off}}).toJson(QJsonDocument::Compact));
    for (const char *key : {"markcode-online-config", "markcode-offline-config"}) {
        store.put(QStringLiteral("config"),
                  {{QStringLiteral("key"), QString::fromLatin1(key)},
                   {QStringLiteral("value"), entries},
                   {QStringLiteral("updated_at"), backOffice.now()}},
                  backOffice.now());
    }
    return true;
}

// The child's whole run, started as `program --office port brokerPort`: the store seeded, grown
// by the caller's rows, "ready" told to the parent, then serving until it is ended.
inline int office(int argc, char **argv, const std::function<void(BackofficeStandin &)> &grow = {})
{
    QCoreApplication app(argc, argv);
    const quint16 port = quint16(QString::fromLatin1(argv[2]).toUInt());
    const int brokerPort = QString::fromLatin1(argv[3]).toInt();
    KassatkaStandin bar;
    BackofficeStandin backOffice;
    if (!seedOffice(bar, backOffice, port, brokerPort))
        return 1;
    // The window's terminal, as the parent registered it.
    backOffice.setRegistrationFile(qEnvironmentVariable("ZT4_BENCH_TERMINALS"));
    if (grow)
        grow(backOffice);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// The parent process as the entry makes it on the demo point: the heap prepared first, a
// throw-away home, the back office's port held, the entry's command line, style and font.
struct Process
{
    explicit Process(char *program)
        : line(program)
        , app(line.count, line.pointers.data())
    {
        // The faces on a thread of their own, as the entry's start registers them (each of its
        // threads takes an arena of its own before the heap is limited), then the image formats.
        AppStart::beginInterfaceFont();
        DemoPointHarness::styleAsEntry(app);
        AppStart::loadImageFormats();
        BenchHome::quiet();
    }

    bool heapPrepared = (AppStart::prepareHeap(), true);
    BenchHome home;
    quint16 port = (DemoPointHarness::holdLocalPort(), DemoPointHarness::port());
    DemoPointHarness::DemoCommandLine line;
    QApplication app;
};

// The parent's side, made after the application object on the port DemoPointHarness holds.
class Start
{
public:
    // The broker, the child started as `program --office port brokerPort`, Main loaded, signed in
    // with the shift open; false with a word on stderr where it stopped.
    bool start(quint16 port)
    {
        if (!broker.start()) {
            std::fprintf(stderr, "mosquitto did not start\n");
            return false;
        }
        DemoPointHarness::releaseLocalPort();
        // The window's terminal registered at the back office, as the demo's run registers it.
        const QString terminals = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/bench-terminals");
        if (!TerminalFingerprint::writeEnrollment(terminals, ENVService::defaultTerminalUuid())) {
            std::fprintf(stderr, "the terminal could not be registered\n");
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZT4_BENCH_TERMINALS"), terminals);
        backOffice.setProcessEnvironment(environment);
        backOffice.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        backOffice.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--office"), QString::number(port), QString::number(broker.port())});
        if (!backOffice.waitForReadyRead(30000) || !backOffice.readAll().contains("ready")) {
            std::fprintf(stderr, "the back office did not start\n");
            return false;
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        core = DemoPointHarness::loadMain(engine.get());
        // As the entry limits it once its window is loaded.
        AppStart::limitHeapArenas();
        QObject *root = engine->rootObjects().value(0);
        if (!DemoPointHarness::atPinPage(root, core) || !DemoPointHarness::openShiftAsAdministrator(root, core)) {
            std::fprintf(stderr, "the shift was not opened\n");
            return false;
        }
        return true;
    }

    // The child and the broker ended.
    void stopOthers()
    {
        backOffice.kill();
        backOffice.waitForFinished(5000);
        broker.kill();
    }

    TestSupport::MosquittoBroker broker{QStringLiteral("demo"), QStringLiteral("demo")};
    QProcess backOffice;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QmlAppCore *core = nullptr;
};

} // namespace WindowDay
