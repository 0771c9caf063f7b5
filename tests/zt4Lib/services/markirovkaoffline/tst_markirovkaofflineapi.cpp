#include "LocalModuleStandin.h"
#include "services/markirovkaoffline/LMCHZApiException.h"
#include "services/markirovkaoffline/MarkirovkaOfflineApi.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QTest>

using TestSupport::waitFor;

namespace {

const QByteArray GS("\x1d");
const QByteArray kIdentification = "0104607009780207" "21" "5!&SrL";

MarkirovkaOfflineConfig::InstanceConfig entryFor(quint16 port, const QString &login, const QString &password)
{
    MarkirovkaOfflineConfig::InstanceConfig entry;
    entry.isActive = true;
    entry.ip = QStringLiteral("127.0.0.1");
    entry.port = port;
    entry.login = login;
    entry.password = password;
    return entry;
}

} // namespace

class TestMarkirovkaOfflineApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusWords_data();
    void statusWords();
    void statusFields();
    void verdicts_data();
    void verdicts();
    void baseUrl();
    void basicAuthorisation_data();
    void basicAuthorisation();
    void statusCall_data();
    void statusCall();
    void initReadsNoBody();
    void outCheckSendsOneEscapedCode();
};

void TestMarkirovkaOfflineApi::statusWords_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasError");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("ready in capitals") << QJsonObject{{"status", "ReAdY"}} << "ready" << false << "";
    QTest::newRow("initialization") << QJsonObject{{"status", "initialization"}} << "initialization" << false
                                    << "Ожидайте, идет инициализация ЛМ ЧЗ...";
    QTest::newRow("not configured") << QJsonObject{{"status", "NOT_CONFIGURED"}} << "not_configured" << false
                                    << "ЛМ ЧЗ не отконфигурирован";
    QTest::newRow("sync error") << QJsonObject{{"status", "sync_error"}} << "sync_error" << true
                                << "Произошла ошибка синхронизации ЛМ ЧЗ";
    QTest::newRow("unknown word") << QJsonObject{{"status", "sleeping"}} << "sleeping" << true
                                  << "Неизвестная ошибка ЛМ ЧЗ";
    QTest::newRow("no status") << QJsonObject{{"version", "1"}} << "" << true << "Неизвестная ошибка ЛМ ЧЗ";
}

void TestMarkirovkaOfflineApi::statusWords()
{
    QFETCH(QJsonObject, answer);
    const StatusResponse status(answer);
    QTEST(status.status, "status");
    QTEST(status.hasError, "hasError");
    QTEST(status.errorText, "errorText");
    QCOMPARE(status.statusErrors.size(), 5);
}

void TestMarkirovkaOfflineApi::statusFields()
{
    const StatusResponse full(LocalModuleStandin::status("ready"));
    QCOMPARE(full.version, QStringLiteral("1.2.0"));
    QCOMPARE(full.inst, QStringLiteral("inst-0001"));
    QVERIFY(full.lastSync > 0);
    QCOMPARE(full.reaplicationStatus.value("status").toString(), QStringLiteral("ok"));
    const StatusResponse texts(QJsonObject{{"status", "ready"}, {"lastSync", "1734430000000"}, {"lastUpdate", true}});
    QCOMPARE(texts.lastSync, 1734430000000LL);
    QCOMPARE(texts.lastUpdate, 0LL);
    QVERIFY(!texts.requiresDownload);
}

