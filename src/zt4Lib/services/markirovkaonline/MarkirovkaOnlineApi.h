#pragma once

#include "MarkirovkaOnlineResponse.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// The terminal's client of the marking operator's online check: the list of
// CDN hosts, the health check of one host, and the check of one code. The
// requests run on the pool and their futures complete there; failures arrive
// as NetworkException. The API key goes only into the request header.
class MarkirovkaOnlineApi : public QObject
{
    Q_OBJECT
public:
    explicit MarkirovkaOnlineApi(QObject *parent = nullptr);

    // Set by the owning service on each run; read when a request is built.
    void setBaseUrl(const QString &baseUrl);
    QString baseUrl() const;
    void setTimeout(int timeoutMs);
    int timeout() const;

    QFuture<QList<QString>> requestCDNs(const QString &apiKey);
    // Milliseconds from sending the health check to handling its answer.
    QFuture<qint64> requestPingCDN(const QString &host, const QString &apiKey);
    // code is the Base64 text of the scanned bytes.
    QFuture<MarkirovkaOnlineResponse> requestCheckMarkCode(const QByteArray &code, const QString &host,
                                                            const QString &apiKey, const QString &fiscalDriveNumber);

private:
    mutable QMutex m_mutex;
    QString m_baseUrl;
    int m_timeoutMs = 1500;
};
