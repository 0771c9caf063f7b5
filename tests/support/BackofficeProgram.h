#pragma once

#include "support/BuildPaths.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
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

// The demo back-office program on a free port of 127.0.0.1, killed when this goes: started with
// `arguments` besides "--port 0", under `environment`.
class BackofficeSim
{
public:
    BackofficeSim() = default;
    BackofficeSim(const BackofficeSim &) = delete;
    BackofficeSim &operator=(const BackofficeSim &) = delete;
    ~BackofficeSim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Whether it started and said its port within 30 s.
    bool start(const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(BuildPaths::backofficeSim(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        if (!m_process.waitForStarted())
            return false;
        m_port = backofficeListening(m_process, &m_printed);
        return !m_port.isEmpty();
    }

    const QString &port() const { return m_port; }
    // Its output so far.
    const QByteArray &printed()
    {
        m_printed += m_process.readAllStandardOutput();
        return m_printed;
    }

private:
    QProcess m_process;
    QByteArray m_printed;
    QString m_port;
};

} // namespace TestSupport