void TestMarkirovkaOfflineApi::verdicts_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("reqId");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("isBlocked");
    QTest::addColumn<QString>("version");
    const QJsonObject result{{"reqId", "m-1"}, {"reqTimestamp", 1734430000123LL}, {"code", 0}, {"inst", "i-1"}, {"version", "1.2"}};
    QTest::newRow("blocked") << QJsonObject{{"results", QJsonArray{result}}, {"codes", QJsonArray{QJsonObject{{"isBlocked", true}}}}}
                             << "m-1" << 0 << true << "1.2";
    QTest::newRow("passes") << QJsonObject{{"results", QJsonArray{result}}, {"codes", QJsonArray{QJsonObject{{"isBlocked", false}}}}}
                            << "m-1" << 0 << false << "1.2";
    QJsonObject inner = result;
    inner["codes"] = QJsonArray{QJsonObject{{"isBlocked", true}}};
    QTest::newRow("codes only inside the result") << QJsonObject{{"results", QJsonArray{inner}}} << "m-1" << 0 << false << "1.2";
    QJsonObject failed = result;
    failed["code"] = 3;
    QTest::newRow("non-zero code") << QJsonObject{{"results", QJsonArray{failed}}, {"codes", QJsonArray{QJsonObject{{"isBlocked", true}}}}}
                                   << "m-1" << 3 << false << "";
    QTest::newRow("no results") << QJsonObject{{"codes", QJsonArray{QJsonObject{{"isBlocked", true}}}}} << "" << 0 << true << "";
    QTest::newRow("empty") << QJsonObject() << "" << 0 << false << "";
}

void TestMarkirovkaOfflineApi::verdicts()
{
    QFETCH(QJsonObject, answer);
    const MarkirovkaOfflineResponse verdict(answer);
    QTEST(verdict.reqId, "reqId");
    QTEST(verdict.code, "code");
    QTEST(verdict.isBlocked, "isBlocked");
    QTEST(verdict.version, "version");
}

void TestMarkirovkaOfflineApi::baseUrl()
{
    MarkirovkaOfflineApi api;
    MarkirovkaOfflineConfig::InstanceConfig entry = entryFor(5995, "admin", "secret");
    entry.ip = QStringLiteral("lm.local");
    entry.useHttps = true;
    api.initApiConfig(entry, QString(), QString());
    QCOMPARE(api.baseUrl(), QStringLiteral("https://lm.local:5995"));
    entry.useHttps = false;
    api.initApiConfig(entry, QString(), QString());
    QCOMPARE(api.baseUrl(), QStringLiteral("http://lm.local:5995"));
}

void TestMarkirovkaOfflineApi::basicAuthorisation_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("login and password") << "admin" << "p@ss" << "" << QByteArray("Basic YWRtaW46cEBzcw==");
    // An empty login and password still send the lone colon.
    QTest::newRow("empty") << "" << "" << "till-2" << QByteArray("Basic Og==");
}

void TestMarkirovkaOfflineApi::basicAuthorisation()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, clientId);
    QFETCH(QByteArray, header);
    LocalModuleStandin module(login, password);
    QVERIFY(module.listen());
    MarkirovkaOfflineApi api;
    api.initApiConfig(entryFor(module.port(), login, password), QString(), clientId);
    const QFuture<StatusResponse> future = api.getStatus();
    QVERIFY(waitFor(future));
    QCOMPARE(future.result().status, QStringLiteral("ready"));
    const HttpCoreRequest request = module.server()->requests().first();
    QCOMPARE(request.path, LocalModuleStandin::statusPath);
    QCOMPARE(request.header("Authorization"), header);
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.hasHeader("X-ClientId"), !clientId.isEmpty());
    if (!clientId.isEmpty())
        QCOMPARE(request.header("X-ClientId"), clientId.toUtf8());
}

