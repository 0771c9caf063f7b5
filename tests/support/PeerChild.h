#pragma once

// A terminal of the point beside the one a test drives in its own process, as a program of its
// own (tests/zt4App/mainroad/child/PeerTerminalChild.cpp) on its own home.
#include "support/BuildPaths.h"
#include "support/DbTestSupport.h"
#include "support/LineDriven.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <algorithm>

class PeerChild
{
public:
    bool start(const QString &home, const QJsonObject &config)
    {
        m_home = home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("ZT4_TEST_HOME"), home);
        environment.insert(QStringLiteral("ZT4_CHILD_ORGANIZATION"), QCoreApplication::organizationName());
        environment.insert(QStringLiteral("ZT4_CHILD_APPLICATION"), QCoreApplication::applicationName());
        environment.insert(QStringLiteral("ZT4_PEER"), QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)));
        return m_process.start(BuildPaths::peerTerminalChild(), {}, environment, home + QStringLiteral("/terminal.log"));
    }
    void stop() { m_process.stop(); }
    QJsonObject ask(const QJsonObject &command) { return m_process.ask(command); }
    bool exchange() { return ask({{QStringLiteral("exchange"), true}}).contains(QStringLiteral("answer")); }
    bool onBroker(bool on) { return ask({{QStringLiteral("broker"), on}}).contains(QStringLiteral("answer")); }
    // Whether it is on the broker within 30 s all told, however slowly it answers.
    bool connected()
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const int left = int(std::max<qint64>(1, deadline.remainingTime()));
            if (m_process.ask({{QStringLiteral("state"), true}}, left).value(QStringLiteral("peers")).toBool())
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    // The rows of a statement over its point.db, on a connection of this process's.
    QStringList rows(const QString &sql) const
    {
        const QString name = QStringLiteral("peer-child-read");
        QStringList found;
        {
            const QSqlDatabase db = DbTestSupport::openFile(
                name, m_home + QStringLiteral("/.qttest/share/") + QCoreApplication::organizationName() + QLatin1Char('/')
                          + QCoreApplication::applicationName() + QStringLiteral("/point.db"));
            found = DbTestSupport::rows(db, sql);
        }
        DbTestSupport::closeConnection(name);
        return found;
    }
    QByteArray logTail() const
    {
        QFile file(m_home + QStringLiteral("/terminal.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(3000) : QByteArray();
    }

private:
    QString m_home;
    LineDriven::Program m_process;
};

