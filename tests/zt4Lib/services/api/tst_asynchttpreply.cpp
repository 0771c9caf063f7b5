#include "core/exceptions/NetworkException.h"
#include "services/api/AsyncHttpReply.h"
#include "services/api/CachingNetworkAccessManagerFactory.h"

#include "StandinHttpServer.h"
#include "support/Barriers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

namespace {

// Set in the child of aRequestInFlightEndsWithTheApplication.
const char *const kInFlightChild = "ZT4_REQUEST_LEFT_IN_FLIGHT";

std::optional<NetworkException> failureOf(QFuture<QNetworkReply *> future)
{
    try {
        future.waitForFinished();
    } catch (const NetworkException &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// Requests through AsyncHttpReply against a scripted peer on 127.0.0.1: every
// finished reply is delivered as it is, only silence fails; and the QML
// engine's managers cache on disk.
class TestAsyncHttpReply : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<StandinHttpServer> server;

    QNetworkRequest requestTo(const QString &path) const
    {
        QNetworkRequest request(QUrl(server->baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("X-Caller", "own");
        return request;
    }

    QFuture<QNetworkReply *> send(const QByteArray &method, const QNetworkRequest &request, const QByteArray &body,
                                  int timeoutMs)
    {
        if (method == "GET")
            return AsyncHttpReply::get(request, false);
        if (method == "POST")
            return AsyncHttpReply::post(request, body, false, timeoutMs);
        if (method == "PUT")
            return AsyncHttpReply::put(request, body, false, timeoutMs);
        return AsyncHttpReply::deleteResource(request, false, timeoutMs);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        server = std::make_unique<StandinHttpServer>();
        QVERIFY(server->listen());
    }

    void cleanup()
    {
        // The child leaves its request in flight on purpose.
        if (!qEnvironmentVariableIsSet(kInFlightChild))
            TestSupport::settlePoolWork();
        server.reset();
    }

    // An error status is a delivered, finished reply: its status, error code
    // and body are the caller's to read; the request went out as prepared.
    void errorStatusesAreDelivered_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        const int notFound = QNetworkReply::ContentNotFoundError;
        const int serverError = QNetworkReply::InternalServerError;
        for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT"), QByteArray("DELETE")}) {
            QTest::addRow("%s 404", method.constData()) << method << 404 << notFound;
            QTest::addRow("%s 500", method.constData()) << method << 500 << serverError;
        }
        QTest::addRow("POST 200") << QByteArray("POST") << 200 << int(QNetworkReply::NoError);
    }
    void errorStatusesAreDelivered()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(int, error);
        server->script(method, QStringLiteral("/r"), {HttpCoreAnswer::json(status, {{"status", status}})});
        const bool hasBody = method == "POST" || method == "PUT";
        const QFuture<QNetworkReply *> future = send(method, requestTo(QStringLiteral("/r")), "{\"a\":1}", 5000);
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(!failureOf(future).has_value());
        QNetworkReply *reply = future.result();
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(int(reply->error()), error);
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object(), (QJsonObject{{"status", status}}));
        AsyncHttpReply::release(reply);

        QCOMPARE(server->requestCount(), 1);
        const HttpCoreRequest sent = server->requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.header("X-Caller"), QByteArray("own"));
        QCOMPARE(sent.body, hasBody ? QByteArray("{\"a\":1}") : QByteArray());
    }

    // A refused connection is a delivered reply too, not an exception.
    void refusedConnectionIsDelivered()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/r").arg(probe.serverPort()));
        probe.close();
        const QFuture<QNetworkReply *> future = AsyncHttpReply::post(QNetworkRequest(url), "x", false, 5000);
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(!failureOf(future).has_value());
        QCOMPARE(int(future.result()->error()), int(QNetworkReply::ConnectionRefusedError));
        AsyncHttpReply::release(future.result());
    }

    // Silence fails the future after exactly the caller's time-out, with the
    // time-out's NetworkException (status 1, no body): no sooner than a
    // reference a little shorter started before it, while a longer one waits on.
    void silenceTimesOut_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void silenceTimesOut()
    {
        QFETCH(QByteArray, method);
        server->script(method, QStringLiteral("/quiet"), {HttpCoreAnswer::never()});
        server->script(method, QStringLiteral("/patient"), {HttpCoreAnswer::never()});
        // Beside it, the same silence with a time-out far longer: the caller's own is what ends each.
        const QFuture<QNetworkReply *> patient = send(method, requestTo(QStringLiteral("/patient")), "{}", 120000);
        // The time-out's timer, coarse, may run out 5 % early.
        TestSupport::ReferenceTimer timeout(300 * 9 / 10);
        const QFuture<QNetworkReply *> future = send(method, requestTo(QStringLiteral("/quiet")), "{}", 300);
        QVERIFY(TestSupport::waitFor(future, 30000));
        timeout.mark();
        QVERIFY(!patient.isFinished());
        const auto failure = failureOf(future);
        QVERIFY(failure.has_value());
        QCOMPARE(int(failure->error()), int(QNetworkReply::TimeoutError));
        QCOMPARE(failure->code(), 1);
        QCOMPARE(failure->body(), QJsonObject());
        QCOMPARE(failure->message(), QStringLiteral("Время ожидания подключения к серверу истекло"));
        // Never before it.
        QVERIFY(timeout.firedBeforeMark());
        // The peer gone, the patient one ends too.
        server.reset();
        QVERIFY(TestSupport::waitFor(patient, 30000));
        if (!failureOf(patient).has_value())
            AsyncHttpReply::release(patient.result());
    }

    // A request still in flight when the application ends holds no exit: the request pool is
    // destroyed with the application and would wait for the request's time-out.
    void aRequestInFlightEndsWithTheApplication()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kInFlightChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        QStringList arguments;
        // A program of several tests takes the test's name first.
        if (QFileInfo(QCoreApplication::applicationFilePath()).fileName() != QLatin1String("tst_asynchttpreply"))
            arguments << QStringLiteral("tst_asynchttpreply");
        child.start(QCoreApplication::applicationFilePath(), arguments << QStringLiteral("requestLeftInFlight"));
        QVERIFY(child.waitForStarted(30000));
        // Its request would wait ten minutes for an answer.
        const bool ended = QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 30000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(ended, output.constData());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(output.contains("PASS   : TestAsyncHttpReply::requestLeftInFlight()"), output.constData());
    }

    // The child's part: a request to a peer that never answers, left in flight as the test ends.
    void requestLeftInFlight()
    {
        if (!qEnvironmentVariableIsSet(kInFlightChild))
            QSKIP("the child's part of aRequestInFlightEndsWithTheApplication");
        // The peer stays until the process ends.
        auto *silent = new QTcpServer;
        QVERIFY(silent->listen(QHostAddress::LocalHost));
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/silent").arg(silent->serverPort())));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QFuture<QNetworkReply *> future = AsyncHttpReply::post(request, "{}", false, 600000);
        QVERIFY(QTest::qWaitFor([silent] { return silent->hasPendingConnections(); }, 30000));
        QVERIFY(!future.isFinished());
    }

    // An answer slower than the request's own time-out is still awaited up to it.
    void slowAnswerWithinTheTimeOut()
    {
        server->script("POST", QStringLiteral("/slow"), {HttpCoreAnswer::json(200, {{"late", true}}, 400)});
        const QFuture<QNetworkReply *> future =
            AsyncHttpReply::post(requestTo(QStringLiteral("/slow")), "{}", false, 3000);
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(!failureOf(future).has_value());
        QCOMPARE(QJsonDocument::fromJson(future.result()->readAll()).object(), (QJsonObject{{"late", true}}));
        AsyncHttpReply::release(future.result());
    }

    // The multipart body streams its part and stays the caller's.
    void multipartStaysTheCallers()
    {
        server->script("POST", QStringLiteral("/up"), {HttpCoreAnswer::json(200, {})});
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"a.bin\""));
        part.setBody(QByteArray(40000, 'z'));
        multipart->append(part);
        QPointer<QHttpMultiPart> alive(multipart);
        QNetworkRequest request(QUrl(server->baseUrl() + QStringLiteral("/up")));
        const QFuture<QNetworkReply *> future = AsyncHttpReply::post(request, multipart, false, 5000);
        QVERIFY(TestSupport::waitFor(future));
        QCOMPARE(int(future.result()->error()), int(QNetworkReply::NoError));
        AsyncHttpReply::release(future.result());
        TestSupport::settlePoolWork();
        QVERIFY(alive);
        QVERIFY(!multipart->parent());
        const HttpCoreRequest sent = server->requests().first();
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(sent.body.contains(QByteArray(40000, 'z')));
        delete multipart;
    }

    // The engine's manager belongs to the parent it gives, with a 20 MiB disk
    // cache in the per-user cache folder, and a second load of a cacheable
    // image comes from that cache.
    void cachingFactory()
    {
        CachingNetworkAccessManagerFactory factory;
        QObject parent;
        QNetworkAccessManager *manager = factory.create(&parent);
        QCOMPARE(manager->parent(), &parent);
        auto *cache = qobject_cast<QNetworkDiskCache *>(manager->cache());
        QVERIFY(cache);
        QCOMPARE(cache->maximumCacheSize(), qint64(20971520));
        QVERIFY(QDir::isAbsolutePath(cache->cacheDirectory()));
        QCOMPARE(cache->cacheDirectory(), CachingNetworkAccessManagerFactory::cacheDirectory() + QLatin1Char('/'));

        HttpCoreAnswer image = HttpCoreAnswer::text(200, QByteArray(2048, 'i'));
        image.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=3600"},
                         {"Last-Modified", "Tue, 15 Dec 2026 10:00:00 GMT"}};
        server->script("GET", QStringLiteral("/logo.png"), {image});
        const QUrl url(server->baseUrl() + QStringLiteral("/logo.png"));
        QList<bool> fromCache;
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = manager->get(QNetworkRequest(url));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            QVERIFY(finished.wait(30000));
            QCOMPARE(reply->readAll(), QByteArray(2048, 'i'));
            fromCache << reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            reply->deleteLater();
        }
        QCOMPARE(fromCache, (QList<bool>{false, true}));
        QCOMPARE(server->requestCount(), 1);
        cache->clear();
    }
};

QTEST_GUILESS_MAIN(TestAsyncHttpReply)
#include "tst_asynchttpreply.moc"
