// The demo's run (scripts/demo.sh, which the run command hands over to once it has built) stops
// every stand-in it started as soon as the terminal has exited, however the terminal ended, and
// when the run itself gets SIGTERM or Ctrl+C: no stand-in outlives the terminal by more than a
// moment, and none is left in the process table once the run has ended.
#include "DemoPoint.h"
#include "support/BuildPaths.h"
#include "support/DemoPorts.h"
#include "support/TerminalEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace {

// One process of the table, told apart from a later one that gets its number.
struct Process
{
    qint64 pid = 0;
    QByteArray start;
    QByteArray name;
};

// The fields of /proc/<pid>/stat after the name, the name and whether it was read.
bool readStat(qint64 pid, QByteArray *name, QList<QByteArray> *fields)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    *name = stat.mid(open + 1, close - open - 1);
    // From the state on: state, parent, ..., the start time is the 20th.
    *fields = stat.mid(close + 2).split(' ');
    return fields->size() > 19;
}

// The process's state letter ('Z': ended, nobody has collected it yet), 0 once it has left the table.
char stateOf(const Process &process)
{
    QByteArray name;
    QList<QByteArray> fields;
    if (!readStat(process.pid, &name, &fields) || fields.at(19) != process.start)
        return 0;
    return fields.at(0).at(0);
}

bool listed(const Process &process)
{
    return stateOf(process) != 0;
}

// Ended, collected or not; read once, as the state may go from ended to collected between reads.
bool ended(const Process &process)
{
    const char state = stateOf(process);
    return state == 0 || state == 'Z';
}

QList<Process> childrenOf(qint64 parent)
{
    QList<Process> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QByteArray name;
        QList<QByteArray> fields;
        if (number && readStat(pid, &name, &fields) && fields.at(1).toLongLong() == parent)
            children.append({pid, fields.at(19), name});
    }
    return children;
}

// The process's environment and its command line.
QProcessEnvironment environmentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    QProcessEnvironment environment;
    if (!file.open(QIODevice::ReadOnly))
        return environment;
    for (const QByteArray &entry : file.readAll().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
    }
    return environment;
}
QStringList argumentsOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QStringList arguments;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments << QString::fromLocal8Bit(argument);
    }
    return arguments;
}

// A folder laid out as a build: the stand-ins and the terminal of this one, and the run's own
// files (broker, devices, printed jobs) in the folder itself. Answers the folder.
QString layOutBuild(const QTemporaryDir &dir)
{
    const QString build = dir.filePath(QStringLiteral("build"));
    const QFileInfo app(BuildPaths::appBinary());
    if (!QDir().mkpath(build + QStringLiteral("/src/zt4App"))
        || !QFile::link(app.absoluteFilePath(), build + QStringLiteral("/src/zt4App/zt4App"))
        || !QFile::link(QFileInfo(BuildPaths::backofficeSim()).absoluteDir().absoluteFilePath(QStringLiteral("..")),
                        build + QStringLiteral("/standins")))
        return QString();
    return build;
}

// The child of the run that runs this build's terminal, once there; the others are its stand-ins.
// The terminal's registration at the back office, a short run of the same program, is neither.
bool findTerminal(qint64 runPid, Process *terminal, QList<Process> *standins)
{
    const QString appPath = QFileInfo(BuildPaths::appBinary()).canonicalFilePath();
    *standins = childrenOf(runPid);
    for (qsizetype i = 0; i < standins->size(); ++i) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(standins->at(i).pid)).canonicalFilePath() != appPath)
            continue;
        if (argumentsOf(standins->at(i).pid).contains(QStringLiteral("--enrollment")))
            return false;
        *terminal = standins->takeAt(i);
        return true;
    }
    return false;
}

QStringList namesOf(const QList<Process> &processes)
{
    QStringList names;
    for (const Process &process : processes)
        names << QString::fromUtf8(process.name);
    return names;
}

