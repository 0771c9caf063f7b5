#include "MarkingOperatorStandin.h"
#include "core/exceptions/NetworkException.h"
#include "services/markirovkaonline/MarkOnlineException.h"
#include "services/markirovkaonline/MarkirovkaOnlineApi.h"
#include "services/markirovkaonline/MarkirovkaOnlineResponse.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QTest>

using TestSupport::waitFor;

namespace {

const QString kKey = QStringLiteral("operator-key-7f3a");
const QByteArray GS("\x1d");
const QByteArray kMilk = "0104607009780207" "21" "5!&SrL" + GS + "93dGVz";

QJsonObject answerWith(const QJsonObject &entry)
{
    return {{"code", 0}, {"reqId", "r-1"}, {"reqTimestamp", 1734430000123LL}, {"codes", QJsonArray{entry}}};
}

QJsonObject sellable()
{
    return {{"verified", true}, {"found", true},   {"realizable", true}, {"utilised", true},
            {"isBlocked", false}, {"sold", false}, {"groupIds", QJsonArray{8}}};
}

template <typename T>
T resultOf(const QFuture<T> &future)
{
    if (!waitFor(future))
        qFatal("no answer");
    return future.result();
}

} // namespace

class TestMarkirovkaOnlineApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verdict_data();
    void verdict();
    void answerFields();
    void hostList();
    void codeCheckRequest();
    void failures_data();
    void failures();
    void healthCheck();
    void exceptionTexts();
};

void TestMarkirovkaOnlineApi::verdict_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("hasVerdict");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("sellable") << answerWith(sellable()) << true << true << QStringList();
    QJsonObject entry = sellable();
    entry["found"] = false;
    entry["utilised"] = false;
    entry["verified"] = false;
    entry["isBlocked"] = true;
    entry["expireDate"] = "2020-01-01T00:00:00";
    entry["sold"] = true;
    entry["realizable"] = false;
    QTest::newRow("every problem in key order")
        << answerWith(entry) << false << true
        << QStringList{"Товар просрочен", "Код не найден", "Продажа заблокирована (ОГВ)", "Товар не в обороте",
                       "Выведен из оборота", "КИ не нанесен",
                       "Не пройдена криптографическая проверка кода маркировки"};
    entry = sellable();
    entry["realizable"] = false;
    entry["groupIds"] = QJsonArray{3};
    entry["grayZone"] = true;
    QTest::newRow("grey zone of group 3") << answerWith(entry) << true << true << QStringList();
    entry["groupIds"] = QJsonArray{5};
    QTest::newRow("grey zone of another group") << answerWith(entry) << false << true
                                                << QStringList{"Товар не в обороте"};
    entry = sellable();
    entry["sold"] = true;
    QTest::newRow("sold") << answerWith(entry) << false << true << QStringList{"Выведен из оборота"};
    entry = sellable();
    entry["expireDate"] = QDateTime::currentDateTime().addDays(2).toString(Qt::ISODate);
    QTest::newRow("expires later") << answerWith(entry) << true << true << QStringList();
    entry["expireDate"] = QDateTime::currentDateTime().addSecs(-1).toString(Qt::ISODate);
    QTest::newRow("expired") << answerWith(entry) << false << true << QStringList{"Товар просрочен"};
    entry["expireDate"] = "not a date";
    QTest::newRow("unreadable expiry") << answerWith(entry) << false << true << QStringList{"Товар просрочен"};
    // No verdict: nothing may be sold on an answer that says nothing of the code.
    QTest::newRow("no codes") << QJsonObject{{"code", 0}, {"reqId", "r-2"}} << false << false << QStringList();
    QTest::newRow("empty codes") << QJsonObject{{"code", 0}, {"codes", QJsonArray()}} << false << false
                                 << QStringList();
    entry = sellable();
    entry.remove("found");
    QTest::newRow("entry without found") << answerWith(entry) << false << false << QStringList();
    entry = sellable();
    entry.remove("utilised");
    QTest::newRow("entry without utilised") << answerWith(entry) << false << false << QStringList();
    QTest::newRow("empty body") << QJsonObject() << false << false << QStringList();
}

void TestMarkirovkaOnlineApi::verdict()
{
    QFETCH(QJsonObject, answer);
    const MarkirovkaOnlineResponse response(answer);
    QTEST(response.isValid(), "valid");
    QTEST(response.hasVerdict(), "hasVerdict");
    QTEST(response.getListProblem(), "problems");
}

void TestMarkirovkaOnlineApi::answerFields()
{
    QJsonObject entry = sellable();
    entry["mrp"] = 15000;
    entry["smp"] = 12000;
    entry["packageType"] = "UNIT";
    entry["groupIds"] = QJsonArray{3, 8};
    QJsonObject answer = answerWith(entry);
    answer["code"] = 5;
    const MarkirovkaOnlineResponse response(answer);
    QCOMPARE(response.getCode(), 5);
    QCOMPARE(response.getReqId(), QStringLiteral("r-1"));
    QCOMPARE(response.getReqTimestamp(), 1734430000123LL);
    QCOMPARE(response.getMaxPrice(), 15000);
    QCOMPARE(response.getMinPrice(), 12000);
    QCOMPARE(response.getPackageType(), QStringLiteral("UNIT"));
    QVERIFY(response.isBelongsGroup(3));
    QVERIFY(!response.isBelongsGroup(5));
}

