#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/api/TerminalFingerprint.h"
#include "services/api/ZTAPI.h"
#include "services/api/ZTAPIException.h"
#include "services/api/ZTApiService.h"

#include "BackofficeStandin.h"
#include "StandinHttpServer.h"
#include "support/Barriers.h"
#include "support/ClosedPort.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTcpServer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

template <typename E>
std::optional<E> failureOf(QFuture<QJsonObject> future)
{
    try {
        future.waitForFinished();
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

const QString kTerminal = QStringLiteral("7d1e0c52-0000-4000-8000-00000000a001");

} // namespace

// The back-office errors, the token, registration and sync-off requests of the
// client, and the login service's online, offline and support-mode rules,
// against the back-office stand-in on 127.0.0.1.
class TestZTApiService : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    std::unique_ptr<BackofficeStandin> server;
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<ZTAPI> api;
    std::unique_ptr<ZTApiService> service;

    void pointAt(const QString &host)
    {
        env->host.set(host);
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
        server = std::make_unique<BackofficeStandin>();
        QVERIFY(server->listen());
        server->answer(200, QJsonObject(), false);
        env = std::make_unique<AppEnv>();
        env->terminalUuid.set(kTerminal);
        env->useHttps.set(false);
        api = std::make_unique<ZTAPI>();
        api->bindEnvironment(env.get());
        pointAt(server->hostAndPort());
        service = std::make_unique<ZTApiService>(env.get(), api.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        service.reset();
        api.reset();
        env.reset();
        server.reset();
    }

    void exceptionTexts_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        const int refused = QNetworkReply::ConnectionRefusedError;
        const int auth = QNetworkReply::AuthenticationRequiredError;
        const int invalid = QNetworkReply::ProtocolInvalidOperationError;
        QTest::newRow("registered, with a message")
            << invalid << QJsonObject{{"code", 1003}, {"message", "уже есть"}} << 1003
            << "Терминал с таким uuid уже зарегистрирован в системе" << "уже есть";
        QTest::newRow("1001") << invalid << QJsonObject{{"code", 1001}} << 1001 << "Требуется uuid" << "";
        QTest::newRow("1002") << invalid << QJsonObject{{"code", 1002}} << 1002
                              << "Запрос на регистрацию уже отправлен" << "";
        QTest::newRow("outdated, no message") << invalid << QJsonObject{{"code", 1007}} << 1007
                                              << "Версия программы устарела, обновите программу" << "";
        QTest::newRow("401 with an unknown code")
            << auth << QJsonObject{{"code", 42}, {"message", "token expired"}} << 42
            << NetworkException(QNetworkReply::AuthenticationRequiredError, 1, {}).message() << "token expired";
        QTest::newRow("refused, no body") << refused << QJsonObject() << 0
                                          << NetworkException(QNetworkReply::ConnectionRefusedError, 1, {}).message()
                                          << "";
        QTest::newRow("null code") << invalid << QJsonObject{{"code", QJsonValue::Null}} << 500
                                   << NetworkException(QNetworkReply::ProtocolInvalidOperationError, 1, {}).message()
                                   << "";
        QTest::newRow("code as text") << invalid << QJsonObject{{"code", "1003"}, {"message", 7}} << 0
                                      << NetworkException(QNetworkReply::ProtocolInvalidOperationError, 1, {}).message()
                                      << "";
    }
    void exceptionTexts()
    {
        QFETCH(int, error);
        QFETCH(QJsonObject, answer);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, description);
        const ZTAPIException exception(QNetworkReply::NetworkError(error), answer);
        QCOMPARE(exception.code(), code);
        QCOMPARE(exception.message(), message);
        QCOMPARE(exception.description(), description);
        // A copy thrown across a future keeps its type and texts.
        try {
            exception.raise();
        } catch (const AppException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.description(), description);
            const auto *typed = dynamic_cast<const ZTAPIException *>(&e);
            QVERIFY(typed);
            QCOMPARE(typed->code(), code);
        }
    }

    // The token request goes out with the terminal's fingerprint and the
    // machine's headers; the pair it brings back is the bearer of sync-off.
    void tokenThenSyncOff()
    {
        api->setWindowSize(1366.5, 768, 96, 2);
        server->answerToken(QStringLiteral("tok-a1"), 3600, QJsonObject{{"is_outdated", false}});
        QSignalSpy logged(service.get(), &ZTApiService::logged);
        QSignalSpy errors(service.get(), &IService::error);
        env->isOnline.set(false);

        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result().value("access_token").toString(), QStringLiteral("tok-a1"));
        QVERIFY(service->isLogged());
        QVERIFY(env->isOnline.value());
        QCOMPARE(logged.count(), 1);
        QCOMPARE(errors.count(), 0);
        QVERIFY(!env->isSupportMode.value());

        const StandinRequest request = server->requestsTo(BackofficeStandin::tokenPath).value(0);
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{"grant_type", "uuid"},
                              {"uuid", kTerminal},
                              {TerminalFingerprint::requestMember, TerminalFingerprint::ofDataFolder()}}));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Screen-Width"), QByteArray("1366.5"));
        QCOMPARE(request.header("X-Screen-Orientation"), QByteArray("2"));
        QVERIFY(request.hasHeader("X-Os-Version"));
        QVERIFY(request.hasHeader("X-Thread-Pool"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Support-Mode"));

        const APIFuture off = service->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        QVERIFY(!off.isCanceled());
        const QList<StandinRequest> offs = server->requestsTo(BackofficeStandin::syncOffPath);
        QCOMPARE(offs.size(), 1);
        QCOMPARE(offs.first().header("Authorization"), QByteArray("Bearer tok-a1"));
        QVERIFY(offs.first().body.isEmpty());
        QVERIFY(!offs.first().hasHeader("X-Screen-Width"));
        // One token request: the pair is still fresh.
        QCOMPARE(server->requestsTo(BackofficeStandin::tokenPath).size(), 1);
    }

    // A pair that is already due (expires_in under the minute kept in hand)
    // is refreshed before sync-off goes out, once.
    void syncOffRefreshesAnExpiredToken()
    {
        server->answerToken(QStringLiteral("tok-old"), 30);
        QVERIFY(TestSupport::waitFor(service->requestToken(QStringLiteral("acme"))));
        server->answerToken(QStringLiteral("tok-new"), 3600);

        const APIFuture off = service->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        const QList<StandinRequest> tokens = server->requestsTo(BackofficeStandin::tokenPath);
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(tokens.at(1).body).object(),
                 (QJsonObject{{"grant_type", "refresh_token"}, {"refresh_token", "tok-old-refresh"}}));
        const QList<StandinRequest> offs = server->requestsTo(BackofficeStandin::syncOffPath);
        QCOMPARE(offs.size(), 1);
        QCOMPARE(offs.first().header("Authorization"), QByteArray("Bearer tok-new"));
    }

    void syncOffFailureIsCounted()
    {
        server->answerCode(BackofficeStandin::syncOffPath, 77, 500);
        QSignalSpy counted(api.get(), &ZTAPI::errorRequest);
        const APIFuture off = service->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        QVERIFY(failureOf<ZTAPIException>(off).has_value());
        QTRY_COMPARE(counted.count(), 1);
        QTRY_COMPARE(service->apiErrorCount(), 1);
    }

    void outdatedVersionWarnsAndLogsIn()
    {
        server->answerToken(QStringLiteral("tok-b"), 3600, QJsonObject{{"is_outdated", true}});
        QSignalSpy errors(service.get(), &IService::error);
        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("У вас устаревшая версия программы"));
        QVERIFY(service->isLogged());
        QVERIFY(env->isOnline.value());
    }

    // Any failed token request logs in offline: an empty answer, the notice,
    // the online check started; the check's success brings the terminal back.
    void failedTokenLogsInOffline_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refused connection") << "refused";
        QTest::newRow("back-office refusal") << "refusal";
        QTest::newRow("no answer in time") << "silent";
    }
    void failedTokenLogsInOffline()
    {
        QFETCH(QString, how);
        // Accepts the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        if (how == QLatin1String("refused")) {
            pointAt(QStringLiteral("127.0.0.1:%1").arg(TestSupport::closedPort()));
        } else if (how == QLatin1String("silent")) {
            pointAt(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
            api->setRequestTimeout(300);
        } else {
            server->answerCode(BackofficeStandin::tokenPath, 1007, 403);
        }
        TermianlConfig config;
        config.check_online_timeout = 200;
        env->terminalConfig.set(config);
        env->domain.set(QStringLiteral("acme"));
        QSignalSpy logged(service.get(), &ZTApiService::logged);
        QSignalSpy errors(service.get(), &IService::error);

        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result(), QJsonObject());
        QVERIFY(service->isLogged());
        QVERIFY(!env->isOnline.value());
        QCOMPARE(logged.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Не удалось подключиться к серверу"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Работа в режиме онлайн невозможна"));
        QVERIFY(service->checkOnlineTimer().isActive());
        QCOMPARE(service->checkOnlineTimer().interval(), 200);

        // The back office answers again: the next tick finds it.
        pointAt(server->hostAndPort());
        server->answerToken(QStringLiteral("tok-c"), 3600);
        QTRY_VERIFY(env->isOnline.value());
        QVERIFY(!service->checkOnlineTimer().isActive());
        QCOMPARE(logged.count(), 1);

        service->stop();
        QVERIFY(!service->isLogged());
    }

    // The token is asked with the device's secret, made once and kept for the owner alone in the
    // data folder, not with the terminal uuid every message carries: a back office that knows only
    // registered fingerprints gives an unregistered terminal no token, and its login goes offline
    // with the login failure's texts; once its owner registers it, the next check finds it online.
    void anUnregisteredTerminalGetsNoToken()
    {
        server->clearAnswers();
        QSignalSpy errors(service.get(), &IService::error);
        env->terminalConfig.set(TermianlConfig(QJsonObject{{"check_online_timeout", 50}}));
        env->domain.set(QStringLiteral("acme"));
        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result(), QJsonObject());
        QVERIFY(!env->isOnline.value());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Не удалось подключиться к серверу"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Работа в режиме онлайн невозможна"));

        const QString fingerprint = TerminalFingerprint::ofDataFolder();
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY(fingerprint != kTerminal);
        QCOMPARE(QJsonDocument::fromJson(server->requestsTo(BackofficeStandin::tokenPath).value(0).body)
                     .object().value(TerminalFingerprint::requestMember).toString(),
                 fingerprint);
        const QString file = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/')
            + TerminalFingerprint::fileName;
        QCOMPARE(QFile::permissions(file)
                     & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QCOMPARE(TerminalFingerprint::ofDataFolder(), fingerprint);
        server->registerTerminal(fingerprint, kTerminal);
        QTRY_VERIFY_WITH_TIMEOUT(env->isOnline.value(), 30000);
        QCOMPARE(server->lastAccessToken(), api->accessToken());
    }

    // A damaged secret file is not silently replaced: it is kept aside under a name of its own
    // (an earlier one is never written over), the user is told that the owner registers the
    // device anew, and the new secret is written whole (a new file renamed into place) and sent.
    void aDamagedSecretIsKeptAsideAndTold()
    {
        server->clearAnswers();
        const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        const QString file = folder.filePath(TerminalFingerprint::fileName);
        const QString registered = TerminalFingerprint::ofDataFolder();
        QVERIFY(!registered.isEmpty());
        QSignalSpy errors(service.get(), &IService::error);
        const auto damage = [](const QString &path, const QByteArray &bytes) {
            QFile secret(path);
            return secret.open(QIODevice::WriteOnly | QIODevice::Truncate) && secret.write(bytes) == bytes.size();
        };
        const auto keptIn = [](const QDir &in) {
            QStringList kept;
            for (const QString &name :
                 in.entryList({TerminalFingerprint::fileName + QStringLiteral(".damaged-*")}, QDir::Files)) {
                QFile keptFile(in.filePath(name));
                if (keptFile.open(QIODevice::ReadOnly))
                    kept << QString::fromLatin1(keptFile.readAll());
            }
            kept.sort();
            return kept;
        };
        QVERIFY(damage(file, "cut-sho"));
        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QTRY_VERIFY(!errors.isEmpty());
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Секрет терминала повреждён"));
        QVERIFY(errors.first().at(1).toString().contains(QStringLiteral("владелец регистрирует устройство заново")));
        const QString fresh = QJsonDocument::fromJson(server->requestsTo(BackofficeStandin::tokenPath).value(0).body)
                                  .object().value(TerminalFingerprint::requestMember).toString();
        QVERIFY(!fresh.isEmpty() && fresh != registered);
        QCOMPARE(TerminalFingerprint::ofDataFolder(), fresh);
        QVERIFY(!QFile::exists(file + QStringLiteral(".new")));
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QCOMPARE(keptIn(folder), QStringList{QStringLiteral("cut-sho")});
        // Told once.
        QCOMPARE(TerminalFingerprint::takeKeptAside(), QStringList());
        for (const QString &name : folder.entryList({TerminalFingerprint::fileName + QStringLiteral(".damaged-*")}))
            QFile::remove(folder.filePath(name));

        // Damaged twice within a second: the first file kept aside is not written over.
        QTemporaryDir other;
        const QString otherFile = QDir(other.path()).filePath(TerminalFingerprint::fileName);
        QVERIFY(damage(otherFile, "first"));
        QVERIFY(!TerminalFingerprint::ofFolder(other.path()).isEmpty());
        QVERIFY(damage(otherFile, "second"));
        QVERIFY(!TerminalFingerprint::ofFolder(other.path()).isEmpty());
        QCOMPARE(keptIn(QDir(other.path())), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(TerminalFingerprint::takeKeptAside().size(), 2);
    }

    // A back office of the terminal API as it stands, which knows no secret member: it knows its
    // terminals by their uuid alone, answers a registered one's registration with 1003 and gives
    // it a token. The upgraded terminal, which adds its secret in a member of its own, is still
    // that terminal there: registered, logged in online, its authorised calls served.
    void anOfficeThatKnowsNoSecretStillServesTheTerminal()
    {
        StandinHttpServer office;
        QList<QJsonObject> bodies;
        office.setFallback([&bodies](const HttpCoreRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            bodies << body;
            const bool known = body.value("uuid").toString() == kTerminal;
            if (request.path == QLatin1String("/terminal/v1/registration"))
                return known ? HttpCoreAnswer::json(400, {{"code", 1003}, {"message", "registered"}})
                             : HttpCoreAnswer::json(200, {{"status", "pending"}});
            if (request.path == QLatin1String("/terminal/v1/oauth/token"))
                return known ? HttpCoreAnswer::json(200, {{"access_token", "part-access"},
                                                          {"refresh_token", "part-refresh"},
                                                          {"expires_in", 3600}})
                             : HttpCoreAnswer::json(401, {{"message", "unknown terminal"}});
            return request.header("Authorization") == "Bearer part-access" ? HttpCoreAnswer::json(200, {{"ok", true}})
                                                                            : HttpCoreAnswer::json(401, QJsonObject());
        });
        QVERIFY(office.listen());
        pointAt(QStringLiteral("127.0.0.1:%1").arg(office.port()));

        const APIFuture registration = service->requestRegistration(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(registration));
        const auto registered = failureOf<ZTAPIException>(registration);
        QVERIFY(registered.has_value());
        QCOMPARE(registered->code(), 1003);
        const APIFuture token = service->requestToken(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result().value("access_token").toString(), QStringLiteral("part-access"));
        QVERIFY(env->isOnline.value());
        const APIFuture off = service->requestSyncOff();
        QVERIFY(TestSupport::waitFor(off));
        QCOMPARE(off.result(), (QJsonObject{{"ok", true}}));
        QCOMPARE(bodies.size(), 3);
        for (const QJsonObject &body : std::as_const(bodies).first(2))
            QCOMPARE(body.value("uuid").toString(), kTerminal);
    }

    // "<account>/<terminal>" acts as that terminal: the header, the uuid and a
    // read-only change queue; a locked uuid stays. The token is asked for that
    // uuid with the device's own fingerprint.
    void supportMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("account and terminal") << "acme/other-term" << false << "other-term";
        QTest::newRow("three parts") << "acme/other-term/x" << false << "other-term";
        QTest::newRow("locked uuid stays") << "acme/other-term" << true << kTerminal;
    }
    void supportMode()
    {
        QFETCH(QString, text);
        QFETCH(bool, locked);
        QFETCH(QString, uuid);
        if (locked)
            env->terminalUuid.lock();
        server->answerToken();
        const APIFuture token = service->requestToken(text);
        QVERIFY(TestSupport::waitFor(token));
        QVERIFY(env->isSupportMode.value());
        QCOMPARE(env->terminalUuid.value(), uuid);
        QVERIFY(env->syncModel.isReadOnly());
        const StandinRequest request = server->requestsTo(BackofficeStandin::tokenPath).value(0);
        QCOMPARE(request.header("X-Support-Mode"), QByteArray("1"));
        QCOMPARE(QJsonDocument::fromJson(request.body).object().value("uuid").toString(), uuid);
        QCOMPARE(QJsonDocument::fromJson(request.body).object().value(TerminalFingerprint::requestMember).toString(),
                 TerminalFingerprint::ofDataFolder());
    }

    // A login text that cannot name an account and a terminal is refused with
    // "Невалидный домен" before anything is sent or set: the account becomes
    // the request's host, the uuid the terminal acted as.
    void loginTextRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ends in /") << "acme/";
        QTest::newRow("begins with /") << "/other-term";
        QTest::newRow("empty middle part") << "acme//other-term";
        QTest::newRow("empty last part") << "acme/other-term/";
        QTest::newRow("only /") << "/";
        QTest::newRow("two labels") << "acme.evil.example";
        QTest::newRow("two labels, support form") << "evil.example/other-term";
        QTest::newRow("empty") << "";
    }
    void loginTextRefused()
    {
        QFETCH(QString, text);
        QSignalSpy logged(service.get(), &ZTApiService::logged);
        QSignalSpy errors(service.get(), &IService::error);
        for (int registration = 0; registration < 2; ++registration) {
            const APIFuture future =
                registration ? service->requestRegistration(text) : service->requestToken(text);
            QVERIFY(TestSupport::waitFor(future));
            const auto refusal = failureOf<TextException>(future);
            QVERIFY(refusal.has_value());
            QCOMPARE(refusal->message(), QStringLiteral("Невалидный домен"));
            QCOMPARE(refusal->description(), QString());
        }
        // A ping sent after them and answered: a request either had sent would have come first.
        QVERIFY(TestSupport::waitFor(api->requestPing(), 30000));
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(server->requests().first().path, BackofficeStandin::pingPath);
        QVERIFY(!env->isSupportMode.value());
        QVERIFY(!api->isSupportMode());
        QCOMPARE(env->terminalUuid.value(), kTerminal);
        QVERIFY(!env->syncModel.isReadOnly());
        QVERIFY(env->isOnline.value());
        QVERIFY(!service->isLogged());
        QCOMPARE(logged.count(), 0);
        QCOMPARE(errors.count(), 0);
    }

    // Asked from a pool thread, the login still writes the environment on the
    // GUI thread only: the support-mode step and the token's success step.
    void loginFromAPoolThreadWritesOnTheGuiThread()
    {
        server->answerToken(QStringLiteral("tok-p"), 3600);
        env->isOnline.set(false);
        QList<QThread *> writers;
        for (PrivateEnvVariable *variable : std::initializer_list<PrivateEnvVariable *>{
                 &env->isSupportMode, &env->terminalUuid, &env->isOnline}) {
            connect(variable, &PrivateEnvVariable::changed, this,
                    [&writers] { writers << QThread::currentThread(); }, Qt::DirectConnection);
        }
        QSignalSpy logged(service.get(), &ZTApiService::logged);
        ZTApiService *login = service.get();
        const QFuture<APIFuture> asked =
            QtConcurrent::run([login] { return login->requestToken(QStringLiteral("acme/other-term")); });
        QVERIFY(TestSupport::waitFor(asked));
        const APIFuture token = asked.result();
        QVERIFY(TestSupport::waitFor(token));
        QCOMPARE(token.result().value("access_token").toString(), QStringLiteral("tok-p"));
        QCOMPARE(logged.count(), 1);
        QVERIFY(env->isOnline.value());
        QCOMPARE(env->terminalUuid.value(), QStringLiteral("other-term"));
        QCOMPARE(writers.size(), 3);
        for (QThread *writer : std::as_const(writers))
            QCOMPARE(writer, QThread::currentThread());
    }

    // The registration's answer and refusals come back as they are, on the pool.
    void registration_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("taken") << 0;
        QTest::newRow("already sent") << 1002;
        QTest::newRow("registered") << 1003;
    }
    void registration()
    {
        QFETCH(int, code);
        if (code)
            server->answerCode(BackofficeStandin::registrationPath, code);
        else
            server->answerRegistration();
        QSignalSpy logged(service.get(), &ZTApiService::logged);
        const APIFuture future = service->requestRegistration(QStringLiteral("acme"));
        QVERIFY(TestSupport::waitFor(future));
        const StandinRequest request = server->requestsTo(BackofficeStandin::registrationPath).value(0);
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{"uuid", kTerminal}, {TerminalFingerprint::requestMember, TerminalFingerprint::ofDataFolder()}}));
        if (code) {
            const auto failure = failureOf<ZTAPIException>(future);
            QVERIFY(failure.has_value());
            QCOMPARE(failure->code(), code);
        } else {
            QCOMPARE(future.result().value("status").toString(), QStringLiteral("pending"));
        }
        QCOMPARE(logged.count(), 0);
        QVERIFY(!service->isLogged());
    }

    // max_api_error counted failures switch the terminal offline; every further one restarts the check.
    void countedFailuresGoOffline()
    {
        TermianlConfig config;
        config.max_api_error = 3;
        config.check_online_timeout = 60000;
        env->terminalConfig.set(config);
        for (int i = 1; i <= 2; ++i)
            Q_EMIT api->errorRequest();
        QVERIFY(env->isOnline.value());
        QVERIFY(!service->checkOnlineTimer().isActive());
        Q_EMIT api->errorRequest();
        QVERIFY(!env->isOnline.value());
        QVERIFY(service->checkOnlineTimer().isActive());
        QCOMPARE(service->apiErrorCount(), 3);
    }

    // Failed sync-off requests against the back office, counted through the
    // client's signal: with the default limit of 10 the ninth leaves the
    // terminal online and the tenth takes it offline; a limit of 0 or 1 does
    // it at the first. A further failure starts the check's interval anew,
    // and a login that succeeds meanwhile leaves the check running until its
    // own tick finds the back office.
    void limitOfCountedFailures_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("default 10") << TermianlConfig().max_api_error;
        QTest::newRow("1") << 1;
        QTest::newRow("0") << 0;
    }
    void limitOfCountedFailures()
    {
        QFETCH(int, limit);
        TermianlConfig config;
        config.max_api_error = limit;
        config.check_online_timeout = 60000;
        env->terminalConfig.set(config);
        env->domain.set(QStringLiteral("acme"));
        api->setAccessToken(QStringLiteral("tok-h"));
        server->answerCode(BackofficeStandin::syncOffPath, 77, 500);
        auto failOnce = [this](int expectedCount) {
            const APIFuture off = service->requestSyncOff();
            QVERIFY(TestSupport::waitFor(off));
            QVERIFY(failureOf<ZTAPIException>(off).has_value());
            QTRY_COMPARE(service->apiErrorCount(), expectedCount);
        };
        const int offlineAt = qMax(limit, 1);
        for (int i = 1; i < offlineAt; ++i)
            failOnce(i);
        QVERIFY(env->isOnline.value());
        QVERIFY(!service->checkOnlineTimer().isActive());
        failOnce(offlineAt);
        QVERIFY(!env->isOnline.value());
        QVERIFY(service->checkOnlineTimer().isActive());

        // A reference due after the check's tick (a long interval's tick is rounded to the nearest
        // second), then a further failure two seconds later: the check's tick now comes after it.
        QTimer afterTheTick;
        afterTheTick.setTimerType(Qt::PreciseTimer);
        afterTheTick.setSingleShot(true);
        afterTheTick.start(config.check_online_timeout + 1000);
        QVERIFY(TestSupport::timerRounds(2000, 1));
        failOnce(offlineAt + 1);
        QVERIFY(!env->isOnline.value());
        // The check's time left read first: a pause between the two looks cannot make its tick later.
        const int checkLeft = service->checkOnlineTimer().remainingTime();
        const int referenceLeft = afterTheTick.remainingTime();
        QVERIFY2(checkLeft > referenceLeft, qPrintable(QStringLiteral("%1 against %2").arg(checkLeft).arg(referenceLeft)));

        // A login brings the terminal online; the check runs on until its tick.
        server->answerToken(QStringLiteral("tok-back"), 3600);
        QVERIFY(TestSupport::waitFor(service->requestToken(QStringLiteral("acme"))));
        QVERIFY(env->isOnline.value());
        QVERIFY(service->checkOnlineTimer().isActive());
        QCOMPARE(service->apiErrorCount(), offlineAt + 1);
    }

    // A failed check changes nothing; stop() while offline clears the logged
    // flag only, and the next successful check still brings the terminal online.
    void onlineCheckAfterStop()
    {
        TermianlConfig config;
        config.max_api_error = 1;
        config.check_online_timeout = 150;
        env->terminalConfig.set(config);
        env->domain.set(QStringLiteral("acme"));
        server->answerToken();
        QVERIFY(TestSupport::waitFor(service->requestToken(QStringLiteral("acme"))));
        server->answerCode(BackofficeStandin::tokenPath, 1007, 403);
        Q_EMIT api->errorRequest();
        QVERIFY(!env->isOnline.value());
        QTRY_VERIFY(server->requestsTo(BackofficeStandin::tokenPath).size() >= 3);
        QVERIFY(!env->isOnline.value());
        QVERIFY(service->checkOnlineTimer().isActive());
        QCOMPARE(service->apiErrorCount(), 1);

        service->stop();
        QVERIFY(!service->isLogged());
        server->answerToken(QStringLiteral("tok-again"), 3600);
        QTRY_VERIFY(env->isOnline.value());
        QVERIFY(!service->checkOnlineTimer().isActive());
        QCOMPARE(service->apiErrorCount(), 0);
        QVERIFY(!service->isLogged());
    }

    void switchesReachTheClient()
    {
        service->useHttps(true);
        QVERIFY(api->buildUrl(QStringLiteral("/x")).toString().startsWith(QLatin1String("https://")));
        QVERIFY(!env->useHttps.value());
        service->ignoreSslErrors(true);
        QVERIFY(api->ignoresSslErrors());
        QVERIFY(!env->ignoreSslError.value());
    }
};

QTEST_GUILESS_MAIN(TestZTApiService)
#include "tst_ztapiservice.moc"
