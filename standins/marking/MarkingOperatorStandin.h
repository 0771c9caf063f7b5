#pragma once

#include "StandinHttpServer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The marking operator's online check on 127.0.0.1: a main address that
// lists its CDN hosts (each a port of its own on 127.0.0.1), and on every
// host the health check and the code check. Every request must carry the
// expected "X-API-KEY" or gets 401. By default a host answers a code check
// with a sellable verdict for the code it was sent; tests script a host's
// routes through host(i).
class MarkingOperatorStandin : public QObject
{
    Q_OBJECT
public:
    static inline const QString listPath = QStringLiteral("/api/v4/true-api/cdn/info");
    static inline const QString healthPath = QStringLiteral("/api/v4/true-api/cdn/health/check");
    static inline const QString checkPath = QStringLiteral("/api/v4/true-api/codes/check");

    explicit MarkingOperatorStandin(const QString &apiKey, QObject *parent = nullptr);
    ~MarkingOperatorStandin() override;

    // The main address and hostCount hosts; ports 0 take free ones.
    bool listen(int hostCount, quint16 mainPort = 0, quint16 firstHostPort = 0);

    StandinHttpServer *main() { return &m_main; }
    StandinHttpServer *host(int index) { return m_hosts.at(index).get(); }
    int hostCount() const { return int(m_hosts.size()); }
    QString baseUrl() const { return m_main.baseUrl(); }
    QString hostUrl(int index) const { return m_hosts.at(index)->baseUrl(); }
    // Code check requests over all hosts.
    int checkCount() const;

    // A sellable verdict for one code text, with a fresh request id.
    static QJsonObject goodVerdict(const QString &code);

private:
    QString m_apiKey;
    StandinHttpServer m_main;
    QList<std::shared_ptr<StandinHttpServer>> m_hosts;
};