void TestMarkirovkaOnlineApi::hostList()
{
    MarkingOperatorStandin standin(kKey);
    QVERIFY(standin.listen(0));
    MarkirovkaOnlineApi api;
    api.setBaseUrl(standin.baseUrl());
    standin.main()->script("GET", MarkingOperatorStandin::listPath,
                           {HttpCoreAnswer::json(200, {{"hosts", QJsonArray{QJsonObject{{"host", "https://a.example"}},
                                                                            QJsonObject{{"name", "b"}}}}})});
    QCOMPARE(resultOf(api.requestCDNs(kKey)), (QList<QString>{"https://a.example", QString()}));
    const HttpCoreRequest request = standin.main()->requests().first();
    QCOMPARE(request.header("X-API-KEY"), kKey.toUtf8());
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));

    standin.main()->script("GET", MarkingOperatorStandin::listPath, {HttpCoreAnswer::json(200, {{"code", 0}})});
    QCOMPARE(resultOf(api.requestCDNs(kKey)), QList<QString>());
    standin.main()->script("GET", MarkingOperatorStandin::listPath, {HttpCoreAnswer::text(200, "<html>")});
    QCOMPARE(resultOf(api.requestCDNs(kKey)), QList<QString>());

    // A wrong key is refused by the operator: a failure, not an empty list.
    const QFuture<QList<QString>> refused = api.requestCDNs(QStringLiteral("wrong"));
    QVERIFY(waitFor(refused));
    QVERIFY_THROWS_EXCEPTION(NetworkException, refused.result());
}

void TestMarkirovkaOnlineApi::codeCheckRequest()
{
    MarkingOperatorStandin standin(kKey);
    QVERIFY(standin.listen(1));
    MarkirovkaOnlineApi api;
    const MarkirovkaOnlineResponse response =
        resultOf(api.requestCheckMarkCode(kMilk.toBase64(), standin.hostUrl(0), kKey, QString()));
    QVERIFY(response.isValid());
    QVERIFY(!response.getReqId().isEmpty());

    const HttpCoreRequest request = standin.host(0)->requests("POST", MarkingOperatorStandin::checkPath).first();
    QCOMPARE(request.header("X-API-KEY"), kKey.toUtf8());
    // The separator travels inside the JSON string, escaped; the drive number even when empty.
    QCOMPARE(request.body, QByteArray(R"({"codes":["0104607009780207215!&SrL\u001d93dGVz"],"fiscalDriveNumber":""})"));
}

void TestMarkirovkaOnlineApi::failures_data()
{
    QTest::addColumn<HttpCoreAnswer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");

    QTest::newRow("500") << HttpCoreAnswer::json(500, {{"error", "down"}}) << 500
                         << int(QNetworkReply::InternalServerError);
    QTest::newRow("429") << HttpCoreAnswer::json(429, {{"error", "slow down"}}) << 429
                         << int(QNetworkReply::UnknownContentError);
    QTest::newRow("503") << HttpCoreAnswer::json(503, {{"error", "later"}}) << 503
                         << int(QNetworkReply::ServiceUnavailableError);
    QTest::newRow("time-out") << HttpCoreAnswer::never() << 1 << int(QNetworkReply::TimeoutError);
}

void TestMarkirovkaOnlineApi::failures()
{
    QFETCH(HttpCoreAnswer, answer);
    QFETCH(int, status);
    QFETCH(int, error);
    MarkingOperatorStandin standin(kKey);
    QVERIFY(standin.listen(1));
    standin.host(0)->script("POST", MarkingOperatorStandin::checkPath, {answer});
    MarkirovkaOnlineApi api;
    api.setTimeout(300);
    const QFuture<MarkirovkaOnlineResponse> future =
        api.requestCheckMarkCode(kMilk.toBase64(), standin.hostUrl(0), kKey, QStringLiteral("7380440801234567"));
    QVERIFY(waitFor(future));
    try {
        future.result();
        QFAIL("no failure");
    } catch (const NetworkException &e) {
        QCOMPARE(e.code(), status);
        QCOMPARE(int(e.error()), error);
        if (status != 1)
            QCOMPARE(e.body(), QJsonDocument::fromJson(answer.body).object());
        else
            QCOMPARE(e.message(), QStringLiteral("Время ожидания подключения к серверу истекло"));
    }
}

void TestMarkirovkaOnlineApi::healthCheck()
{
    MarkingOperatorStandin standin(kKey);
    QVERIFY(standin.listen(1));
    MarkirovkaOnlineApi api;
    standin.host(0)->script("GET", MarkingOperatorStandin::healthPath, {HttpCoreAnswer::json(200, {}, 50)});
    QVERIFY(resultOf(api.requestPingCDN(standin.hostUrl(0), kKey)) >= 50);
    standin.host(0)->script("GET", MarkingOperatorStandin::healthPath, {HttpCoreAnswer::json(500, {})});
    const QFuture<qint64> failed = api.requestPingCDN(standin.hostUrl(0), kKey);
    QVERIFY(waitFor(failed));
    QVERIFY_THROWS_EXCEPTION(NetworkException, failed.result());
}

void TestMarkirovkaOnlineApi::exceptionTexts()
{
    const MarkOnlineException e(QStringLiteral("Все площадки недоступны"));
    QCOMPARE(e.message(), QStringLiteral("Все площадки недоступны"));
    QVERIFY(e.description().isEmpty());
}

QTEST_GUILESS_MAIN(TestMarkirovkaOnlineApi)
#include "tst_markirovkaonlineapi.moc"
