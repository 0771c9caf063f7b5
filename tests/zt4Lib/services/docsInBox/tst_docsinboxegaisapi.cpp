#include "IntegratorStandin.h"
#include "core/exceptions/NetworkException.h"
#include "services/docsInBox/egais/DocsInBoxEgaisApi.h"
#include "services/docsInBox/egais/DocsInBoxException.h"
#include "support/Barriers.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTest>

using TestSupport::waitFor;

namespace {

const QString kToken = QStringLiteral("secret-token-5b1e");

DxbxHeader header(const QString &token = kToken)
{
    return {token, QStringLiteral("ZTOS"), QStringLiteral("1.1"), QStringLiteral("zt4"), QStringLiteral("4.5.0"),
            QStringLiteral("terminal-7")};
}

struct Outcome
{
    bool failed = false;
    int code = -1;
    QString message;
    QString description;
    bool timedOut = false;
};

template <typename T>
Outcome outcomeOf(QFuture<T> future)
{
    Outcome outcome;
    if (!waitFor(future, 30000))
        return outcome;
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const DocsInBoxException &e) {
        outcome = {true, e.code(), e.message(), e.description(), false};
    } catch (const NetworkException &e) {
        outcome = {true, -1, e.message(), e.description(), e.error() == QNetworkReply::TimeoutError ||
                                                                e.error() == QNetworkReply::OperationCanceledError};
    }
    return outcome;
}

} // namespace

