#include "core/exceptions/NetworkException.h"
#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/api/ZTAPI.h"

#include "BackofficeStandin.h"
#include "support/ClosedPort.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QMutex capturedMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&capturedMutex);
        captured << text;
    }
    previousHandler(type, context, text);
}

// Whether this process still holds the file open.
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

// The exception a failed future carries.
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

const QString kToken = QStringLiteral("tok-5f3a9c0e7d");
// The password of a "--host user:pw@host" address.
const QString kHostPassword = QStringLiteral("pw-8d21c4");

} // namespace

class TestZTAPI : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    std::unique_ptr<BackofficeStandin> server;
    std::unique_ptr<ZTAPI> api;

    QJsonArray records() const
    {
        return QJsonArray{QJsonObject{{"timestamp", "1700000000"}, {"level", 2}, {"message", "м'сообщение"},
                                      {"file", ""}, {"line", 12}, {"function", "run"}}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        QVERIFY(dir.isValid());
        previousHandler = qInstallMessageHandler(capture);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        BuiltInSettings::setFileName(dir.filePath(QStringLiteral("none.ini")));
        server = std::make_unique<BackofficeStandin>();
        QVERIFY(server->listen());
        api = std::make_unique<ZTAPI>();
        api->useHttps(false);
        api->setHost(server->hostAndPort());
        api->setAccessToken(kToken);
        api->setVersion(QStringLiteral("4.5.0"), QStringLiteral("1189"));
        QMutexLocker lock(&capturedMutex);
        captured.clear();
    }

    void cleanup()
    {
        api.reset();
        server.reset();
        BuiltInSettings::setFileName(QString());
    }

    void buildUrl_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("baseDomain");
        QTest::addColumn<QString>("expected");
        QTest::newRow("account at the default base") << true << "acme" << "" << ""
                                                     << "https://acme.zentor.ru/terminal/v1/logs";
        QTest::newRow("base domain from the settings") << true << "acme" << "" << "example.org"
                                                       << "https://acme.example.org/terminal/v1/logs";
        QTest::newRow("host override wins") << false << "acme" << "127.0.0.1:8080" << "example.org"
                                            << "http://127.0.0.1:8080/terminal/v1/logs";
    }
    void buildUrl()
    {
        QFETCH(bool, https);
        QFETCH(QString, domain);
        QFETCH(QString, host);
        QFETCH(QString, baseDomain);
        QFETCH(QString, expected);
        if (!baseDomain.isEmpty()) {
            const QString ini = dir.filePath(QStringLiteral("base.ini"));
            QSettings(ini, QSettings::IniFormat).setValue(ZTAPI::baseDomainKey, baseDomain);
            BuiltInSettings::setFileName(ini);
        }
        ZTAPI client;
        QVERIFY(!client.hasAddress());
        client.useHttps(https);
        client.setDomain(domain);
        client.setHost(host);
        QVERIFY(client.hasAddress());
        QCOMPARE(client.buildUrl(QStringLiteral("/logs")).toString(), expected);
    }

    void sendLogs_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::newRow("gzipped answer") << true;
        QTest::newRow("plain answer") << false;
    }
    void sendLogs()
    {
        QFETCH(bool, gzip);
        const QJsonObject answer{{"status", "ok"}, {"count", 1}};
        server->answer(200, answer, gzip);
        QSignalSpy errors(api.get(), &ZTAPI::errorRequest);

        const APIFuture future = api->requestSendLogs(records());
        QVERIFY(TestSupport::waitFor(future));
        QCOMPARE(future.result(), answer);
        QCOMPARE(errors.count(), 0);

        QCOMPARE(server->requestCount(), 1);
        const StandinRequest request = server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/terminal/v1/logs"));
        QCOMPARE(request.body, QJsonDocument(records()).toJson(QJsonDocument::Compact));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("gzip"));
        QCOMPARE(request.header("X-Version-Name"), QByteArray("4.5.0"));
        QCOMPARE(request.header("X-Version-Code"), QByteArray("1189"));
        QCOMPARE(request.header("X-App"), QByteArray("terminal"));
        QVERIFY(!request.hasHeader("X-Support-Mode"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("error");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject refusal{{"code", 5}, {"message", "token expired"}};
        QTest::newRow("401") << "401" << int(QNetworkReply::AuthenticationRequiredError) << refusal;
        QTest::newRow("500") << "500" << int(QNetworkReply::InternalServerError) << QJsonObject();
        QTest::newRow("no answer") << "never" << int(QNetworkReply::TimeoutError) << QJsonObject();
        QTest::newRow("refused") << "refused" << int(QNetworkReply::ConnectionRefusedError) << QJsonObject();
    }
    void failures()
    {
        QFETCH(QString, mode);
        QFETCH(int, error);
        QFETCH(QJsonObject, body);
        if (mode == QLatin1String("401"))
            server->answerError(401, body);
        else if (mode == QLatin1String("500"))
            server->answerError(500);
        else if (mode == QLatin1String("never"))
            server->answerNever();
        const QString host =
            mode == QLatin1String("refused") ? QStringLiteral("127.0.0.1:%1").arg(TestSupport::closedPort()) : server->hostAndPort();
        api->setHost(QStringLiteral("admin:%1@%2").arg(kHostPassword, host));
        api->setRequestTimeout(300);
        QSignalSpy errors(api.get(), &ZTAPI::errorRequest);

        const APIFuture future = api->requestSendLogs(records());
        QVERIFY(TestSupport::waitFor(future));
        const auto failure = failureOf<NetworkException>(future);
        QVERIFY(failure.has_value());
        QCOMPARE(int(failure->error()), error);
        QCOMPARE(failure->body(), body);
        QVERIFY(!failure->message().isEmpty());
        QTRY_COMPARE(errors.count(), 1);

        // Neither the bearer token nor the address's password reaches a log
        // line, whatever went wrong; the failure itself is still logged.
        QMutexLocker lock(&capturedMutex);
        for (const QString &line : std::as_const(captured)) {
            QVERIFY2(!line.contains(kToken), qPrintable(line));
            QVERIFY2(!line.contains(kHostPassword), qPrintable(line));
        }
        QVERIFY(std::any_of(captured.cbegin(), captured.cend(),
                            [](const QString &line) { return line.contains(QLatin1String("POST /logs")); }));
    }

    void upload_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("no answer") << false;
    }
    void upload()
    {
        QFETCH(bool, answered);
        const QString path = dir.filePath(QStringLiteral("crash-1435-15122026.zip"));
        QByteArray content;
        for (int i = 0; i < 70000; ++i)
            content.append(char(i * 7));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        if (answered)
            server->answer(200, QJsonObject{{"id", 7}}, false);
        else
            server->answerNever();
        api->setRequestTimeout(500);
        api->useSupportMode();

        const APIFuture future = api->requestUpload(QStringLiteral("dump"), path);
        QVERIFY(TestSupport::waitFor(future));
        if (answered)
            QCOMPARE(future.result(), (QJsonObject{{"id", 7}}));
        else
            QCOMPARE(int(failureOf<NetworkException>(future)->error()), int(QNetworkReply::TimeoutError));
        // The file is closed once the call has ended, answered or not.
        QVERIFY(!isOpenHere(path));

        QCOMPARE(server->requestCount(), 1);
        const StandinRequest request = server->requests().first();
        QCOMPARE(request.path, QStringLiteral("/terminal/v1/uploads/dump"));
        QCOMPARE(request.header("Authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(request.header("X-Support-Mode"), QByteArray("1"));
        QCOMPARE(request.header("X-App"), QByteArray("terminal"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.parts.size(), 1);
        QCOMPARE(request.parts.first().name, QStringLiteral("file"));
        QCOMPARE(request.parts.first().fileName, QStringLiteral("crash-1435-15122026.zip"));
        QCOMPARE(request.parts.first().body, content);
    }

    void uploadTypeStaysOneSegment()
    {
        const QString path = dir.filePath(QStringLiteral("small.bin"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        const APIFuture future = api->requestUpload(QStringLiteral("../admin"), path);
        QVERIFY(TestSupport::waitFor(future));
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(server->requests().first().path, QStringLiteral("/terminal/v1/uploads/..%2Fadmin"));
    }

    void failsWithoutSending_data()
    {
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<bool>("networkFailure");
        QTest::newRow("missing file") << true << false;
        QTest::newRow("no back-office address") << false << true;
    }
    void failsWithoutSending()
    {
        QFETCH(bool, withAddress);
        QFETCH(bool, networkFailure);
        ZTAPI client;
        client.useHttps(false);
        if (withAddress)
            client.setHost(server->hostAndPort());
        QSignalSpy errors(&client, &ZTAPI::errorRequest);
        const APIFuture future = client.requestUpload(QStringLiteral("dump"), dir.filePath(QStringLiteral("absent.dmp")));
        QVERIFY(TestSupport::waitFor(future));
        QVERIFY(failureOf<AppException>(future).has_value());
        QCOMPARE(failureOf<NetworkException>(future).has_value(), networkFailure);
        QCOMPARE(errors.count(), networkFailure ? 1 : 0);
        // A ping sent after it and answered: a request the upload had sent would have come first.
        client.setHost(server->hostAndPort());
        QVERIFY(TestSupport::waitFor(client.requestPing(), 30000));
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(server->requests().first().path, BackofficeStandin::pingPath);
    }

    void followsEnvironment()
    {
        AppEnv env;
        env.domain.set(QStringLiteral("acme"));
        ZTAPI client;
        client.bindEnvironment(&env);
        QCOMPARE(client.buildUrl(QStringLiteral("/logs")).toString(), QStringLiteral("https://acme.zentor.ru/terminal/v1/logs"));

        env.useHttps.set(false);
        env.host.set(server->hostAndPort());
        QCOMPARE(client.buildUrl(QStringLiteral("/logs")).toString(),
                 QStringLiteral("http://%1/terminal/v1/logs").arg(server->hostAndPort()));
        env.host.set(QString());
        env.domain.set(QStringLiteral("bistro"));
        QCOMPARE(client.buildUrl(QStringLiteral("/logs")).toString(), QStringLiteral("http://bistro.zentor.ru/terminal/v1/logs"));

        QVERIFY(!client.isSupportMode());
        env.isSupportMode.set(true);
        QVERIFY(client.isSupportMode());

        // Accepting bad certificates is opt-in and never silent.
        QVERIFY(!client.ignoresSslErrors());
        {
            QMutexLocker lock(&capturedMutex);
            captured.clear();
        }
        env.ignoreSslError.set(true);
        QVERIFY(client.ignoresSslErrors());
        QMutexLocker lock(&capturedMutex);
        QVERIFY(std::any_of(captured.cbegin(), captured.cend(),
                            [](const QString &line) { return line.contains(QStringLiteral("TLS")); }));
    }

    void tlsErrorsOnlyWhenAskedAndNeverSilently_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("checked") << false;
        QTest::newRow("ignored") << true;
    }
    void tlsErrorsOnlyWhenAskedAndNeverSilently()
    {
        QFETCH(bool, ignore);
        // A self-signed certificate made for this run only.
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        if (!QFile::exists(cert)) {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                           QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                           QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                QSKIP("openssl cannot make a test certificate here");
        }
        QFile certFile(cert);
        QFile keyFile(key);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        BackofficeStandin tls;
        QVERIFY(tls.listenTls(QSslCertificate(&certFile), QSslKey(&keyFile, QSsl::Rsa)));
        tls.answerSuccess(QJsonObject{{"status", "ok"}});

        api->useHttps(true);
        api->setHost(tls.hostAndPort());
        api->useIgnoreSslError(ignore);
        {
            QMutexLocker lock(&capturedMutex);
            captured.clear();
        }
        const APIFuture future = api->requestSendLogs(records());
        QVERIFY(TestSupport::waitFor(future));
        QMutexLocker lock(&capturedMutex);
        const bool warned = std::any_of(captured.cbegin(), captured.cend(), [](const QString &line) {
            return line.contains(QStringLiteral("TLS errors ignored"));
        });
        if (ignore) {
            QCOMPARE(future.result(), (QJsonObject{{"status", "ok"}}));
            QVERIFY(warned);
        } else {
            QCOMPARE(int(failureOf<NetworkException>(future)->error()), int(QNetworkReply::SslHandshakeFailedError));
            QVERIFY(!warned);
        }
    }

    void windowSize()
    {
        api->setWindowSize(1366.5, 768, 96, 2);
        QCOMPARE(api->windowSize(), (QList<double>{1366.5, 768, 96, 2}));
    }
};

QTEST_GUILESS_MAIN(TestZTAPI)
#include "tst_ztapi.moc"
