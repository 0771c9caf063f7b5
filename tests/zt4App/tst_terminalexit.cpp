// The terminal's own start, in a process of its own, quit as a cashier quits it: what the core
// hands the thread pool as it goes (a register answering the asks that waited on it) finds a
// pool, and the process ends cleanly; so does a quit while the views are being read again, whose
// answers the application drops after the core has gone.
#include "AppStart.h"
#include "QmlAppCore.h"
#include "support/ClosedPort.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// The child: the terminal, no back office in reach, quit after its first frame; `reloading`:
// once ready, in the same step as it starts reading its views again.
int terminal(char *program, const QByteArray &port, bool reloading)
{
    QByteArray host = "127.0.0.1:" + port;
    char hostSwitch[] = "--host";
    char http[] = "--use-http";
    char *arguments[] = {program, hostSwitch, host.data(), http, nullptr};
    int count = 4;
    static std::atomic_bool ran{false};
    const int code = AppStart::runTerminal(count, arguments, "qrc:/zt4App/Main.qml",
                                           [reloading](QApplication &app, QQmlApplicationEngine &engine, QmlAppCore *core) {
        QObject::connect(core, &QObject::destroyed, [] {
            // As a register's pending ask is answered by the core's going.
            QThreadPool *pool = QThreadPool::globalInstance();
            if (pool)
                pool->start([] { ran = true; });
        });
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window) {
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(3); });
            return;
        }
        if (!reloading) {
            QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::quit(); },
                             Qt::SingleShotConnection);
            return;
        }
        // The reads end on the pool while the application quits; their answers never reach the loop.
        const auto reloadAndQuit = [core] {
            core->env()->updateAllModels();
            QCoreApplication::quit();
        };
        if (core->isReady())
            QTimer::singleShot(0, &app, reloadAndQuit);
        else
            QObject::connect(core, &AppCore::readyChanged, &app, reloadAndQuit, Qt::SingleShotConnection);
    });
    // What the going core handed the pool ran before the application went.
    return code == 0 && !ran ? 4 : code;
}

} // namespace

class TestTerminalExit : public QObject
{
    Q_OBJECT

private slots:
    void quitsCleanlyWhatTheCoreHandsThePoolAsItGoesRuns_data()
    {
        QTest::addColumn<bool>("reloading");
        QTest::newRow("after its first frame") << false;
        // Under the address sanitizer's build a read of the gone environment ends the child: the
        // views' next step ran on the dropped answer as if it had come.
        QTest::newRow("while its views are read again") << true;
    }
    void quitsCleanlyWhatTheCoreHandsThePoolAsItGoesRuns()
    {
        QFETCH(bool, reloading);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const TestSupport::HeldPort office;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--terminal"), QString::number(office.port()),
                     reloading ? QStringLiteral("reloading") : QString()});
        QVERIFY(child.waitForStarted(30000));
        QVERIFY2(child.waitForFinished(60000), child.readAll().right(2000).constData());
        const QByteArray printed = child.readAll().right(2000);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, printed.constData());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--terminal") == 0)
        return terminal(argv[0], argv[2], qstrcmp(argv[3], "reloading") == 0);
    QCoreApplication app(argc, argv);
    TestTerminalExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_terminalexit.moc"
