#pragma once

#include "BuildPaths.h"
#include "ClosedPort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>
#include <pwd.h>
#include <unistd.h>
#include <sys/types.h>

namespace TestSupport {

// A real mosquitto on a free port of 127.0.0.1 that refuses anonymous
// clients; one login is allowed, more with addLogin(). kill() ends it by its pid
// without warning (a crash, as far as clients can tell); start() brings it back
// on the same port. runAsThePoint() runs it with the demo's own options
// (scripts/mosquitto-point.conf: each login is its client's id).
class MosquittoBroker
{
public:
    explicit MosquittoBroker(const QString &user = QStringLiteral("terminal"),
                             const QString &password = QStringLiteral("secret"))
        : m_user(user)
        , m_password(password)
        , m_port(m_held.port())
    {
    }

    ~MosquittoBroker() { kill(); }

    static bool available()
    {
        return !program().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("mosquitto_passwd")).isEmpty();
    }

    // Before the first start.
    void addLogin(const QString &user, const QString &password) { m_logins.append({user, password}); }
    void runAsThePoint() { m_asThePoint = true; }
    // The demo's logins and their ACL, as its run writes them (scripts/mosquitto-logins.sh) for
    // the point's topic: user() and password() become the shared watching login, terminalLogin(n)
    // the n-th terminal's (from 1). Before the first start; false when the script failed.
    bool usePointLogins(const QString &topic, int count)
    {
        if (!m_dir.isValid())
            return false;
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZT4_MQTT_LOGIN"), m_user);
        environment.insert(QStringLiteral("ZT4_MQTT_PASSWORD"), m_password);
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral("bash"), {BuildPaths::source("scripts/mosquitto-logins.sh"), m_dir.path(), topic,
                                              QString::number(count)});
        if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            return false;
        QFile logins(m_dir.filePath(QStringLiteral("logins")));
        if (!logins.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        while (!logins.atEnd()) {
            const QStringList fields = QString::fromUtf8(logins.readLine()).simplified().split(u' ');
            if (fields.size() == 3 && fields[0] == QLatin1String("terminal"))
                m_terminalLogins.append({fields[1], fields[2]});
        }
        m_pointLogins = true;
        return m_terminalLogins.size() == count;
    }
    std::pair<QString, QString> terminalLogin(int n) const { return m_terminalLogins.value(n - 1); }
    // What the broker wrote on its output since it started (with "log_type all": each denied
    // publication, by the client id that the point's options make its login).
    QByteArray output()
    {
        m_output += m_process.readAll();
        return m_output;
    }
    // Lines added to the configuration, such as a queue bound.
    void addConfig(const QString &lines) { m_extra += lines + u'\n'; }

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    quint16 port() const { return m_port; }
    // The files of the point's logins (usePointLogins): "logins" and the hashed "passwd" it reads.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    qint64 pid() const { return m_process.processId(); }

    // Writes the configuration, starts the broker and waits until it
    // listens. The first start takes another port if its own was taken
    // meanwhile; a later one comes back on the same port.
    bool start()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!m_dir.isValid() || !writeConfig())
                return false;
            const Outcome outcome = launch();
            if (outcome == Outcome::Listening)
                return true;
            if (outcome == Outcome::Failed || m_started || !m_held.hold(0))
                return false;
            m_port = m_held.port();
        }
        return false;
    }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
        // Kept for the next start (best effort: a connection may still hold it).
        m_held.hold(m_port);
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    enum class Outcome { Listening, PortTaken, Failed };

    Outcome launch()
    {
        m_held.release();
        m_process.setProgram(program());
        m_process.setArguments({QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(30000))
            return Outcome::Failed;
        // Its own line, not a connect: another listener on the port would answer one too.
        QByteArray log;
        m_output.clear();
        while (!log.contains(" running") && m_process.state() != QProcess::NotRunning) {
            if (!m_process.waitForReadyRead(30000) && m_process.state() != QProcess::NotRunning)
                break;
            log += m_process.readAll();
        }
        log += m_process.readAll();
        m_output = log;
        if (log.contains(" running") && m_process.state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
            if (probe.waitForConnected(30000)) {
                m_started = true;
                return Outcome::Listening;
            }
        }
        qWarning("mosquitto did not start: %s", log.constData());
        kill();
        return log.contains("Address already in use") ? Outcome::PortTaken : Outcome::Failed;
    }

    static QString program()
    {
        QString path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin")});
        return path;
    }

    bool writeConfig()
    {
        const QString passwordFile = m_dir.filePath(QStringLiteral("passwd"));
        if (!m_pointLogins && !QFile::exists(passwordFile)) {
            const int rc = QProcess::execute(QStringLiteral("mosquitto_passwd"),
                                             {QStringLiteral("-c"), QStringLiteral("-b"), passwordFile, m_user, m_password});
            if (rc != 0)
                return false;
            for (const auto &[user, password] : std::as_const(m_logins)) {
                if (QProcess::execute(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-b"), passwordFile, user, password}) != 0)
                    return false;
            }
        }
        QString options = m_extra;
        if (m_pointLogins)
            options += QStringLiteral("acl_file %1\n").arg(m_dir.filePath(QStringLiteral("acl")));
        if (m_asThePoint) {
            QFile point(BuildPaths::source("scripts/mosquitto-point.conf"));
            if (!point.open(QIODevice::ReadOnly))
                return false;
            options += QString::fromUtf8(point.readAll());
        }
        QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Started as root, mosquitto would switch to its own user, who cannot
        // read this private folder; it stays the user the test runs as.
        const struct passwd *self = getpwuid(getuid());
        // The log goes to stderr, unbuffered: start() reads it as it comes.
        config.write(QStringLiteral("listener %1 127.0.0.1\n"
                                    "allow_anonymous false\n"
                                    "password_file %2\n"
                                    "persistence false\n"
                                    "log_dest stderr\n"
                                    "user %3\n")
                         .arg(m_port)
                         .arg(passwordFile)
                         .arg(QString::fromLocal8Bit(self ? self->pw_name : "root"))
                         .toUtf8()
                     + options.toUtf8());
        return true;
    }

    QString m_user;
    QString m_password;
    QList<std::pair<QString, QString>> m_logins;
    bool m_asThePoint = false;
    bool m_pointLogins = false;
    QList<std::pair<QString, QString>> m_terminalLogins;
    QByteArray m_output;
    QString m_extra;
    HeldPort m_held;
    quint16 m_port;
    bool m_started = false;
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace TestSupport
