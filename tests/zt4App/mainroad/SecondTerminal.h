#pragma once

// The README's second terminal of the demo point (`run.sh --second`: the bar's terminal id, a home
// of its own, the simulated registers, the point's back office, broker and printer) as a program
// of its own beside the window (tests/zt4App/mainroad/child), driven a line at a time. It reaches
// the back office through a link the test cuts as a pulled cable would, and its link to the broker
// is stopped and started again on the test's word.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "services/api/TerminalFingerprint.h"
#include "support/BuildPaths.h"
#include "support/CuttableLink.h"
#include "support/LineDriven.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SecondTerminal
{
public:
    ~SecondTerminal() { stop(); }

    // Started on the demo's command line for a second terminal, the back office behind the link
    // (cut from the start unless `linked`); the devices of the first terminal (the scale, the
    // scanner) are not its own. Started again after stop(), it runs on the same home.
    bool start(quint16 officePort, const QStringList &notOwn, bool linked = true)
    {
        m_link = std::make_unique<TestSupport::CuttableLink>(officePort);
        if (!m_home.isValid() || (linked && !m_link->open()))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("ZT4_TEST_HOME"), m_home.path());
        environment.insert(QStringLiteral("ZT4_CHILD_ORGANIZATION"), QCoreApplication::organizationName());
        environment.insert(QStringLiteral("ZT4_CHILD_APPLICATION"), QCoreApplication::applicationName());
        for (const QString &variable : notOwn)
            environment.remove(variable);
        return m_process.start(BuildPaths::secondTerminalChild(),
                               {QStringLiteral("--demo-registers"), QStringLiteral("--host"),
                                QStringLiteral("127.0.0.1:%1").arg(m_link->port()), QStringLiteral("--use-http"),
                                QStringLiteral("--uuid"), DemoPoint::secondTerminalUuid},
                               environment, log());
    }

    // The secret of the second terminal's device, made in the data folder its program will use (its
    // home's test-mode folder of the window's organisation and application): for its owner to register.
    QString fingerprint() const { return TerminalFingerprint::ofFolder(dataFolder()); }

    // Its data folder, where point.db lives (the settings are outside it).
    QString dataFolder() const
    {
        return m_home.path() + QStringLiteral("/.qttest/share/") + QCoreApplication::organizationName() + QLatin1Char('/')
               + QCoreApplication::applicationName();
    }

    void stop() { m_process.stop(); }

    // One command, its one line of answer (empty after 30 s); the test's event loop runs meanwhile,
    // which relays the link.
    QJsonObject ask(const QJsonObject &command) { return m_process.ask(command); }
    // A flow dispatched as its screen would: its answer's texts.
    QStringList flow(const QString &name, const QJsonObject &args = {})
    {
        const QJsonObject said = ask({{QStringLiteral("flow"), name}, {QStringLiteral("args"), args}});
        if (!said.contains(QStringLiteral("answer")))
            return {QStringLiteral("no answer")};
        QStringList texts;
        for (const QJsonValue &text : said.value(QStringLiteral("answer")).toArray())
            texts << text.toString();
        return texts;
    }
    QJsonObject state() { return ask({{QStringLiteral("state"), true}}); }

    // Off its network: the back office's link dropped and refused, the broker's stopped unless
    // only the back office is cut.
    bool cutOff(bool broker = true)
    {
        m_link->cut();
        return !broker || ask({{QStringLiteral("broker"), false}}).contains(QStringLiteral("answer"));
    }
    bool plugBack(bool broker = true)
    {
        return m_link->open() && (!broker || ask({{QStringLiteral("broker"), true}}).contains(QStringLiteral("answer")));
    }

    // The rows of a statement over its point.db, read only.
    QList<QVariantList> read(const QString &sql)
    {
        if (m_database.isEmpty()) {
            QDirIterator found(m_home.path(), {QStringLiteral("point.db")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            m_database = found.hasNext() ? found.next() : QString();
        }
        return m_database.isEmpty() ? QList<QVariantList>() : DemoPointHarness::readDatabase(m_database, sql);
    }

    // The end of what it logged, for a failure's message.
    QByteArray logTail() const
    {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(4000) : QByteArray();
    }

private:
    QString log() const { return m_home.filePath(QStringLiteral("terminal.log")); }

    QTemporaryDir m_home;
    std::unique_ptr<TestSupport::CuttableLink> m_link;
    LineDriven::Program m_process;
    QString m_database;
};
