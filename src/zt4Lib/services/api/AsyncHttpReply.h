#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>

class QNetworkReply;

// The one road for an HTTP request of the domain code: the request goes out
// exactly as prepared, on a pool thread with that thread's network manager,
// and the future delivers the finished reply, which the caller reads and
// deletes (later: it lives on the pool thread). Only the time-out fails the
// future, with a NetworkException; any other error is the reply's to tell.
class AsyncHttpReply
{
public:
    static constexpr int getTimeoutMs = 30000;

    static QFuture<QNetworkReply *> get(const QNetworkRequest &request, bool ignoreSslErrors);
    static QFuture<QNetworkReply *> post(const QNetworkRequest &request, const QByteArray &body, bool ignoreSslErrors,
                                         int timeoutMs);
    static QFuture<QNetworkReply *> put(const QNetworkRequest &request, const QByteArray &body, bool ignoreSslErrors,
                                        int timeoutMs);
    static QFuture<QNetworkReply *> deleteResource(const QNetworkRequest &request, bool ignoreSslErrors, int timeoutMs);
};