// A run of the demo in a process group of its own, as a command typed in a terminal window gets,
// its output into the log.
void startRun(QProcess &run, const QProcessEnvironment &environment, const QString &log, const QStringList &arguments)
{
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setStandardOutputFile(log);
    run.setChildProcessModifier([] { ::setsid(); });
    run.start(QStringLiteral("/bin/bash"), arguments);
}

// The first terminal's run of the demo from a folder laid out as a build, with a home of its own
// in the folder and free ports for every stand-in.
struct FirstRun
{
    // The ports are let go before the stand-ins listen on them, and another test's server may take one
    // meanwhile: that stand-in is then missing once the terminal runs. Such a run is ended and the demo
    // started again in a new folder on other ports; a stand-in missing every time is the case's to tell.
    bool start()
    {
        for (int attempt = 1;; ++attempt) {
            if (!startOnce())
                return false;
            Process terminal;
            QList<Process> standins;
            if (!QTest::qWaitFor([&] { return findTerminal(run.processId(), &terminal, &standins); }, 30000)
                || standins.size() == kStandins || attempt == 3)
                return true;
            std::printf("FIGURES: the demo's run lacked %lld of its stand-ins; started again\n",
                        qint64(kStandins - standins.size()));
            ::kill(pid_t(-run.processId()), SIGKILL);
            run.waitForFinished(30000);
            for (const Process &process : standins + QList<Process>{terminal}) {
                if (listed(process))
                    ::kill(pid_t(process.pid), SIGKILL);
            }
            dir = std::make_unique<QTemporaryDir>();
            ports = TestSupport::DemoPorts();
        }
    }

    bool startOnce()
    {
        build = layOutBuild(*dir);
        const QString home = dir->filePath(QStringLiteral("home"));
        if (build.isEmpty() || !QDir().mkpath(home + QStringLiteral("/run"))
            || !QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            || !ports.hold())
            return false;
        environment = TestSupport::terminalEnvironment(home);
        environment.remove(QStringLiteral("ZT4_PRINTER_JOBS"));
        environment.remove(QStringLiteral("ZT4_DEVICE_SIM_DIR"));
        ports.releaseAllBut();
        ports.insertInto(environment);
        log = dir->filePath(QStringLiteral("run.log"));
        startRun(run, environment, log, {BuildPaths::source("scripts/demo.sh"), build, QStringLiteral("standard")});
        return run.waitForStarted(30000);
    }

    // The run's stand-ins: the broker and the nine of this build.
    static constexpr qsizetype kStandins = 10;

    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QString build;
    TestSupport::DemoPorts ports;
    QProcessEnvironment environment;
    QString log;
    QProcess run;
};

// "table owner" for each scanner and scale row of a point.db, the owner its terminal's user id.
QStringList ownersOf(const QString &path)
{
    QStringList owners;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("owners"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT 'scanner', ifnull(terminal_user_id, 'none') FROM scanner UNION ALL "
                                          "SELECT 'scale', ifnull(terminal_user_id, 'none') FROM scale")))
                while (query.next())
                    owners << query.value(0).toString() + u' ' + query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("owners"));
    owners.sort();
    return owners;
}

QString tailOf(const QString &log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
}

int countIn(const QString &log, const QByteArray &text)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(text)) : 0;
}

} // namespace

