#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>

class QHttpMultiPart;
class QNetworkReply;
class QThreadPool;

// The one road for an HTTP request of the domain code: the request goes out
// exactly as prepared, on a pool thread with that thread's network manager,
// and the future delivers the finished reply, which the caller reads and
// deletes (it lives on the pool thread that made it). Only the time-out fails
// the future, with a NetworkException; any other error is the reply's to tell.
class AsyncHttpReply
{
public:
    static constexpr int getTimeoutMs = 30000;

    AsyncHttpReply() = default;

    static QFuture<QNetworkReply *> get(const QNetworkRequest &request, bool ignoreSslErrors);
    static QFuture<QNetworkReply *> post(const QNetworkRequest &request, const QByteArray &body, bool ignoreSslErrors,
                                         int timeoutMs);
    // The multipart body stays the caller's: it must live until the future has
    // delivered or failed, and the caller releases it (and what it streams) then.
    static QFuture<QNetworkReply *> post(const QNetworkRequest &request, QHttpMultiPart *multipart,
                                         bool ignoreSslErrors, int timeoutMs);
    static QFuture<QNetworkReply *> put(const QNetworkRequest &request, const QByteArray &body, bool ignoreSslErrors,
                                        int timeoutMs);
    static QFuture<QNetworkReply *> deleteResource(const QNetworkRequest &request, bool ignoreSslErrors, int timeoutMs);

    // The pool the requests run on, apart from the pool that waits for them.
    static QThreadPool *pool();

    // Releases a delivered reply: at once on the thread that owns it, later elsewhere.
    static void release(QNetworkReply *reply);
};
