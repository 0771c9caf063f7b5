#pragma once

#include "core/CrashPoint.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

// A child test program that works on a home folder and is killed outright at
// a named crash point, so a test can check what a real crash leaves there.
namespace CrashChild {

// Runs the program on the home folder with the crash point armed (none when
// empty) and the mode as its last argument, to its end or its kill; from
// diskFullAt on, its writes fail as on a full disk. The child's output lands in
// output. Answers whether it was killed.
inline bool run(const QString &program, const QString &home, const QString &point, const QString &mode, QString *output,
                const QString &diskFullAt = QString())
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("ZT4_TEST_HOME"), home);
    environment.insert(QString::fromLatin1(CrashPoint::kVariable), point);
    environment.insert(QString::fromLatin1(CrashPoint::kDiskFullVariable), diskFullAt);
    child.setProcessEnvironment(environment);
    child.start(program, {QCoreApplication::organizationName(), QCoreApplication::applicationName(), mode});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    *output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace CrashChild
