#pragma once

#include "StandinHttpServer.h"

#include <QObject>
#include <QString>

// A local marking module on 127.0.0.1: status, initialisation and the code
// check, each behind Basic authentication with the expected login and
// password (401 with a JSON description otherwise). By default it reports
// "ready" and passes every code with a fresh request id; tests script its
// routes through server().
class LocalModuleStandin : public QObject
{
    Q_OBJECT
public:
    static inline const QString statusPath = QStringLiteral("/api/v1/status");
    static inline const QString initPath = QStringLiteral("/api/v1/init");
    static inline const QString checkPath = QStringLiteral("/api/v1/cis/outCheck");

    LocalModuleStandin(const QString &login, const QString &password, QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.port(); }
    StandinHttpServer *server() { return &m_server; }

    static QJsonObject status(const QString &word);
    // The module's verdict on one code: request id, instance, version, blocked or not.
    static QJsonObject verdict(bool blocked, int code = 0);

private:
    StandinHttpServer m_server;
};
