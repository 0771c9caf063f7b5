#include "core/Gzip.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "env/configs/BuiltInSettings.h"
#include "services/api/ZTAPI.h"
#include "services/api/ZTAPIException.h"

#include "StandinHttpServer.h"
#include "support/Barriers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

namespace {

const QString kBase = QStringLiteral("/terminal/v1");
const QString kTokenPath = kBase + QStringLiteral("/oauth/token");
const QString kTerminal = QStringLiteral("7d1e0c52-0000-4000-8000-00000000a001");
const qint64 kT = 1800000000;

template <typename E>
std::optional<E> failureOf(APIFuture future)
{
    try {
        future.waitForFinished();
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

QJsonObject jsonOf(const HttpCoreRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// "token:uuid", "token:refresh_token" or the path below the API base.
QString stepOf(const HttpCoreRequest &request)
{
    if (request.path == kTokenPath)
        return QStringLiteral("token:") + jsonOf(request).value("grant_type").toString();
    return request.path.mid(kBase.size());
}

// expiresIn below 0: the answer has no "expires_in".
HttpCoreAnswer tokenAnswer(const QString &access, int expiresIn = 3600)
{
    QJsonObject body{{"access_token", access}, {"refresh_token", access + "-refresh"}};
    if (expiresIn >= 0)
        body.insert("expires_in", expiresIn);
    return HttpCoreAnswer::json(200, body);
}

bool isOpenHere(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &fd : fds) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

// The back-office client against a scripted HTTP peer on 127.0.0.1: the
// headers of every request, the token pair's expiry on a settable clock, the
// renewal roads before an authorised call, gzip answers, uploads and the ping.
class TestZTAPIClient : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    std::unique_ptr<StandinHttpServer> server;
    std::unique_ptr<ZTAPI> api;
    std::shared_ptr<std::atomic<qint64>> now;

    QStringList steps() const
    {
        QStringList list;
        for (const HttpCoreRequest &request : server->requests())
            list << stepOf(request);
        return list;
    }

    // A token pair taken at the clock's current second.
    void logIn(int expiresIn = 3600)
    {
        server->script("POST", kTokenPath, {tokenAnswer(QStringLiteral("tok-1"), expiresIn)});
        const APIFuture token = api->requestToken(QStringLiteral("acme"), kTerminal);
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result().value("access_token").toString(), QStringLiteral("tok-1"));
        server->clearRequests();
        server->clearScripts();
    }

    // A ping after the calls, its script dropped so that the peer answers it at once: whatever the
    // calls still had to send or count has come before its answer. The ping itself counts nothing.
    bool pingAnswered()
    {
        server->clearScripts();
        const APIFuture ping = api->requestPing();
        return TestSupport::waitFor(ping, 30000) && ping.resultCount() == 1;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        QVERIFY(dir.isValid());
        BuiltInSettings::setFileName(dir.filePath(QStringLiteral("none.ini")));
    }

    void init()
    {
        server = std::make_unique<StandinHttpServer>();
        QVERIFY(server->listen());
        now = std::make_shared<std::atomic<qint64>>(kT);
        api = std::make_unique<ZTAPI>();
        api->useHttps(false);
        api->setHost(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        api->setVersion(QStringLiteral("4.5.0"), QStringLiteral("1189"));
        api->setWindowSize(1366.5, 768, 96, 2);
        std::shared_ptr<std::atomic<qint64>> clock = now;
        api->setClock([clock] { return clock->load(); });
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        api.reset();
        server.reset();
    }

    // Which request carries which header, in one table; with support mode on
    // every one of them also carries "X-Support-Mode: 1".
    void headerMatrix_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contentType"); // "json", "multipart" or "" for none
        QTest::addColumn<bool>("bearer");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("machine");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<QByteArray>("body"); // "*" for the upload's multipart body
        QTest::addColumn<bool>("support");

        struct Row
        {
            const char *request;
            const char *path;
            const char *contentType;
            bool bearer, gzip, machine, screen;
            QByteArray body;
        };
        const QByteArray logs = QJsonDocument(QJsonArray{QJsonObject{{"message", "м"}, {"level", 2}}})
                                    .toJson(QJsonDocument::Compact);
        const Row rows[] = {
            {"registration", "/registration", "json", false, false, true, true,
             R"({"uuid":"7d1e0c52-0000-4000-8000-00000000a001"})"},
            {"token", "/oauth/token", "json", false, false, true, true,
             R"({"grant_type":"uuid","uuid":"7d1e0c52-0000-4000-8000-00000000a001"})"},
            {"refresh", "/oauth/token", "json", false, false, true, false,
             R"({"grant_type":"refresh_token","refresh_token":"tok-1-refresh"})"},
            {"logs", "/logs", "json", true, true, false, false, logs},
            {"sync-off", "/sync-off", "json", true, false, false, false, ""},
            {"upload", "/uploads/db", "multipart", true, false, false, false, "*"},
            {"ping", "/ping", "", false, false, false, false, ""},
        };
        for (bool support : {false, true}) {
            for (const Row &row : rows) {
                QTest::addRow("%s%s", row.request, support ? ", support mode" : "")
                    << QString::fromLatin1(row.request) << kBase + QString::fromLatin1(row.path)
                    << QString::fromLatin1(row.contentType) << row.bearer << row.gzip << row.machine << row.screen
                    << row.body << support;
            }
        }
    }
    void headerMatrix()
    {
        QFETCH(QString, request);
        QFETCH(QString, path);
        QFETCH(QString, contentType);
        QFETCH(bool, bearer);
        QFETCH(bool, gzip);
        QFETCH(bool, machine);
        QFETCH(bool, screen);
        QFETCH(QByteArray, body);
        QFETCH(bool, support);

        logIn();
        if (support)
            api->useSupportMode();
        server->script("POST", path, {HttpCoreAnswer::json(200, {{"ok", true}})});
        if (request == QLatin1String("refresh") || request == QLatin1String("token"))
            server->script("POST", path, {tokenAnswer(QStringLiteral("tok-2"))});
        const QString file = writeFile(QStringLiteral("point.db"), QByteArray(5000, 'p'));

        APIFuture future;
        if (request == QLatin1String("registration"))
            future = api->requestRegistration(QStringLiteral("acme"), kTerminal);
        else if (request == QLatin1String("token"))
            future = api->requestToken(QStringLiteral("acme"), kTerminal);
        else if (request == QLatin1String("refresh"))
            future = api->requestRefresh();
        else if (request == QLatin1String("logs"))
            future = api->requestSendLogs(QJsonArray{QJsonObject{{"message", "м"}, {"level", 2}}});
        else if (request == QLatin1String("sync-off"))
            future = api->requestSyncOff();
        else if (request == QLatin1String("upload"))
            future = api->requestUpload(QStringLiteral("db"), file);
        else
            future = api->requestPing();
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(!failureOf<QException>(future).has_value());

        QCOMPARE(server->requestCount(), 1);
        const HttpCoreRequest sent = server->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, path);
        if (contentType == QLatin1String("json"))
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        else if (contentType == QLatin1String("multipart"))
            QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        else
            QVERIFY(!sent.hasHeader("Content-Type"));
        QCOMPARE(sent.header("Authorization"), bearer ? QByteArray("Bearer tok-1") : QByteArray());
        // Without the client's own "gzip" the network layer offers its defaults (and decodes them).
        QCOMPARE(sent.header("Accept-Encoding") == "gzip", gzip);
        QCOMPARE(sent.header("X-Version-Name"), QByteArray("4.5.0"));
        QCOMPARE(sent.header("X-Version-Code"), QByteArray("1189"));
        QCOMPARE(sent.header("X-App"), QByteArray("terminal"));
        QCOMPARE(sent.header("X-Os-Version"), machine ? QSysInfo::kernelVersion().toLocal8Bit() : QByteArray());
        QCOMPARE(sent.header("X-Os-Model"), machine ? QSysInfo::productType().toLocal8Bit() : QByteArray());
        QCOMPARE(sent.header("X-Architecture"),
                 machine ? QSysInfo::currentCpuArchitecture().toLocal8Bit() : QByteArray());
        QCOMPARE(sent.hasHeader("X-Os-Version"), machine);
        QCOMPARE(sent.header("X-Screen-Width"), screen ? QByteArray("1366.5") : QByteArray());
        QCOMPARE(sent.header("X-Screen-Height"), screen ? QByteArray("768") : QByteArray());
        QCOMPARE(sent.header("X-Screen-Dpi"), screen ? QByteArray("96") : QByteArray());
        QCOMPARE(sent.header("X-Screen-Orientation"), screen ? QByteArray("2") : QByteArray());
        QCOMPARE(sent.header("X-Thread-Pool"),
                 screen ? QByteArray::number(QThread::idealThreadCount()) : QByteArray());
        QCOMPARE(sent.hasHeader("X-Screen-Width"), screen);
        QCOMPARE(sent.header("X-Support-Mode"), support ? QByteArray("1") : QByteArray());
        QCOMPARE(sent.hasHeader("X-Support-Mode"), support);
        if (body == "*") {
            QVERIFY(sent.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"point.db\""));
            QVERIFY(sent.body.contains(QByteArray(5000, 'p')));
        } else {
            QCOMPARE(sent.body, body);
        }
    }

