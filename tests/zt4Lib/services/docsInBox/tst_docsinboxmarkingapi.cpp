#include "IntegratorStandin.h"
#include "core/exceptions/NetworkException.h"
#include "services/docsInBox/egais/DocsInBoxException.h"
#include "services/docsInBox/marking/shared/DocsInBoxMarkingApi.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTest>

using TestSupport::waitFor;

namespace {

const QString kToken = QStringLiteral("marking-token-41f0");

DxbxMarkHeader header(const QString &token = kToken)
{
    return {token, QStringLiteral("ZTOS"), QStringLiteral("1.1"), QStringLiteral("Zentor Terminal V4"),
            QStringLiteral("4.5.0"), QStringLiteral("terminal-9")};
}

struct Outcome
{
    bool finished = false;
    bool failed = false;
    int code = -1;
    QString message;
    QString description;
    QJsonArray answer;
};

Outcome outcomeOf(QFuture<QJsonArray> future)
{
    Outcome outcome;
    if (!waitFor(future, 30000))
        return outcome;
    outcome.finished = true;
    try {
        outcome.answer = future.result();
    } catch (const DocsInBoxException &e) {
        outcome.failed = true;
        outcome.code = e.code();
        outcome.message = e.message();
        outcome.description = e.description();
    } catch (const NetworkException &e) {
        outcome.failed = true;
        outcome.message = e.message();
    }
    return outcome;
}

QFuture<QJsonArray> read(DocsInBoxMarkingApi &api, bool dishes)
{
    return dishes ? api.selectDishes() : api.selectDraft();
}

} // namespace

