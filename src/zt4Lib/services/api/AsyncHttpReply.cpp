#include "AsyncHttpReply.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/NetworkException.h"
#include "db/ThreadStorage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#if QT_CONFIG(ssl)
#include <QSslError>
#endif

#include <functional>

namespace {

using Send = std::function<QNetworkReply *(QNetworkAccessManager *)>;

// The loops of the requests in flight. When the application ends they end at once: its
// request pool, destroyed with it, waits for them, and an unanswered request would hold
// the exit until its time-out.
struct InFlight
{
    QMutex mutex;
    QSet<QEventLoop *> loops;
    bool ending = false;
};

InFlight &inFlight()
{
    static InFlight requests;
    return requests;
}

void endInFlight()
{
    InFlight &requests = inFlight();
    QMutexLocker lock(&requests.mutex);
    requests.ending = true;
    // Quit from here, as QThread::exit() quits another thread's loops: the application is
    // gone by now, and no event posted to a pool thread would be delivered.
    for (QEventLoop *loop : std::as_const(requests.loops))
        loop->quit();
}

// Runs on a pool thread; the reply stays there, owned by the thread's manager.
QNetworkReply *perform(const QNetworkRequest &request, const Send &send, bool ignoreSslErrors, int timeoutMs)
{
    QNetworkAccessManager *nam = ThreadStorage::instance()->qnam();
    QEventLoop loop;
    QNetworkReply *reply = send(nam);
#if QT_CONFIG(ssl)
    if (ignoreSslErrors) {
        // Ignored before the reply can report anything; still never silent.
        reply->ignoreSslErrors();
        const QString where = request.url().host() + request.url().path();
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [where](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            Logger::debugInfo(QStringLiteral("TLS errors ignored on %1: %2").arg(where, texts.join(QStringLiteral("; "))),
                              ZT_FILE, "AsyncHttpReply", __LINE__, Logger::Warning);
        });
    }
#else
    Q_UNUSED(ignoreSslErrors)
#endif
    {
        // The timer dies with this scope, before the loop: it never outlives the task.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        InFlight &requests = inFlight();
        QMutexLocker lock(&requests.mutex);
        if (!reply->isFinished() && !requests.ending) {
            requests.loops.insert(&loop);
            lock.unlock();
            loop.exec();
            lock.relock();
            requests.loops.remove(&loop);
        }
    }
    // A reply that finished together with the timer is still delivered.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        Logger::debugInfo(QStringLiteral("%1: no answer in %2 ms").arg(request.url().path()).arg(timeoutMs), ZT_FILE,
                          "AsyncHttpReply", __LINE__, Logger::Warning);
        throw NetworkException(QNetworkReply::TimeoutError, 1, QJsonObject());
    }
    return reply;
}

// Requests run on a pool of their own: pool work waits for these answers (an
// exchange, a refresh), and a request queued behind its own waiters on one
// pool would hold that pool until they time out.
QFuture<QNetworkReply *> start(const QNetworkRequest &request, Send send, bool ignoreSslErrors, int timeoutMs)
{
    return PoolWork::run(AsyncHttpReply::pool(), [request, send = std::move(send), ignoreSslErrors, timeoutMs] {
        return perform(request, send, ignoreSslErrors, timeoutMs);
    });
}

} // namespace

QThreadPool *AsyncHttpReply::pool()
{
    // Made with the application and ended with it, after its requests.
    static QPointer<QThreadPool> requests;
    static QMutex making;
    QMutexLocker lock(&making);
    if (!requests) {
        QCoreApplication *app = QCoreApplication::instance();
        requests = new QThreadPool(app);
        {
            QMutexLocker flight(&inFlight().mutex);
            inFlight().ending = false;
        }
        // Emitted before the application deletes its children, this pool among them.
        if (app)
            QObject::connect(app, &QObject::destroyed, requests, [] { endInFlight(); }, Qt::DirectConnection);
        requests->setMaxThreadCount(qMax(16, QThread::idealThreadCount() * 2));
    }
    return requests;
}

QFuture<QNetworkReply *> AsyncHttpReply::get(const QNetworkRequest &request, bool ignoreSslErrors)
{
    return start(request, [request](QNetworkAccessManager *nam) { return nam->get(request); }, ignoreSslErrors,
                 getTimeoutMs);
}

QFuture<QNetworkReply *> AsyncHttpReply::post(const QNetworkRequest &request, const QByteArray &body,
                                              bool ignoreSslErrors, int timeoutMs)
{
    return start(request, [request, body](QNetworkAccessManager *nam) { return nam->post(request, body); },
                 ignoreSslErrors, timeoutMs);
}

QFuture<QNetworkReply *> AsyncHttpReply::post(const QNetworkRequest &request, QHttpMultiPart *multipart,
                                              bool ignoreSslErrors, int timeoutMs)
{
    return start(request, [request, multipart](QNetworkAccessManager *nam) { return nam->post(request, multipart); },
                 ignoreSslErrors, timeoutMs);
}

QFuture<QNetworkReply *> AsyncHttpReply::put(const QNetworkRequest &request, const QByteArray &body,
                                             bool ignoreSslErrors, int timeoutMs)
{
    return start(request, [request, body](QNetworkAccessManager *nam) { return nam->put(request, body); },
                 ignoreSslErrors, timeoutMs);
}

QFuture<QNetworkReply *> AsyncHttpReply::deleteResource(const QNetworkRequest &request, bool ignoreSslErrors,
                                                        int timeoutMs)
{
    return start(request, [request](QNetworkAccessManager *nam) { return nam->deleteResource(request); },
                 ignoreSslErrors, timeoutMs);
}

void AsyncHttpReply::release(QNetworkReply *reply)
{
    if (!reply)
        return;
    if (reply->thread() == QThread::currentThread())
        delete reply;
    else
        reply->deleteLater();
}
