#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>

namespace TestSupport {

// The port the started back-office program says it listens on, its output so far gathered into
// `printed`; empty when it said none within 30 s.
inline QString backofficeListening(QProcess &backoffice, QByteArray *printed)
{
    const QRegularExpression listening(QStringLiteral("on 127\\.0\\.0\\.1:(\\d+)"));
    const bool said = QTest::qWaitFor(
        [&] { return listening.match(QString::fromUtf8(*printed += backoffice.readAllStandardOutput())).hasMatch(); },
        30000);
    return said ? listening.match(QString::fromUtf8(*printed)).captured(1) : QString();
}

} // namespace TestSupport
