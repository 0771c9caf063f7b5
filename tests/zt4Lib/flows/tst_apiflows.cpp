#include "support/QueuedTurns.h"
#include "core/exceptions/TextException.h"
#include "flows/FlowFactory.h"
#include "services/useraccess/UserAccessService.h"
#include "flows/IFlow.h"
#include "services/api/ZTApiService.h"

#include "StandinHttpServer.h"
#include "support/FlowTestCase.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace {

// The login service's answers, given by the test; counts what the flows ask.
class ScriptedPointService : public ZTApiService
{
public:
    using ZTApiService::ZTApiService;

    std::optional<QJsonObject> answer;
    std::optional<TextException> failure;
    int sendDbCalls = 0;
    int pingCalls = 0;

    APIFuture requestSendDb() override
    {
        ++sendDbCalls;
        return reply();
    }
    APIFuture requestPing() override
    {
        ++pingCalls;
        return reply();
    }

private:
    APIFuture reply()
    {
        if (failure) {
            QPromise<QJsonObject> promise;
            promise.start();
            promise.setException(*failure);
            promise.finish();
            return promise.future();
        }
        return QtFuture::makeReadyFuture(answer.value_or(QJsonObject()));
    }
};

QStringList texts(const FlowResult &result)
{
    QStringList list;
    for (const QJSValue &value : result)
        list << (value.isBool() ? QString::fromLatin1(value.toBool() ? "true" : "false") : value.toString());
    return list;
}

} // namespace

// "send_db" and "ping_cluster": their answers over a scripted login service,
// then both dispatched through the core against a back office on 127.0.0.1.
class TestApiFlows : public QObject, public FlowTestCase
{
    Q_OBJECT
private:
    std::unique_ptr<StandinHttpServer> m_backoffice;

private Q_SLOTS:
    void cleanup()
    {
        drop();
        m_backoffice.reset();
    }

    // The answer object of the login service becomes the flow's list; the
    // arguments are not read.
    void answers_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("expected");
        const QJsonObject ping{{"ping", 42}};
        QTest::newRow("send_db, any answer") << "send_db" << QJsonObject{{"id", 9}, {"x", "y"}} << "" << QStringList{};
        QTest::newRow("send_db, empty answer") << "send_db" << QJsonObject() << "" << QStringList{};
        QTest::newRow("send_db fails") << "send_db" << QJsonObject() << "Время ожидания подключения к серверу истекло"
                                       << QStringList{"Время ожидания подключения к серверу истекло", "подробно"};
        QTest::newRow("ping") << "ping_cluster" << ping << "" << QStringList{"false", "42"};
        QTest::newRow("ping without ping") << "ping_cluster" << QJsonObject{{"other", 1}} << ""
                                           << QStringList{"false", "0"};
        QTest::newRow("ping not a number") << "ping_cluster" << QJsonObject{{"ping", "fast"}} << ""
                                           << QStringList{"false", "0"};
        QTest::newRow("ping fails") << "ping_cluster" << ping << "Нет ответа"
                                    << QStringList{"Нет ответа", "подробно"};
    }
    void answers()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, failure);
        QFETCH(QStringList, expected);
        TestSupport::enterTestMode();
        AppEnv env;
        ZTAPI api;
        ScriptedPointService login(&env, &api);
        login.answer = answer;
        if (!failure.isEmpty())
            login.failure = TextException(failure, QStringLiteral("подробно"));
        AppServices services;
        services.apiService = &login;
        // Flows of the service menu, whose code was accepted.
        UserAccessService access(&env);
        access.setServiceMenuOpen(true);
        services.userAccessService = &access;

        std::unique_ptr<IFlow> running(FlowFactory::create(flow, &env, services, {{"domain", "ignored"}, {"n", 3}}));
        const QFuture<FlowResult> result = running->run();
        QVERIFY(TestSupport::waitFor(result));
        const FlowResult list = result.result();
        QCOMPARE(texts(list), expected);
        if (flow == QLatin1String("ping_cluster") && failure.isEmpty()) {
            QVERIFY(list.at(0).isBool());
            QVERIFY(list.at(1).isNumber());
        }
        QCOMPARE(login.sendDbCalls + login.pingCalls, 1);
    }

    // Through the core: "send_db" uploads this terminal's point.db as the type
    // "db" and answers an empty list; a refused upload answers the back
    // office's texts; "ping_cluster" answers false and the milliseconds even
    // for an error status.
    void throughTheCore_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected"); // "#" for any whole number
        QTest::newRow("send_db") << "send_db" << 200 << QStringList{};
        QTest::newRow("send_db refused") << "send_db" << 401 << QStringList{"*", "нет доступа"};
        QTest::newRow("ping_cluster answered 500") << "ping_cluster" << 500 << QStringList{"false", "#"};
    }
    void throughTheCore()
    {
        QFETCH(QString, flow);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        QVERIFY(renew());
        m_backoffice = std::make_unique<StandinHttpServer>();
        QVERIFY(m_backoffice->listen());
        m_backoffice->script("POST", QStringLiteral("/terminal/v1/oauth/token"),
                             {HttpCoreAnswer::json(200, {{"access_token", "tok-c"},
                                                         {"refresh_token", "tok-c-r"},
                                                         {"expires_in", 3600}})});
        m_backoffice->script("POST", QStringLiteral("/terminal/v1/uploads/db"),
                             {HttpCoreAnswer::json(status, {{"message", "нет доступа"}})});
        m_backoffice->script("POST", QStringLiteral("/terminal/v1/ping"), {HttpCoreAnswer::json(status, {})});
        env().useHttps.set(false);
        env().host.set(QStringLiteral("127.0.0.1:%1").arg(m_backoffice->port()));
        env().domain.set(QStringLiteral("acme"));
        QSignalSpy counted(core().api(), &ZTAPI::errorRequest);

        const QStringList answer = answerTexts(dispatch(flow, {{"unused", true}}));
        QCOMPARE(answer.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i) == QLatin1String("#")) {
                bool whole = false;
                QVERIFY(answer.at(i).toInt(&whole) >= 0 && whole);
            } else if (expected.at(i) != QLatin1String("*")) {
                QCOMPARE(answer.at(i), expected.at(i));
            } else {
                QVERIFY(!answer.at(i).isEmpty());
            }
        }
        if (flow == QLatin1String("send_db")) {
            const QList<HttpCoreRequest> uploads = m_backoffice->requests("POST", QStringLiteral("/terminal/v1/uploads/db"));
            QCOMPARE(uploads.size(), 1);
            QCOMPARE(QFileInfo(ZTApiService::databasePath()).fileName(), QStringLiteral("point.db"));
            QVERIFY(QFileInfo::exists(ZTApiService::databasePath()));
            QVERIFY(uploads.first().body.contains("filename=\"point.db\""));
            QFile file(ZTApiService::databasePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(uploads.first().body.contains(file.read(100)));
            QCOMPARE(uploads.first().header("Authorization"), QByteArray("Bearer tok-c"));
            // A refused upload counts toward going offline.
            QTRY_COMPARE(counted.count(), status == 200 ? 0 : 1);
        } else {
            QCOMPARE(m_backoffice->requestCount("POST", QStringLiteral("/terminal/v1/ping")), 1);
            QVERIFY(TestSupport::settleTurns());
            QCOMPARE(counted.count(), 0);
        }
    }
};

QTEST_MAIN(TestApiFlows)
#include "tst_apiflows.moc"
