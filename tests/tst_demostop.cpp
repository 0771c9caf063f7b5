// The demo's run (scripts/demo.sh, which the run command hands over to once it has built) stops
// every stand-in it started as soon as the terminal has exited, however the terminal ended, and
// when the run itself gets SIGTERM or Ctrl+C: no stand-in outlives the terminal by more than a
// moment, and none is left in the process table once the run has ended.
#include "support/BuildPaths.h"
#include "support/DemoPorts.h"
#include "support/TerminalEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <iterator>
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

QStringList namesOf(const QList<Process> &processes)
{
    QStringList names;
    for (const Process &process : processes)
        names << QString::fromUtf8(process.name);
    return names;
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
        // A folder laid out as a build: the stand-ins and the terminal of this one, and the
        // run's own files (broker, devices, printed jobs) in the folder itself.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString build = dir.filePath(QStringLiteral("build"));
        const QFileInfo app(BuildPaths::appBinary());
        QVERIFY(QDir().mkpath(build + QStringLiteral("/src/zt4App")));
        QVERIFY(QFile::link(app.absoluteFilePath(), build + QStringLiteral("/src/zt4App/zt4App")));
        QVERIFY(QFile::link(QFileInfo(BuildPaths::backofficeSim()).absoluteDir().absoluteFilePath(QStringLiteral("..")),
                            build + QStringLiteral("/standins")));

        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = TestSupport::terminalEnvironment(home);
        environment.remove(QStringLiteral("ZT4_PRINTER_JOBS"));
        environment.remove(QStringLiteral("ZT4_DEVICE_SIM_DIR"));
        TestSupport::DemoPorts ports;
        QVERIFY(ports.hold());
        ports.releaseAllBut();
        ports.insertInto(environment);

        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setStandardOutputFile(dir.filePath(QStringLiteral("run.log")));
        // A process group of its own, as a command typed in a terminal window gets.
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(QStringLiteral("/bin/bash"), {BuildPaths::source("scripts/demo.sh"), build, QStringLiteral("standard")});
        QVERIFY(run.waitForStarted(30000));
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
        const auto log = [&dir] {
            QFile file(dir.filePath(QStringLiteral("run.log")));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
        };

        // The stand-ins start first; once the terminal runs, every one of them is there.
        const QString appPath = app.canonicalFilePath();
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                standins = childrenOf(runPid);
                for (qsizetype i = 0; i < standins.size(); ++i) {
                    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(standins.at(i).pid)).canonicalFilePath() == appPath) {
                        terminal = standins.takeAt(i);
                        return true;
                    }
                }
                return false;
            }(),
            qPrintable(log()), 30000);
        QVERIFY2(standins.size() == 10, qPrintable(namesOf(standins).join(u' ') + u'\n' + log()));
        // Ended once it runs: it has signed in to the back office. (Its start loads plugins on
        // several threads at once, where a crash signal's dump can wait forever on the loader.)
        const auto signedIn = [&dir] {
            QFile file(dir.filePath(QStringLiteral("run.log")));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("POST /terminal/v1/oauth/token");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(signedIn(), qPrintable(log()), 30000);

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
        QVERIFY2(outlived.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(outlived.elapsed())));
        // Its status tells how the terminal, or the run, ended.
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 128 + signal);
    }
};

QTEST_GUILESS_MAIN(TestDemoStop)
#include "tst_demostop.moc"