void TestMarkirovkaOfflineApi::statusCall_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<HttpCoreAnswer>("answer");
    QTest::addColumn<int>("networkError");
    QTest::addColumn<QString>("description");
    QTest::newRow("wrong password: 401 with its body")
        << "wrong" << HttpCoreAnswer() << int(QNetworkReply::AuthenticationRequiredError) << "Требуется авторизация";
    QTest::newRow("sync error inside a good answer")
        << "secret" << HttpCoreAnswer::json(200, LocalModuleStandin::status("sync_error")) << int(QNetworkReply::NoError)
        << "Произошла ошибка синхронизации ЛМ ЧЗ";
    QTest::newRow("not JSON") << "secret" << HttpCoreAnswer::text(200, "<html>") << int(QNetworkReply::NoError)
                              << "Неизвестная ошибка ЛМ ЧЗ";
    QTest::newRow("500") << "secret" << HttpCoreAnswer::json(500, {{"code", 7}, {"description", "Сбой"}})
                         << int(QNetworkReply::InternalServerError) << "Сбой";
}

void TestMarkirovkaOfflineApi::statusCall()
{
    QFETCH(QString, password);
    QFETCH(HttpCoreAnswer, answer);
    QFETCH(int, networkError);
    QFETCH(QString, description);
    LocalModuleStandin module("admin", "secret");
    QVERIFY(module.listen());
    if (!answer.body.isEmpty())
        module.server()->script("GET", LocalModuleStandin::statusPath, {answer});
    MarkirovkaOfflineApi api;
    api.initApiConfig(entryFor(module.port(), "admin", password), QString(), QString());
    const QFuture<StatusResponse> future = api.getStatus();
    QVERIFY(waitFor(future));
    try {
        future.result();
        QFAIL("no failure");
    } catch (const LMCHZApiException &e) {
        QCOMPARE(e.message(), QStringLiteral("Получен неверный запрос ЛМ ЧЗ"));
        QCOMPARE(e.description(), description);
        QCOMPARE(int(e.error()), networkError);
    }
}

void TestMarkirovkaOfflineApi::initReadsNoBody()
{
    LocalModuleStandin module("admin", "secret");
    QVERIFY(module.listen());
    module.server()->script("POST", LocalModuleStandin::initPath,
                            {HttpCoreAnswer::json(200, {{"description", "ошибка внутри"}})});
    MarkirovkaOfflineApi api;
    api.initApiConfig(entryFor(module.port(), "admin", "secret"), QStringLiteral("operator-key"), QString());
    QFuture<int> future = api.init();
    QVERIFY(waitFor(future));
    QCOMPARE(future.result(), 200);
    QCOMPARE(QJsonDocument::fromJson(module.server()->requests().first().body).object(),
             (QJsonObject{{"token", "operator-key"}}));

    module.server()->script("POST", LocalModuleStandin::initPath, {HttpCoreAnswer::json(500, {{"description", "x"}})});
    future = api.init();
    QVERIFY(waitFor(future));
    try {
        future.result();
        QFAIL("no failure");
    } catch (const LMCHZApiException &e) {
        QCOMPARE(e.description(), QStringLiteral("Произошла ошибка при инициализации ЛМ ЧЗ"));
        QCOMPARE(e.code(), 0);
    }
}

void TestMarkirovkaOfflineApi::outCheckSendsOneEscapedCode()
{
    LocalModuleStandin module("admin", "secret");
    QVERIFY(module.listen());
    module.server()->script("POST", LocalModuleStandin::checkPath, {HttpCoreAnswer::json(200, LocalModuleStandin::verdict(true))});
    MarkirovkaOfflineApi api;
    api.initApiConfig(entryFor(module.port(), "admin", "secret"), QString(), QString());
    const QFuture<MarkirovkaOfflineResponse> future = api.outCheck(kIdentification + GS + "93dGVz");
    QVERIFY(waitFor(future));
    QVERIFY(future.result().isBlocked);
    QVERIFY(!future.result().reqId.isEmpty());
    const QByteArray body = module.server()->requests().first().body;
    QVERIFY(body.contains(R"(5!&SrL\u001d93dGVz)"));
    QCOMPARE(QJsonDocument::fromJson(body).object().value("cis_list").toArray().size(), 1);
}

QTEST_GUILESS_MAIN(TestMarkirovkaOfflineApi)
#include "tst_markirovkaofflineapi.moc"
