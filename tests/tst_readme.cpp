// The README's commands that run with no window, run as the README gives them: each stand-in it
// names answers --help, each device stand-in command works from a clone's folder with its relative
// --dir, and each SQL query it gives runs on a point.db the real migrations made, in the folder it names.
#include "support/BuildPaths.h"

#include "services/db/DBService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QString readme()
{
    QFile file(BuildPaths::source("README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The README's inline code, in its order.
QStringList codeSpans()
{
    QStringList spans;
    static const QRegularExpression span(QStringLiteral("`([^`\\n]+)`"));
    for (auto it = span.globalMatch(readme()); it.hasNext();)
        spans << it.next().captured(1);
    return spans;
}

// This build's stand-in programs by name.
QMap<QString, QString> standins()
{
    QMap<QString, QString> found;
    const QString root = QFileInfo(BuildPaths::backofficeSim()).absoluteDir().absoluteFilePath(QStringLiteral(".."));
    for (QDirIterator it(root, QDir::Files | QDir::Executable, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo program(it.next());
        if (program.fileName().startsWith(QLatin1String("zt4")) && program.fileName().endsWith(QLatin1String("Sim")))
            found.insert(program.fileName(), program.absoluteFilePath());
    }
    return found;
}

} // namespace

class TestReadme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNamedStandinAnswersHelp()
    {
        const QMap<QString, QString> built = standins();
        static const QRegularExpression name(QStringLiteral("\\bzt4\\w+Sim\\b"));
        QSet<QString> named;
        for (auto it = name.globalMatch(readme()); it.hasNext();)
            named << it.next().captured();
        QVERIFY(named.size() >= 9);
        for (const QString &standin : std::as_const(named)) {
            QVERIFY2(built.contains(standin), qPrintable(standin + QStringLiteral(" is not built")));
            QProcess help;
            help.start(built.value(standin), {QStringLiteral("--help")});
            QVERIFY(help.waitForFinished(30000));
            QCOMPARE(help.exitCode(), 0);
            QVERIFY2(help.readAllStandardOutput().contains("Usage:"), qPrintable(standin));
        }
    }

    // Each port variable the run command checks is named in the README's table of stand-ins.
    void everyPortVariableIsNamed()
    {
        QFile script(BuildPaths::source("scripts/run.sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        const qsizetype from = text.indexOf(QStringLiteral("PORT_VARS=("));
        QVERIFY(from >= 0);
        const QString list = text.mid(from, text.indexOf(u')', from) - from);
        static const QRegularExpression variable(QStringLiteral("ZT4_\\w+_PORT"));
        int count = 0;
        for (auto it = variable.globalMatch(list); it.hasNext(); ++count) {
            const QString name = it.next().captured();
            QVERIFY2(readme().contains(QStringLiteral("`%1`").arg(name)), qPrintable(name));
        }
        QCOMPARE(count, 12);
    }

    // From a folder laid out as a clone's (build-release/standins, build-release/devices and the
    // second terminal's build-release/devices-2), with the stand-ins on PATH: a device stand-in
    // serves each folder the README's commands name, as the run command starts them, and every
    // command the README gives it succeeds on the folder it names.
    void deviceCommandsRunFromTheClone()
    {
        const QStringList commands = codeSpans().filter(QRegularExpression(QStringLiteral("^zt4DeviceSim --dir ")));
        QVERIFY(commands.size() >= 4);
        QStringList folders;
        for (const QString &command : commands)
            folders << command.section(u' ', 2, 2);
        folders.removeDuplicates();
        QCOMPARE(folders, (QStringList{QStringLiteral("build-release/devices"), QStringLiteral("build-release/devices-2")}));
        QTemporaryDir clone;
        QVERIFY(clone.isValid());
        const QString program = standins().value(QStringLiteral("zt4DeviceSim"));
        QVERIFY(!program.isEmpty());
        QVERIFY(QDir(clone.path()).mkpath(QStringLiteral("build-release")));
        std::vector<std::unique_ptr<QProcess>> servers;
        for (const QString &folder : std::as_const(folders)) {
            auto &server = servers.emplace_back(std::make_unique<QProcess>());
            server->setWorkingDirectory(clone.path());
            server->start(program, {QStringLiteral("--dir"), folder});
            QVERIFY(server->waitForStarted(30000));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(clone.filePath(folder + QStringLiteral("/scanner"))), 30000);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QFileInfo(program).absolutePath() + u':' + environment.value(QStringLiteral("PATH")));
        environment.remove(QStringLiteral("ZT4_DEVICE_SIM_DIR"));
        for (const QString &command : commands) {
            QProcess shell;
            shell.setWorkingDirectory(clone.path());
            shell.setProcessEnvironment(environment);
            shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), command});
            QVERIFY(shell.waitForFinished(30000));
            QVERIFY2(shell.exitCode() == 0, qPrintable(command + u'\n' + QString::fromUtf8(shell.readAllStandardError())));
        }
        for (auto &server : servers) {
            server->terminate();
            QVERIFY(server->waitForFinished(30000));
        }
    }

    void queriesRunOnAMigratedDatabase()
    {
        DBService database;
        database.run();
        QVERIFY(database.connection().isOpen());
        // The README's sqlite3 command opens the file the terminal keeps.
        const QString sqlite = codeSpans().filter(QRegularExpression(QStringLiteral("^sqlite3 "))).value(0);
        QVERIFY(sqlite.endsWith(QStringLiteral("/\"Zentor Terminal V4\"/") + QFileInfo(database.path()).fileName()));

        const QStringList queries = codeSpans().filter(QRegularExpression(QStringLiteral("^SELECT .*;$")));
        QVERIFY(queries.size() >= 3);
        for (const QString &statement : queries) {
            QSqlQuery query(database.connection());
            QVERIFY2(query.exec(statement), qPrintable(statement + u' ' + query.lastError().text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestReadme)
#include "tst_readme.moc"