class TestDemoStop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "terminal": the signal goes to the terminal; "run": to the run; "keyboard": to the run's
    // whole process group, as Ctrl+C in its terminal window sends it.
    void standinsEndWithTheTerminal_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("signal");
        QTest::newRow("the terminal is ended") << "terminal" << SIGTERM;
        QTest::newRow("the terminal is killed") << "terminal" << SIGKILL;
        QTest::newRow("the terminal crashes") << "terminal" << SIGSEGV;
        QTest::newRow("the run gets SIGTERM") << "run" << SIGTERM;
        QTest::newRow("the run gets Ctrl+C") << "keyboard" << SIGINT;
    }
    void standinsEndWithTheTerminal()
    {
        QFETCH(QString, target);
        QFETCH(int, signal);
        FirstRun demo;
        QVERIFY(demo.start());
        QProcess &run = demo.run;
        const QString &runLog = demo.log;
        const QString &build = demo.build;
        const qint64 runPid = run.processId();
        Process terminal;
        QList<Process> standins;
        // What a failing case leaves is ended here, each process by its number.
        const auto cleanUp = qScopeGuard([&] {
            for (const Process &process : standins + QList<Process>{terminal}) {
                if (process.pid > 0 && listed(process))
                    ::kill(pid_t(process.pid), SIGKILL);
            }
            if (run.state() != QProcess::NotRunning) {
                run.kill();
                run.waitForFinished(30000);
            }
        });
        const auto log = [&runLog] { return tailOf(runLog); };

        // The stand-ins start first; once the terminal runs, every one of them is there.
        QTRY_VERIFY2_WITH_TIMEOUT(findTerminal(runPid, &terminal, &standins), qPrintable(log()), 30000);
        QVERIFY2(standins.size() == FirstRun::kStandins, qPrintable(namesOf(standins).join(u' ') + u'\n' + log()));
        // Ended once it runs: it has signed in to the back office. (Its start loads plugins on
        // several threads at once, where a crash signal's dump can wait forever on the loader.)
        QTRY_VERIFY2_WITH_TIMEOUT(countIn(runLog, "POST /terminal/v1/oauth/token") > 0, qPrintable(log()), 30000);
        // The ports it took are written down for a second terminal while it runs.
        QVERIFY(QFileInfo::exists(build + QStringLiteral("/demo-ports")));

        if (target == QLatin1String("terminal"))
            QCOMPARE(::kill(pid_t(terminal.pid), signal), 0);
        else
            QCOMPARE(::kill(pid_t(target == QLatin1String("run") ? runPid : -runPid), signal), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(ended(terminal), qPrintable(log()), 30000);
        QElapsedTimer outlived;
        outlived.start();
        // The run ends with its terminal and leaves no stand-in behind, running or not collected.
        QTRY_VERIFY2_WITH_TIMEOUT(run.state() == QProcess::NotRunning, qPrintable(log()), 30000);
        QList<Process> left;
        std::copy_if(standins.cbegin(), standins.cend(), std::back_inserter(left), listed);
        QVERIFY2(left.isEmpty(), qPrintable(namesOf(left).join(u' ')));
        QVERIFY(!listed(terminal));
        // How soon is the script's to say (it waits 2 s, then kills), not the machine's load.
        std::printf("FIGURES: the run outlived its terminal by %lld ms\n", qint64(outlived.elapsed()));
        // Its status tells how the terminal, or the run, ended.
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 128 + signal);
        QVERIFY(!QFileInfo::exists(build + QStringLiteral("/demo-ports")));
    }

    // The README's second terminal: `run.sh --second` beside a demo that runs on ports of its own
    // (as --free-ports moves them) signs in to that demo's back office with the bar's terminal id,
    // keeps its data in a folder of its own and has its own scanner and scale, which it holds open;
    // the marking services, printer and card terminals are the point's. Its own stand-in ends with
    // it, and the first terminal runs on.
    void aSecondTerminalJoinsTheDemo()
    {
        FirstRun demo;
        QVERIFY(demo.start());
        QProcess &first = demo.run;
        const QString &firstLog = demo.log;
        const QString &build = demo.build;
        const QTemporaryDir &dir = *demo.dir;
        const TestSupport::DemoPorts &ports = demo.ports;
        Process firstTerminal;
        QList<Process> firstStandins;
        QProcess second;
        Process secondTerminal;
        QList<Process> secondStandins;
        const auto cleanUp = qScopeGuard([&] {
            for (const Process &process : firstStandins + secondStandins + QList<Process>{firstTerminal, secondTerminal}) {
                if (process.pid > 0 && listed(process))
                    ::kill(pid_t(process.pid), SIGKILL);
            }
            for (QProcess *run : {&first, &second}) {
                if (run->state() != QProcess::NotRunning) {
                    run->kill();
                    run->waitForFinished(30000);
                }
            }
        });
        QTRY_VERIFY2_WITH_TIMEOUT(findTerminal(first.processId(), &firstTerminal, &firstStandins), qPrintable(tailOf(firstLog)), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(countIn(firstLog, "POST /terminal/v1/oauth/token") == 1, qPrintable(tailOf(firstLog)), 30000);

        // Started as the README gives it, from a shell that has none of the demo's variables.
        QProcessEnvironment plain = TestSupport::terminalEnvironment(dir.filePath(QStringLiteral("home")));
        for (const QString &variable : TestSupport::DemoPorts::variables())
            plain.remove(variable);
        plain.insert(QStringLiteral("BUILD_DIR"), build);
        // A cmake that fails: a second terminal never builds.
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile cmake(bin + QStringLiteral("/cmake"));
        QVERIFY(cmake.open(QIODevice::WriteOnly) && cmake.write("#!/bin/sh\nexit 1\n") > 0);
        cmake.close();
        QVERIFY(cmake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        plain.insert(QStringLiteral("PATH"), bin + u':' + plain.value(QStringLiteral("PATH")));
        const QString secondLog = dir.filePath(QStringLiteral("second.log"));
        startRun(second, plain, secondLog, {BuildPaths::source("scripts/run.sh"), QStringLiteral("--second")});
        QVERIFY(second.waitForStarted(30000));
        QTRY_VERIFY2_WITH_TIMEOUT(findTerminal(second.processId(), &secondTerminal, &secondStandins), qPrintable(tailOf(secondLog)), 30000);
        QCOMPARE(namesOf(secondStandins), QStringList{QStringLiteral("zt4DeviceSim")});
        // It signs in to the first's back office.
        QTRY_VERIFY2_WITH_TIMEOUT(countIn(firstLog, "POST /terminal/v1/oauth/token") == 2, qPrintable(tailOf(firstLog)), 30000);

        const QStringList arguments = argumentsOf(secondTerminal.pid);
        QVERIFY2(arguments.join(u' ').contains(QStringLiteral("--host 127.0.0.1:%1").arg(ports.port.value("ZT4_BACKOFFICE_PORT"))),
                 qPrintable(arguments.join(u' ')));
        QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("--uuid")) + 1), DemoPoint::secondTerminalUuid);
        const QProcessEnvironment seen = environmentOf(secondTerminal.pid);
        const QString devices = build + QStringLiteral("/devices-2");
        QCOMPARE(seen.value(QStringLiteral("ZT4_DEMO_SCANNER")), devices + QStringLiteral("/scanner"));
        QCOMPARE(seen.value(QStringLiteral("ZT4_DEMO_SCALE")), devices + QStringLiteral("/scale"));
        const auto url = [&ports](const char *variable) {
            return QStringLiteral("http://127.0.0.1:%1").arg(ports.port.value(QString::fromLatin1(variable)));
        };
        QCOMPARE(seen.value(QStringLiteral("ZT4_MARKING_PRODUCTION_URL")), url("ZT4_MARKING_PORT"));
        QCOMPARE(seen.value(QStringLiteral("ZT4_MARKING_MODULE_PORT")), QString::number(ports.port.value("ZT4_MARKING_MODULE_PORT")));
        QCOMPARE(seen.value(QStringLiteral("ZT4_INTEGRATOR_PORT")), QString::number(ports.port.value("ZT4_INTEGRATOR_PORT")));
        QCOMPARE(seen.value(QStringLiteral("ZT4_DEMO_PRINTER")), QStringLiteral("127.0.0.1:%1").arg(ports.port.value("ZT4_PRINTER_PORT")));
        QCOMPARE(seen.value(QStringLiteral("ZT4_YANDEX_PAY_BASE_URL")), url("ZT4_YANDEX_PORT"));
        // Its own data folder: its point.db is there.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(build + QStringLiteral("/home-2/.local/share/Zentor/Zentor Terminal V4/point.db")),
                                  qPrintable(tailOf(secondLog)), 30000);
        // Its scanner and scale are the pseudo-terminals of its own folder, open in it and not in the first.
        const auto holds = [](const Process &process, const QString &link) {
            const QString device = QFileInfo(link).canonicalFilePath();
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.pid));
            for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
                if (!device.isEmpty() && QFileInfo(fds.filePath(fd)).canonicalFilePath() == device)
                    return true;
            }
            return false;
        };
        for (const char *device : {"/scanner", "/scale"}) {
            // Judged on the look that found it open: the devices are made anew, their ports closed and
            // opened again, each time their rows are read (its first exchange writes them), and a
            // second look can fall in between.
            QVERIFY2(QTest::qWaitFor([&] { return holds(secondTerminal, devices + QLatin1String(device)); }, 30000),
                     qPrintable(tailOf(secondLog)));
            QVERIFY(!holds(firstTerminal, devices + QLatin1String(device)));
            QVERIFY(!holds(secondTerminal, build + QStringLiteral("/devices") + QLatin1String(device)));
        }

        // Each terminal's scanner and scale are its own rows, by the id the back office gave it:
        // a row of no terminal would be taken by the other one too.
        const QString firstDb = dir.filePath(QStringLiteral("home/data/Zentor/Zentor Terminal V4/point.db"));
        const QString secondDb = build + QStringLiteral("/home-2/.local/share/Zentor/Zentor Terminal V4/point.db");
        QTRY_COMPARE_WITH_TIMEOUT(ownersOf(firstDb), QStringList({QStringLiteral("scale 100"), QStringLiteral("scanner 100")}),
                                  30000);
        QTRY_COMPARE_WITH_TIMEOUT(ownersOf(secondDb).filter(QStringLiteral(" 101")),
                                  QStringList({QStringLiteral("scale 101"), QStringLiteral("scanner 101")}), 30000);
        QCOMPARE(ownersOf(secondDb).filter(QRegularExpression(QStringLiteral(" (?!10[01]$)"))), QStringList());

        // Each terminal is on the point's broker under a login of its own, which is its client id
        // there; the shared login is nobody's.
        const QString brokerLog = build + QStringLiteral("/mqtt/mosquitto.log");
        QTRY_VERIFY2_WITH_TIMEOUT(countIn(brokerLog, "as terminal-1 ") > 0 && countIn(brokerLog, "as terminal-2 ") > 0,
                                  qPrintable(tailOf(brokerLog)), 30000);
        QCOMPARE(countIn(brokerLog, "u'demo'"), 0);
        QCOMPARE(QFile::permissions(build + QStringLiteral("/mqtt/logins")) & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());

        QCOMPARE(::kill(pid_t(secondTerminal.pid), SIGTERM), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(second.state() == QProcess::NotRunning, qPrintable(tailOf(secondLog)), 30000);
        QCOMPARE(second.exitCode(), 128 + SIGTERM);
        QList<Process> left;
        std::copy_if(secondStandins.cbegin(), secondStandins.cend(), std::back_inserter(left), listed);
        QVERIFY2(left.isEmpty(), qPrintable(namesOf(left).join(u' ')));
        // The first runs on with all of its stand-ins.
        QVERIFY(listed(firstTerminal));
        QVERIFY(std::all_of(firstStandins.cbegin(), firstStandins.cend(), listed));
        QVERIFY(QFileInfo::exists(build + QStringLiteral("/demo-ports")));
    }
};

QTEST_GUILESS_MAIN(TestDemoStop)
#include "tst_demostop.moc"
