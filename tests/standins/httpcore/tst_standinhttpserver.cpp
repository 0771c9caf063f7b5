#include "StandinHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>

namespace {

// What a raw client saw: the status line's code, the headers, the body as sent.
struct RawAnswer
{
    bool closed = false;
    int status = 0;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// One request over a plain socket, read until the peer closes, so the test sees
// the bytes on the wire (no decoding, no resending).
RawAnswer exchange(quint16 port, const QByteArray &request, int timeoutMs = 30000)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    RawAnswer answer;
    if (!socket.waitForConnected(timeoutMs))
        return answer;
    socket.write(request);
    QByteArray received;
    answer.closed = QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    received += socket.readAll();
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return answer;
    QList<QByteArray> lines = received.left(headerEnd).split('\n');
    answer.status = lines.takeFirst().split(' ').value(1).toInt();
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        answer.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    answer.body = received.mid(headerEnd + 4);
    return answer;
}

QByteArray post(const QByteArray &path, const QByteArray &body, const QByteArray &moreHeaders = QByteArray())
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n" + moreHeaders + "\r\n" + body;
}

} // namespace

class TestStandinHttpServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gzipsTheBodyAsTheRequestAsks_data()
    {
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("gzipped");

        const int asAsked = int(HttpCoreAnswer::Encoding::AsAsked);
        const QByteArray json = R"({"rows":[1,2,3]})";
        QTest::newRow("gzip asked") << QByteArray("gzip") << asAsked << json << true;
        QTest::newRow("gzip among others") << QByteArray("deflate, GZIP;q=0.5") << asAsked << json << true;
        QTest::newRow("other coding only") << QByteArray("deflate") << asAsked << json << false;
        QTest::newRow("not asked") << QByteArray() << asAsked << json << false;
        QTest::newRow("gzip refused by q=0") << QByteArray("gzip;q=0") << asAsked << json << false;
        QTest::newRow("empty body stays empty") << QByteArray("gzip") << asAsked << QByteArray() << false;
        QTest::newRow("always, not asked") << QByteArray() << int(HttpCoreAnswer::Encoding::Gzip) << json << true;
        QTest::newRow("never, though asked") << QByteArray("gzip") << int(HttpCoreAnswer::Encoding::Plain) << json << false;
    }

    void gzipsTheBodyAsTheRequestAsks()
    {
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(int, encoding);
        QFETCH(QByteArray, body);
        QFETCH(bool, gzipped);

        StandinHttpServer server;
        QVERIFY(server.listen());
        HttpCoreAnswer answer = HttpCoreAnswer::text(200, body);
        answer.encoding = HttpCoreAnswer::Encoding(encoding);
        server.script("POST", QStringLiteral("/rows"), {answer});

        const QByteArray header = acceptEncoding.isEmpty() ? QByteArray() : "Accept-Encoding: " + acceptEncoding + "\r\n";
        const RawAnswer got = exchange(server.port(), post("/rows", "{}", header));
        QVERIFY(got.closed);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.headers.value("content-encoding"), gzipped ? QByteArray("gzip") : QByteArray());
        QCOMPARE(got.headers.value("content-length").toLongLong(), got.body.size());
        QCOMPARE(gzipped ? StandinHttpServer::gunzip(got.body) : got.body, body);
        if (gzipped)
            QVERIFY(got.body != body);
    }

    // Qt's own client asks for gzip unless told otherwise and decodes it by itself.
    void aNetworkClientReadsTheGzippedAnswer()
    {
        StandinHttpServer server;
        QVERIFY(server.listen());
        const QByteArray body(4000, 'x');
        server.script("GET", QStringLiteral("/big"), {HttpCoreAnswer::text(200, body)});

        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/big"))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), body);
        QVERIFY(server.requests().first().header("Accept-Encoding").contains("gzip"));
        delete reply;
    }

    void gunzipRefusesWhatIsNoGzipStream()
    {
        const QByteArray packed = StandinHttpServer::gzip("answer");
        QCOMPARE(StandinHttpServer::gunzip(packed), QByteArray("answer"));
        QCOMPARE(StandinHttpServer::gunzip(packed.left(packed.size() - 4)), QByteArray());
        QCOMPARE(StandinHttpServer::gunzip("answer"), QByteArray());
        QCOMPARE(StandinHttpServer::gunzip(QByteArray()), QByteArray());
    }

    // The request takes effect, the caller gets no answer at all; the next
    // scripted answer (the last repeating) serves the resend.
    void appliesThenDropsTheConnection()
    {
        StandinHttpServer server;
        QVERIFY(server.listen());
        QList<QByteArray> applied;
        server.setResponder("POST", QStringLiteral("/apply"), [&applied](const HttpCoreRequest &request) {
            applied << request.body;
            return HttpCoreAnswer::json(200, {{"applied", int(applied.size())}});
        });
        server.script("POST", QStringLiteral("/apply"),
                      {HttpCoreAnswer::applyThenDrop(), HttpCoreAnswer::json(200, {{"second", true}})});

        const RawAnswer dropped = exchange(server.port(), post("/apply", "first"));
        QVERIFY(dropped.closed);
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.body.isEmpty());
        QCOMPARE(applied, QList<QByteArray>{"first"});

        const RawAnswer next = exchange(server.port(), post("/apply", "second"));
        QCOMPARE(next.status, 200);
        QCOMPARE(next.body, QByteArray(R"({"second":true})"));
        QCOMPARE(applied.size(), 1); // a plain scripted answer does not apply
        QCOMPARE(server.requestCount("POST", QStringLiteral("/apply")), 2);
    }

    // A responder may decide to drop by itself, after doing its work.
    void aResponderMayDropAfterApplying()
    {
        StandinHttpServer server;
        QVERIFY(server.listen());
        int applied = 0;
        server.setResponder("POST", QStringLiteral("/apply"), [&applied](const HttpCoreRequest &) {
            ++applied;
            return HttpCoreAnswer::applyThenDrop();
        });
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/apply")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = manager.post(request, QByteArray("{}"));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
        QVERIFY(reply->readAll().isEmpty());
        // Qt's network layer itself resends a request whose connection closed
        // before any answer byte, so one call may apply more than once.
        QVERIFY(applied >= 1);
        QCOMPARE(server.requestCount(), applied);
        delete reply;
    }

    void aFallbackServesEveryOtherRoute()
    {
        StandinHttpServer server;
        QVERIFY(server.listen());
        server.setResponder("POST", QStringLiteral("/known"),
                            [](const HttpCoreRequest &) { return HttpCoreAnswer::text(200, "route"); });
        QCOMPARE(exchange(server.port(), post("/other", "{}")).status, 404);
        server.setFallback([](const HttpCoreRequest &request) { return HttpCoreAnswer::text(202, request.path.toUtf8()); });
        QCOMPARE(exchange(server.port(), post("/known", "{}")).body, QByteArray("route"));
        const RawAnswer other = exchange(server.port(), post("/other/path?x=1", "{}"));
        QCOMPARE(other.status, 202);
        QCOMPARE(other.body, QByteArray("/other/path"));
    }

    // A held request is answered on release by what the route's responder says then.
    void holdsUntilReleased()
    {
        StandinHttpServer server;
        QVERIFY(server.listen());
        int state = 1;
        server.setResponder("GET", QStringLiteral("/state"),
                            [&state](const HttpCoreRequest &) { return HttpCoreAnswer::json(200, {{"state", state}}); });
        server.script("GET", QStringLiteral("/state"), {HttpCoreAnswer::hold()});

        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(socket.waitForConnected(30000));
        socket.write("GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(server.heldCount(), 1);
        // A later request answered on another connection: an answer to the held one would be
        // here before it.
        QCOMPARE(exchange(server.port(), post("/other", "{}")).status, 404);
        QVERIFY(!socket.waitForReadyRead(0));
        QCOMPARE(socket.bytesAvailable(), 0);

        state = 2;
        server.releaseHeld();
        QCOMPARE(server.heldCount(), 0);
        QByteArray received;
        QTRY_VERIFY((received += socket.readAll()).endsWith(R"({"state":2})"));
        QVERIFY(received.startsWith("HTTP/1.1 200 OK\r\n"));

        // a held client that went away is skipped
        server.script("GET", QStringLiteral("/state"), {HttpCoreAnswer::hold()});
        {
            QTcpSocket gone;
            gone.connectToHost(QStringLiteral("127.0.0.1"), server.port());
            QVERIFY(gone.waitForConnected(30000));
            gone.write("GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QTRY_COMPARE(server.heldCount(), 1);
        }
        // The client's close reached the server before a later connection did: once that one is
        // answered, the server has let the gone client's socket go.
        QCOMPARE(exchange(server.port(), post("/other", "{}")).status, 404);
        server.releaseHeld();
        QCOMPARE(server.heldCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStandinHttpServer)
#include "tst_standinhttpserver.moc"
