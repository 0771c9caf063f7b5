#include "BrokerPasswords.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdio>

#include <sys/types.h>

bool BrokerPasswords::write(const QString &passwordFile, const QList<BackofficeStandin::MqttLogin> &logins)
{
    const QString plain = passwordFile + QStringLiteral(".new");
    {
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        for (const BackofficeStandin::MqttLogin &login : logins)
            file.write((login.login + u':' + login.password + u'\n').toUtf8());
        if (!file.flush())
            return false;
    }
    const bool hashed = QProcess::execute(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), plain}) == 0;
    if (!hashed) {
        QFile::remove(plain);
        return false;
    }
    // rename(2): the broker reads the old file or the new one, never half of one.
    return std::rename(QFile::encodeName(plain).constData(), QFile::encodeName(passwordFile).constData()) == 0;
}

bool BrokerPasswords::reload(const QString &pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok && pid > 1 && ::kill(pid_t(pid), SIGHUP) == 0;
}