// The marking client against the integrator stand-in on 127.0.0.1.
class TestDocsInBoxMarkingApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // Both reads are GETs of their path under the base URL as configured,
    // with the JSON content type and the six headers, and no body. A base
    // with a trailing slash still reaches the lists (Qt's network layer
    // sends the doubled slash as one).
    void requests_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain base") << "";
        QTest::newRow("trailing slash") << "/";
    }
    void requests()
    {
        QFETCH(QString, suffix);
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        const QJsonArray dishes{QJsonObject{{"id", "n-1"}, {"name", "Пиво"}, {"gtin", "0460"}}};
        integrator.setDishes(dishes);
        DocsInBoxMarkingApi api;
        api.init(header(), integrator.baseUrl() + suffix);
        const Outcome dishList = outcomeOf(api.selectDishes());
        const Outcome draftList = outcomeOf(api.selectDraft());
        QVERIFY(dishList.finished && draftList.finished);
        QVERIFY(!dishList.failed && !draftList.failed);
        QCOMPARE(dishList.answer, dishes);
        QCOMPARE(draftList.answer, QJsonArray());

        const QList<HttpCoreRequest> sent = integrator.server()->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, QStringLiteral("/api/integration/marking/v1/dishes"));
        QCOMPARE(sent.at(1).path, QStringLiteral("/api/integration/marking/v1/dishes/beer/draft"));
        for (const HttpCoreRequest &request : sent) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.header("X-Dxbx-Api-Key"), kToken.toUtf8());
            QCOMPARE(request.header("X-Dxbx-System-Code"), QByteArray("ZTOS"));
            QCOMPARE(request.header("X-Dxbx-System-Version"), QByteArray("1.1"));
            QCOMPARE(request.header("X-Dxbx-App-Name"), QByteArray("Zentor Terminal V4"));
            QCOMPARE(request.header("X-Dxbx-App-Version"), QByteArray("4.5.0"));
            QCOMPARE(request.header("X-Dxbx-Device-Name"), QByteArray("terminal-9"));
            QVERIFY(!request.hasHeader("Authorization"));
            QVERIFY(request.body.isEmpty());
        }
    }

    // What each answer gives, for both reads: only 200 is read, as an array
    // (an object or no JSON at all reading as none); every other status and a
    // closed port fail with the status (0 without an answer) and the body as
    // compact JSON.
    void answers_data()
    {
        QTest::addColumn<bool>("dishes");
        QTest::addColumn<HttpCoreAnswer>("answer");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text"); // the array read, or the failure's description

        for (bool dishes : {true, false}) {
            const QByteArray read = dishes ? "dishes, " : "drafts, ";
            QTest::newRow(read + "200 array") << dishes << HttpCoreAnswer::text(200, R"([{"id":"a"}, 3])") << false
                                              << false << -1 << "" << R"([{"id":"a"},3])";
            QTest::newRow(read + "200 {}") << dishes << HttpCoreAnswer::json(200, {}) << false << false << -1 << ""
                                           << "[]";
            QTest::newRow(read + "200 not JSON") << dishes << HttpCoreAnswer::text(200, "<html>ok</html>") << false
                                                 << false << -1 << "" << "[]";
            QTest::newRow(read + "201") << dishes << HttpCoreAnswer::text(201, R"( [ {"id" : "a"} ] )") << false
                                        << true << 201 << "Неизвестная ошибка" << R"([{"id":"a"}])";
            QTest::newRow(read + "204") << dishes << HttpCoreAnswer::text(204, QByteArray()) << false << true << 204
                                        << "Неизвестная ошибка" << "";
            QTest::newRow(read + "500 JSON") << dishes << IntegratorStandin::refusal(500, "Сбой") << false << true
                                             << 500 << "Непредвиденная ошибка на сервере"
                                             << R"({"code":500,"message":"Сбой"})";
            QTest::newRow(read + "500 not JSON") << dishes << HttpCoreAnswer::text(500, "<html>oops</html>") << false
                                                 << true << 500 << "Непредвиденная ошибка на сервере" << "";
            QTest::newRow(read + "closed port") << dishes << HttpCoreAnswer() << true << true << 0
                                                << "Неизвестная ошибка" << "";
        }
    }
    void answers()
    {
        QFETCH(bool, dishes);
        QFETCH(HttpCoreAnswer, answer);
        QFETCH(bool, closedPort);
        QFETCH(bool, failed);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        TestSupport::LogCapture log;
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        integrator.script(dishes ? IntegratorStandin::Dishes : IntegratorStandin::Drafts, {answer});
        DocsInBoxMarkingApi api;
        api.init(header(), closedPort ? QStringLiteral("http://127.0.0.1:1") : integrator.baseUrl());
        const Outcome outcome = outcomeOf(read(api, dishes));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.failed, failed);
        if (!failed) {
            QCOMPARE(QString::fromUtf8(QJsonDocument(outcome.answer).toJson(QJsonDocument::Compact)), text);
            QVERIFY(log.lines(2).isEmpty());
            return;
        }
        QCOMPARE(outcome.code, code);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.description, text);
        const QList<TestSupport::LogCapture::Line> warnings = log.lines(2);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().text, QStringLiteral("Dxbx marking error: \"%1\"").arg(text));
    }

    // A token the integrator does not know is its 401; the token itself
    // reaches no log line.
    void unknownToken()
    {
        TestSupport::LogCapture log;
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        DocsInBoxMarkingApi api;
        api.init(header(QStringLiteral("stale-token-77")), integrator.baseUrl());
        const Outcome outcome = outcomeOf(api.selectDishes());
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.code, 401);
        QCOMPARE(outcome.message, QStringLiteral("Ошибка авторизации"));
        for (int level = 0; level <= 4; ++level) {
            for (const TestSupport::LogCapture::Line &line : log.lines(level))
                QVERIFY2(!line.text.contains(QStringLiteral("stale-token-77")), qPrintable(line.text));
        }
    }

    // Two reads in flight on one client answer independently: the slow one
    // does not hold up the quick one. A later init replaces the base URL.
    void concurrentReadsAndReinit()
    {
        IntegratorStandin integrator(kToken);
        QVERIFY(integrator.listen());
        const QJsonArray drafts{QJsonObject{{"dish", QJsonObject{{"code", "13"}}}, {"taps", QJsonArray()}}};
        integrator.script(IntegratorStandin::Dishes, {HttpCoreAnswer::hold()});
        integrator.setDrafts(drafts);
        DocsInBoxMarkingApi api;
        api.init(header(), QStringLiteral("http://127.0.0.1:1"));
        api.init(header(), integrator.baseUrl());
        QFuture<QJsonArray> slow = api.selectDishes();
        QTRY_COMPARE(integrator.server()->heldCount(), 1);
        const Outcome quick = outcomeOf(api.selectDraft());
        QVERIFY(!quick.failed);
        QCOMPARE(quick.answer, drafts);
        QVERIFY(!slow.isFinished());
        integrator.server()->releaseHeld();
        const Outcome late = outcomeOf(slow);
        QVERIFY(late.finished && !late.failed);
    }
};

QTEST_MAIN(TestDocsInBoxMarkingApi)
#include "tst_docsinboxmarkingapi.moc"