// The integrator client against the integrator stand-in on 127.0.0.1.
class TestDocsInBoxEgaisApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // Paths name the order first, then the item; every request carries the
    // six headers and JSON content; bodies are compact.
    void requests()
    {
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        DocsInBoxEgaisApi api;
        api.init(header(), integrator.baseUrl());
        const DxbxItem item{QStringLiteral("n-1"), 42, 301.0, 2};
        QVERIFY(!outcomeOf(api.requestAddReceiptItem(QStringLiteral("A"), QStringLiteral("B"), item)).failed);
        QVERIFY(!outcomeOf(api.requestChangeReceiptItem(QStringLiteral("A"), QStringLiteral("B"), item)).failed);
        QVERIFY(!outcomeOf(api.requestDeleteReceiptItem(QStringLiteral("A"), QStringLiteral("B"))).failed);
        QFuture<QJsonObject> close = api.requestCloseOrder(
            QJsonObject{{"receipt", QJsonObject{{"identity", "ID"}}}, {"items", QJsonArray()}}, QStringLiteral("B"));
        QVERIFY(!outcomeOf(close).failed);
        QCOMPARE(close.result().value(QStringLiteral("url")).toString(), integrator.baseUrl() + "/slip/ID");
        QVERIFY(!outcomeOf(api.requestDeleteOrder(QStringLiteral("B"))).failed);
        QVERIFY(!outcomeOf(api.requestReturnOrder(QStringLiteral("ID"))).failed);

        QCOMPARE(integrator.calls(), (QStringList{
                                         "POST /api/integration/egais/v2/orders/B/items/A",
                                         "PUT /api/integration/egais/v2/orders/B/items/A",
                                         "DELETE /api/integration/egais/v2/orders/B/items/A",
                                         "POST /api/integration/egais/v2/orders/B/close",
                                         "DELETE /api/integration/egais/v2/orders/B",
                                         "PUT /api/integration/egais/v2/receipts/ID/return",
                                     }));
        const QList<HttpCoreRequest> sent = integrator.server()->requests();
        for (const HttpCoreRequest &request : sent) {
            QCOMPARE(request.header("X-Dxbx-Api-Key"), kToken.toUtf8());
            QCOMPARE(request.header("X-Dxbx-System-Code"), QByteArray("ZTOS"));
            QCOMPARE(request.header("X-Dxbx-System-Version"), QByteArray("1.1"));
            QCOMPARE(request.header("X-Dxbx-App-Name"), QByteArray("zt4"));
            QCOMPARE(request.header("X-Dxbx-App-Version"), QByteArray("4.5.0"));
            QCOMPARE(request.header("X-Dxbx-Device-Name"), QByteArray("terminal-7"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        }
        QCOMPARE(sent.at(0).body, QByteArray(R"({"nomenclatureCode":42,"nomenclatureId":"n-1","price":301,"quantity":2})"));
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QVERIFY(sent.at(2).body.isEmpty());
        QCOMPARE(sent.at(3).body, QByteArray(R"({"items":[],"receipt":{"identity":"ID"}})"));
        // The return is a PUT without a body.
        QVERIFY(sent.at(5).body.isEmpty());
    }

    // Anything but 200 is a refusal with the status as code and the body,
    // re-serialised compactly, as description; a token the integrator does
    // not know is its 401.
    void refusals_data()
    {
        QTest::addColumn<HttpCoreAnswer>("answer");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        QTest::newRow("204 without body") << HttpCoreAnswer::text(204, QByteArray()) << kToken << 204
                                          << "Неизвестная ошибка" << "";
        QTest::newRow("201") << HttpCoreAnswer::json(201, {{"id", 1}}) << kToken << 201 << "Неизвестная ошибка"
                             << R"({"id":1})";
        QTest::newRow("406 indented") << IntegratorStandin::refusal(406, "Товар не найден") << kToken << 406
                                      << "Ошибка в бизнес-логике" << R"({"code":406,"message":"Товар не найден"})";
        QTest::newRow("500 not JSON") << HttpCoreAnswer::text(500, "<html>Internal error</html>") << kToken << 500
                                      << "Непредвиденная ошибка на сервере" << "";
        QTest::newRow("400") << IntegratorStandin::refusal(400, "bad") << kToken << 400 << "Ошибка в запросе"
                             << R"({"code":400,"message":"bad"})";
        QTest::newRow("wrong token") << HttpCoreAnswer::json(200, {}) << "other" << 401 << "Ошибка авторизации"
                                     << R"({"code":401,"message":"invalid api key"})";
    }
    void refusals()
    {
        QFETCH(HttpCoreAnswer, answer);
        QFETCH(QString, token);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, description);
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        for (IntegratorStandin::Operation operation : {IntegratorStandin::AddItem, IntegratorStandin::CloseOrder})
            integrator.script(operation, {answer});
        DocsInBoxEgaisApi api;
        api.init(header(token), integrator.baseUrl());
        for (const Outcome &outcome :
             {outcomeOf(api.requestAddReceiptItem(QStringLiteral("A"), QStringLiteral("B"), DxbxItem())),
              outcomeOf(api.requestCloseOrder(QJsonObject(), QStringLiteral("B")))}) {
            QVERIFY(outcome.failed);
            QCOMPARE(outcome.code, code);
            QCOMPARE(outcome.message, message);
            QCOMPARE(outcome.description, description);
        }
    }

    // An accepted close whose body is not an object answers an empty object.
    void closeAnswerNotAnObject()
    {
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        integrator.script(IntegratorStandin::CloseOrder, {HttpCoreAnswer::text(200, "[1,2]")});
        DocsInBoxEgaisApi api;
        api.init(header(), integrator.baseUrl());
        QFuture<QJsonObject> close = api.requestCloseOrder(QJsonObject(), QStringLiteral("B"));
        QVERIFY(!outcomeOf(close).failed);
        QCOMPARE(close.result(), QJsonObject());
    }

    // No answer within 2 500 ms ends with the time-out, no sooner (its timer, coarse, may run out 5 %
    // early); a closed port with code 0.
    void noAnswer()
    {
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        integrator.script(IntegratorStandin::DeleteOrder, {HttpCoreAnswer::never()});
        DocsInBoxEgaisApi api;
        api.init(header(), integrator.baseUrl());
        TestSupport::ReferenceTimer timeout(DocsInBoxEgaisApi::timeoutMs * 9 / 10);
        const Outcome late = outcomeOf(api.requestDeleteOrder(QStringLiteral("B")));
        timeout.mark();
        QVERIFY(late.failed);
        QCOMPARE(late.code, -1);
        QVERIFY(late.timedOut);
        QVERIFY(timeout.firedBeforeMark());

        DocsInBoxEgaisApi nobody;
        nobody.init(header(), QStringLiteral("http://127.0.0.1:1"));
        const Outcome refused = outcomeOf(nobody.requestDeleteOrder(QStringLiteral("B")));
        QCOMPARE(refused.code, 0);
        QCOMPARE(refused.message, QStringLiteral("Неизвестная ошибка"));
    }

    // The base URL is taken as configured: one with a trailing slash still
    // reaches the order's path.
    void baseUrlAsConfigured()
    {
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        DocsInBoxEgaisApi api;
        api.init(header(), integrator.baseUrl() + QLatin1Char('/'));
        outcomeOf(api.requestDeleteOrder(QStringLiteral("B")));
        QCOMPARE(integrator.server()->requests().size(), 1);
        QVERIFY(integrator.server()->requests().first().path.endsWith(
            QStringLiteral("/api/integration/egais/v2/orders/B")));
    }

    // The token goes into its header and into no log line.
    void tokenNeverLogged()
    {
        TestSupport::LogCapture log;
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        integrator.script(IntegratorStandin::AddItem, {IntegratorStandin::refusal(406, "x")});
        DocsInBoxEgaisApi api;
        api.init(header(), integrator.baseUrl());
        outcomeOf(api.requestAddReceiptItem(QStringLiteral("A"), QStringLiteral("B"), DxbxItem()));
        outcomeOf(api.requestCloseOrder(QJsonObject(), QStringLiteral("B")));
        int lines = 0;
        for (int level = 0; level <= 4; ++level) {
            for (const TestSupport::LogCapture::Line &line : log.lines(level)) {
                ++lines;
                QVERIFY2(!line.text.contains(kToken), qPrintable(line.text));
            }
        }
        QVERIFY(lines > 0);
    }
};

QTEST_MAIN(TestDocsInBoxEgaisApi)
#include "tst_docsinboxegaisapi.moc"