    // A pair taken at T with expires_in 3600 is used up to T + 3540; a second
    // later the call refreshes first and goes out with the new bearer, once.
    // Without expires_in the pair is due at once.
    void expiry_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<qint64>("expiresAt");
        QTest::addColumn<qint64>("callAt");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("T+3540: still valid") << 3600 << kT + 3540 << kT + 3540 << false;
        QTest::newRow("T+3541: refreshed first") << 3600 << kT + 3540 << kT + 3541 << true;
        QTest::newRow("no expires_in: due at once") << -1 << kT - 60 << kT << true;
    }
    void expiry()
    {
        QFETCH(int, expiresIn);
        QFETCH(qint64, expiresAt);
        QFETCH(qint64, callAt);
        QFETCH(bool, refreshed);
        logIn(expiresIn);
        QCOMPARE(api->expiresAt(), std::optional<qint64>(expiresAt));

        now->store(callAt);
        server->script("POST", kTokenPath, {tokenAnswer(QStringLiteral("tok-2"))});
        server->script("POST", kBase + "/sync-off", {HttpCoreAnswer::json(200, {})});
        QSignalSpy counted(api.get(), &ZTAPI::errorRequest);
        const APIFuture off = api->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        QVERIFY(!failureOf<QException>(off).has_value());

        const QList<HttpCoreRequest> sent = server->requests();
        QCOMPARE(steps(), (refreshed ? QStringList{"token:refresh_token", "/sync-off"} : QStringList{"/sync-off"}));
        if (refreshed) {
            QCOMPARE(jsonOf(sent.first()).value("refresh_token").toString(), QStringLiteral("tok-1-refresh"));
            QCOMPARE(api->expiresAt(), std::optional<qint64>(callAt + 3540));
        }
        QCOMPARE(sent.last().header("Authorization"), refreshed ? QByteArray("Bearer tok-2") : QByteArray("Bearer tok-1"));
        QCOMPARE(counted.count(), 0);
    }

    // Before an authorised call: no pair yet asks for the uuid grant; a refused
    // refresh asks for it once; a silent back office fails the call at once.
    // None of these failures counts, and the call goes out at most once.
    void renewal_data()
    {
        QTest::addColumn<bool>("holdsPair");
        QTest::addColumn<QString>("refresh"); // how the refresh grant is answered
        QTest::addColumn<QString>("uuidGrant");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("failure"); // network error of the call, -1 for success
        QTest::addColumn<QByteArray>("bearer");
        const QStringList uuidThenCall{"token:uuid", "/sync-off"};
        QTest::newRow("no pair yet: uuid grant") << false << "" << "ok" << uuidThenCall << -1 << QByteArray("tok-u");
        QTest::newRow("no pair yet, uuid grant refused")
            << false << "" << "401" << QStringList{"token:uuid"} << int(QNetworkReply::AuthenticationRequiredError)
            << QByteArray();
        QTest::newRow("refresh refused: uuid grant")
            << true << "401" << "ok" << QStringList{"token:refresh_token", "token:uuid", "/sync-off"} << -1
            << QByteArray("tok-u");
        QTest::newRow("both refused")
            << true << "401" << "401" << QStringList{"token:refresh_token", "token:uuid"}
            << int(QNetworkReply::AuthenticationRequiredError) << QByteArray();
        QTest::newRow("refresh unanswered")
            << true << "never" << "ok" << QStringList{"token:refresh_token"} << int(QNetworkReply::TimeoutError)
            << QByteArray();
        QTest::newRow("renewed pair already due: sent once")
            << true << "short" << "ok" << QStringList{"token:refresh_token", "/sync-off"} << -1 << QByteArray("tok-r");
    }
    void renewal()
    {
        QFETCH(bool, holdsPair);
        QFETCH(QString, refresh);
        QFETCH(QString, uuidGrant);
        QFETCH(QStringList, steps);
        QFETCH(int, failure);
        QFETCH(QByteArray, bearer);
        if (holdsPair) {
            logIn();
            now->store(kT + 4000);
        } else {
            api->setTerminalUuid(kTerminal);
        }
        api->setRequestTimeout(400);
        const QJsonObject refusal{{"code", 401}, {"message", "refresh token expired"}};
        server->setResponder("POST", kTokenPath, [=](const HttpCoreRequest &request) {
            const bool isRefresh = jsonOf(request).value("grant_type").toString() == QLatin1String("refresh_token");
            const QString how = isRefresh ? refresh : uuidGrant;
            if (how == QLatin1String("401"))
                return HttpCoreAnswer::json(401, refusal);
            if (how == QLatin1String("never"))
                return HttpCoreAnswer::never();
            if (how == QLatin1String("short"))
                return tokenAnswer(QStringLiteral("tok-r"), 30);
            return tokenAnswer(isRefresh ? QStringLiteral("tok-r") : QStringLiteral("tok-u"));
        });
        server->script("POST", kBase + "/sync-off", {HttpCoreAnswer::json(200, {{"ok", true}})});
        QSignalSpy counted(api.get(), &ZTAPI::errorRequest);

        const APIFuture off = api->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        if (failure < 0) {
            QCOMPARE(off.result(), (QJsonObject{{"ok", true}}));
        } else {
            const auto error = failureOf<NetworkException>(off);
            QVERIFY(error.has_value());
            QCOMPARE(int(error->error()), failure);
        }
        QCOMPARE(this->steps(), steps);
        const QList<HttpCoreRequest> uuidGrants = server->requests();
        for (const HttpCoreRequest &request : uuidGrants) {
            if (stepOf(request) == QLatin1String("token:uuid"))
                QCOMPARE(jsonOf(request).value("uuid").toString(), kTerminal);
        }
        if (!bearer.isEmpty())
            QCOMPARE(server->requests().last().header("Authorization"), "Bearer " + bearer);
        QVERIFY(pingAnswered());
        QCOMPARE(counted.count(), 0);
    }

    // The log answer travels gzipped because the client asks for it and
    // decodes it itself; a body that only starts like gzip decodes to nothing.
    void gzipAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("encodingHeader");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject answer{{"status", "ok"}, {"count", 3}, {"text", "записано"}};
        const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        QTest::newRow("gzip") << Gzip::compress(json) << true << answer;
        QTest::newRow("plain JSON, as it came") << json << false << answer;
        QTest::newRow("cut-off gzip") << Gzip::compress(json).left(12) << true << QJsonObject();
    }
    void gzipAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, encodingHeader);
        QFETCH(QJsonObject, expected);
        api->setAccessToken(QStringLiteral("tok-h"));
        HttpCoreAnswer answer = HttpCoreAnswer::text(200, body);
        answer.headers = {{"Content-Type", "application/json"}};
        if (encodingHeader)
            answer.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip"));
        server->script("POST", kBase + "/logs", {answer});
        const APIFuture sent = api->requestSendLogs(QJsonArray{QJsonObject{{"message", "x"}}});
        QVERIFY(TestSupport::waitFor(sent));
        QCOMPARE(sent.result(), expected);
    }

    // A refused upload fails with the back office's answer and counts once; the
    // file is closed either way. After a refresh the same file goes to the same path.
    void upload_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("expired");
        QTest::newRow("401") << true << false;
        QTest::newRow("after a refresh") << false << true;
    }
    void upload()
    {
        QFETCH(bool, refused);
        QFETCH(bool, expired);
        logIn();
        if (expired)
            now->store(kT + 3541);
        QByteArray content;
        for (int i = 0; i < 70000; ++i)
            content.append(char('a' + i % 26));
        const QString path = writeFile(QStringLiteral("point.db"), content);
        server->script("POST", kTokenPath, {tokenAnswer(QStringLiteral("tok-2"))});
        server->script("POST", kBase + "/uploads/db",
                       {refused ? HttpCoreAnswer::json(401, {{"code", 42}, {"message", "token expired"}})
                                : HttpCoreAnswer::json(200, {{"id", 9}})});
        QSignalSpy counted(api.get(), &ZTAPI::errorRequest);

        const APIFuture future = api->requestUpload(QStringLiteral("db"), path);
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(!isOpenHere(path));
        if (refused) {
            const auto failure = failureOf<ZTAPIException>(future);
            QVERIFY(failure.has_value());
            QCOMPARE(int(failure->error()), int(QNetworkReply::AuthenticationRequiredError));
            QCOMPARE(failure->code(), 42);
            QCOMPARE(failure->description(), QStringLiteral("token expired"));
            QTRY_COMPARE(counted.count(), 1);
            QTRY_COMPARE(counted.count(), 1);
        } else {
            QCOMPARE(future.result(), (QJsonObject{{"id", 9}}));
            QCOMPARE(counted.count(), 0);
        }
        QCOMPARE(steps(), (expired ? QStringList{"token:refresh_token", "/uploads/db"} : QStringList{"/uploads/db"}));
        const HttpCoreRequest sent = server->requests().last();
        QVERIFY(sent.body.contains("filename=\"point.db\""));
        QVERIFY(sent.body.contains(content));
        QCOMPARE(sent.header("Authorization"), expired ? QByteArray("Bearer tok-2") : QByteArray("Bearer tok-1"));
    }

    // Counted are the failures of the exchange, the logs, sync-off and uploads
    // only: the token, registration and ping never are. The ping answers any
    // finished reply with its time and fails only on silence: its time counts an
    // answer held after the request came, and silence ends no sooner than the
    // time-out.
    void uncountedRequests_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("failure");
        QTest::newRow("ping answered 500") << "ping" << "500" << -1;
        QTest::newRow("ping unanswered") << "ping" << "never" << int(QNetworkReply::TimeoutError);
        QTest::newRow("token unanswered") << "token" << "never" << int(QNetworkReply::TimeoutError);
        QTest::newRow("token refused") << "token" << "401" << int(QNetworkReply::AuthenticationRequiredError);
        QTest::newRow("registration refused") << "registration" << "403" << int(QNetworkReply::ContentAccessDenied);
    }
    void uncountedRequests()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(int, failure);
        constexpr int kTimeoutMs = 400;
        constexpr int kHoldMs = 200;
        const bool unanswered = answer == QLatin1String("never");
        // An answer never races the time-out.
        if (unanswered)
            api->setRequestTimeout(kTimeoutMs);
        const QString path = kBase
                             + (request == QLatin1String("ping")    ? QStringLiteral("/ping")
                                : request == QLatin1String("token") ? QStringLiteral("/oauth/token")
                                                                    : QStringLiteral("/registration"));
        const QJsonObject refusal{{"code", 1003}, {"message", "уже есть"}};
        const HttpCoreAnswer refused = HttpCoreAnswer::json(answer.toInt(), refusal);
        const bool held = request == QLatin1String("ping") && !unanswered;
        QTimer release;
        release.setTimerType(Qt::PreciseTimer);
        release.setSingleShot(true);
        connect(&release, &QTimer::timeout, server.get(), &StandinHttpServer::releaseHeld);
        if (held) {
            server->script("POST", path, {HttpCoreAnswer::hold()});
            server->setResponder("POST", path, [refused](const HttpCoreRequest &) { return refused; });
            // Started once the request is here, after the ping's own clock.
            connect(server.get(), &StandinHttpServer::requestReceived, &release, [&](const HttpCoreRequest &received) {
                if (received.path == path)
                    release.start(kHoldMs);
            });
        } else {
            server->script("POST", path, {unanswered ? HttpCoreAnswer::never() : refused});
        }
        QSignalSpy counted(api.get(), &ZTAPI::errorRequest);
        // The time-out's timer, coarse, may run out 5 % early.
        TestSupport::ReferenceTimer timeout(kTimeoutMs * 9 / 10);
        const APIFuture future = request == QLatin1String("ping")    ? api->requestPing()
                                 : request == QLatin1String("token") ? api->requestToken("acme", kTerminal)
                                                                     : api->requestRegistration("acme", kTerminal);
        QVERIFY(TestSupport::waitFor(future));
        timeout.mark();
        if (failure < 0) {
            const QJsonObject result = future.result();
            QCOMPARE(result.keys(), QStringList{"ping"});
            QVERIFY(result.value("ping").isDouble());
            QVERIFY2(result.value("ping").toInteger() >= kHoldMs, qPrintable(QString::number(result.value("ping").toInteger())));
        } else {
            const auto error = failureOf<NetworkException>(future);
            QVERIFY(error.has_value());
            QCOMPARE(int(error->error()), failure);
            if (failure == QNetworkReply::TimeoutError)
                QVERIFY(timeout.firedBeforeMark());
        }
        QVERIFY(pingAnswered());
        QCOMPARE(counted.count(), 0);
        // A failed token request leaves no pair behind.
        QVERIFY(api->accessToken().isEmpty());
    }

    // The account becomes the first label of the host name: anything else is
    // refused before a request goes out, and the held account stays.
    void accountIsOneLabel_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("empty") << "";
        QTest::newRow("two labels") << "acme.evil.example";
        QTest::newRow("port") << "acme:8080";
        QTest::newRow("user part") << "x@evil";
        QTest::newRow("path") << "acme/term";
        QTest::newRow("too long") << QString(64, QLatin1Char('a'));
    }
    void accountIsOneLabel()
    {
        QFETCH(QString, account);
        api->setDomain(QStringLiteral("held"));
        for (int registration = 0; registration < 2; ++registration) {
            const APIFuture future = registration ? api->requestRegistration(account, kTerminal)
                                                  : api->requestToken(account, kTerminal);
            QVERIFY(TestSupport::waitFor(future));
            const auto refusal = failureOf<TextException>(future);
            QVERIFY(refusal.has_value());
            QCOMPARE(refusal->message(), QStringLiteral("Невалидный домен"));
        }
        QVERIFY(pingAnswered());
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(server->requests().first().path, kBase + QStringLiteral("/ping"));
        api->setHost(QString());
        QCOMPARE(api->buildUrl(QStringLiteral("/ping")).host(), QStringLiteral("held.zentor.ru"));
    }

    // The account of a token request addresses every later request, even when the request failed.
    void accountStaysAfterAFailedToken()
    {
        server->script("POST", kTokenPath, {HttpCoreAnswer::json(500, {})});
        const APIFuture token = api->requestToken(QStringLiteral("bistro"), kTerminal);
        QVERIFY(TestSupport::waitFor(token));
        QVERIFY(failureOf<ZTAPIException>(token).has_value());
        api->setHost(QString());
        QCOMPARE(api->buildUrl(QStringLiteral("/logs")).toString(),
                 QStringLiteral("http://bistro.zentor.ru/terminal/v1/logs"));
    }
};

QTEST_GUILESS_MAIN(TestZTAPIClient)
#include "tst_ztapiclient.moc"
