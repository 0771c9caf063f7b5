#pragma once

#include "core/CrashPoint.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QString>

// A child test program that works on a home folder and is killed outright at
// a named crash point, so a test can check what a real crash leaves there.
namespace CrashChild {

// Runs the program on the home folder with the crash point armed (none when
// empty) and the mode as its last argument, to its end or its kill; from
// diskFullAt on, its writes fail as on a full disk; extra goes into its
// environment. The child's output lands in output. Answers whether it was killed.
inline bool run(const QString &program, const QString &home, const QString &point, const QString &mode, QString *output,
                const QString &diskFullAt = QString(), const QMap<QString, QString> &extra = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("ZT4_TEST_HOME"), home);
    environment.insert(QString::fromLatin1(CrashPoint::kVariable), point);
    environment.insert(QString::fromLatin1(CrashPoint::kDiskFullVariable), diskFullAt);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    child.setProcessEnvironment(environment);
    child.start(program, {QCoreApplication::organizationName(), QCoreApplication::applicationName(), mode});
    // With peers to serve (a register stand-in of this process), the event loop runs meanwhile.
    const bool ended = extra.isEmpty()
        ? child.waitForFinished(60000)
        : QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    *output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    return child.exitStatus() == QProcess::CrashExit;
}

// In the child, after its application object: the test's own names, so that the database
// lies where the test put it; answers the mode run() gave.
inline QString modeOfChild(int argc, char *argv[])
{
    if (argc > 2) {
        QCoreApplication::setOrganizationName(QString::fromLocal8Bit(argv[1]));
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    }
    QStandardPaths::setTestModeEnabled(true);
    return argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
}

} // namespace CrashChild
