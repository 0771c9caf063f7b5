#include "YandexStandin.h"
#include "core/exceptions/NetworkException.h"
#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/yandexlunch/AcquiringYandexLunch.h"
#include "services/acquiring/yapay/AcquiringYaPay.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(YandexAnswer)

namespace {

const QString createPath = QStringLiteral("/api/v1/s1/operation/create");
const QString resultPath = QStringLiteral("/api/v1/s1/operation/result");
const QString returnPath = QStringLiteral("/api/v1/s1/operation/return");
const QString cancelPath = QStringLiteral("/api/v1/s1/operation/cancel");
const QString payPath = QStringLiteral("/v1/payment/pay");
const QString lunchCancelPath = QStringLiteral("/eats/v1/corp-orders/v1/payment/cancel");

QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

AcquiringItem line(const QString &title, int price, int basePrice, double quantity, const QString &vat = {})
{
    AcquiringItem item;
    item.title = title;
    item.price = price;
    item.basePrice = basePrice;
    item.quantity = quantity;
    item.vat = vat;
    item.tin = QStringLiteral("7701234567");
    item.receiptUuid = QStringLiteral("receipt-1");
    item.userCode = QStringLiteral("CODE-42");
    item.itemUuid = QStringLiteral("item-%1").arg(title);
    return item;
}

// The failure of a finished future: its code for an acquiring error, the
// network error for a network one.
struct Failure
{
    int acquiringCode = 0;
    int networkError = 0;
    bool failed = false;
};

template <typename T>
Failure failureOf(QFuture<T> future)
{
    Failure failure;
    try {
        future.waitForFinished();
    } catch (const AcquiringException &e) {
        failure = {e.code(), 0, true};
    } catch (const NetworkException &e) {
        failure = {0, int(e.error()), true};
    }
    return failure;
}

} // namespace

class TestYandexAcquiring : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<YandexStandin> m_standin;
    YandexStandin &service() { return *m_standin; }

    std::unique_ptr<YaPay::Acquiring> yaPay(int failureLimitMs = 60000)
    {
        auto device = std::make_unique<YaPay::Acquiring>(QJsonObject{{"type", "yapay"}, {"name", "QR"},
                                                                     {"api_key", "key-1"}, {"user_token", "user-1"},
                                                                     {"qr_table_code", "T-7"}});
        device->setBaseUrl(service().baseUrl());
        device->setTimings(2000, 10, failureLimitMs);
        return device;
    }

    std::unique_ptr<AcquiringYandexLunch> lunch()
    {
        auto device = std::make_unique<AcquiringYandexLunch>(
            QJsonObject{{"type", "yalunch"}, {"name", "Lunch"}, {"token", "tok-Ж"}});
        device->setBaseUrls(service().baseUrl(), service().baseUrl() + QStringLiteral("/eats/v1/corp-orders"));
        device->setTimeout(2000);
        return device;
    }

    template <typename T>
    T waitResult(QFuture<T> future)
    {
        [&] { QVERIFY(TestSupport::waitFor(future, 30000)); }();
        return future.result();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // A fresh service per case: scripts and recorded requests start empty.
    void init()
    {
        m_standin = std::make_unique<YandexStandin>();
        QVERIFY(m_standin->listen());
    }

    void qrPurchasePollsUntilPaid()
    {
        service().script(createPath, {YandexAnswer::json(R"({"code":1,"sale_token":"S-1"})")});
        service().script(resultPath, {YandexAnswer::json(R"({"status":0})"), YandexAnswer::json(R"({"status":0,"result":false})"),
                                      YandexAnswer::json(R"({"status":1,"result":true})")});
        auto device = yaPay();
        const AcquiringResponse answer =
            waitResult(device->purchase(12345, {line("Суп", 12345, 12345, 1), line("Чай", 0, 500, 2.5)}));
        QVERIFY(answer.getResult());
        QCOMPARE(answer.getOperationUuid(), "S-1");
        QCOMPARE(answer.getTaskName(), "purchase");
        QCOMPARE(answer.getTransactionSum(), 12345.0);

        const QList<YandexRequest> created = service().requests(createPath);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().method, "POST");
        QCOMPARE(created.first().header("Content-Type"), "application/json");
        QCOMPARE(created.first().header("Api-Key"), "key-1");
        QCOMPARE(created.first().header("User-Token"), "user-1");
        const QJsonObject body{
            {"cart", QJsonObject{{"items", QJsonArray{
                         QJsonObject{{"title", "Суп"}, {"cost", 123.45}, {"productId", "item-Суп"},
                                     {"quantity", QJsonObject{{"count", 1}}}, {"unit_price", 123.45}},
                         QJsonObject{{"title", "Чай"}, {"cost", 0}, {"productId", "item-Чай"},
                                     {"quantity", QJsonObject{{"count", 2.5}}}, {"unit_price", 5}}}}}},
            {"key", "T-7"},
            {"cost", 123.45},
        };
        QCOMPARE(created.first().body, compact(body));

        const QList<YandexRequest> polls = service().requests(resultPath);
        QCOMPARE(polls.size(), 3);
        for (const YandexRequest &poll : polls) {
            QCOMPARE(poll.method, "GET");
            QCOMPARE(QUrlQuery(poll.query).queryItemValue("sale_token"), "S-1");
            QCOMPARE(poll.header("Api-Key"), "key-1");
        }
    }

    void qrPurchaseRefusedAtCreation()
    {
        service().script(createPath, {YandexAnswer::json(R"({"code":0,"error":"no table","codeError":17})")});
        auto device = yaPay();
        const AcquiringResponse answer = waitResult(device->purchase(100, {}));
        QVERIFY(!answer.getResult());
        QCOMPARE(answer.getErrorMessage(), "no table");
        QCOMPARE(answer.getErrorCode(), 17);
        QVERIFY(service().requests(resultPath).isEmpty());
    }

    void qrPurchaseFailures_data()
    {
        QTest::addColumn<QList<YandexAnswer>>("create");
        QTest::addColumn<QList<YandexAnswer>>("polls");
        QTest::addColumn<int>("acquiringCode");
        QTest::addColumn<int>("networkError");
        QTest::addColumn<bool>("cancelSent");
        const QList<YandexAnswer> created{YandexAnswer::json(R"({"code":1,"sale_token":"S-2"})")};
        QTest::newRow("finished unpaid") << created << QList<YandexAnswer>{YandexAnswer::json(R"({"status":1,"result":false})")}
                                         << int(OperationCancelled) << 0 << false;
        QTest::newRow("401 at creation") << QList<YandexAnswer>{YandexAnswer::json("{}", 401)} << QList<YandexAnswer>{}
                                         << 0 << int(QNetworkReply::AuthenticationRequiredError) << false;
        QTest::newRow("polls failing past the limit")
            << created << QList<YandexAnswer>{YandexAnswer::json("", 500)} << 0
            << int(QNetworkReply::InternalServerError) << true;
    }

    void qrPurchaseFailures()
    {
        QFETCH(QList<YandexAnswer>, create);
        QFETCH(QList<YandexAnswer>, polls);
        QFETCH(int, acquiringCode);
        QFETCH(int, networkError);
        QFETCH(bool, cancelSent);
        service().script(createPath, create);
        if (!polls.isEmpty())
            service().script(resultPath, polls);
        service().script(cancelPath, {YandexAnswer::json("{}")});
        auto device = yaPay(300);
        auto future = device->purchase(500, {});
        QVERIFY(TestSupport::waitFor(future, 30000));
        const Failure failure = failureOf(future);
        QVERIFY(failure.failed);
        QCOMPARE(failure.acquiringCode, acquiringCode);
        QCOMPARE(failure.networkError, networkError);
        if (cancelSent) {
            QTRY_COMPARE(service().requests(cancelPath).size(), 1);
            QCOMPARE(service().requests(cancelPath).first().body, compact({{"key", "T-7"}}));
        }
        QVERIFY(TestSupport::settlePoolWork());
    }

    void failedPollsDoNotEndAPurchase()
    {
        service().script(createPath, {YandexAnswer::json(R"({"code":1,"sale_token":"S-3"})")});
        service().script(resultPath, {YandexAnswer::json("", 503), YandexAnswer::json("", 500),
                                      YandexAnswer::json(R"({"status":1,"result":true})")});
        auto device = yaPay();
        const AcquiringResponse answer = waitResult(device->purchase(500, {}));
        QVERIFY(answer.getResult());
        QCOMPARE(service().requests(resultPath).size(), 3);
        QVERIFY(service().requests(cancelPath).isEmpty());
    }

    void cancelEndsAPolledPurchase()
    {
        service().script(createPath, {YandexAnswer::json(R"({"code":1,"sale_token":"S-4"})")});
        service().script(resultPath, {YandexAnswer::json(R"({"status":0})")});
        service().script(cancelPath, {YandexAnswer::json("{}")});
        auto device = yaPay();
        auto future = device->purchase(500, {});
        QTRY_VERIFY(service().requests(resultPath).size() >= 2);
        device->cancel();
        QVERIFY(TestSupport::waitFor(future));
        QCOMPARE(failureOf(future).acquiringCode, int(OperationCancelled));
        QTRY_COMPARE(service().requests(cancelPath).size(), 1);
        QCOMPARE(service().requests(cancelPath).first().header("User-Token"), "user-1");
        QVERIFY(TestSupport::settlePoolWork());
    }

    void qrRefund_data()
    {
        QTest::addColumn<QList<AcquiringItem>>("cart");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::newRow("no lines, code 1") << QList<AcquiringItem>{} << QByteArray(R"({"code":1,"sale_token":"R-1"})")
                                          << compact({{"sale_token", "S-9"}, {"cost", 7}}) << true;
        QTest::newRow("a line, code 2")
            << QList<AcquiringItem>{line("Суп", 1400, 700, 2)} << QByteArray(R"({"code":2,"error":"late","codeError":5})")
            << compact({{"sale_token", "S-9"},
                        {"cost", 7},
                        {"cart", QJsonObject{{"items", QJsonArray{QJsonObject{{"total", 14}, {"productId", "item-Суп"},
                                                                              {"quantity", QJsonObject{{"count", 2}}},
                                                                              {"itemPrice", 7}}}}}}})
            << false;
    }

    void qrRefund()
    {
        QFETCH(QList<AcquiringItem>, cart);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        service().script(returnPath, {YandexAnswer::json(answer)});
        auto device = yaPay();
        const AcquiringResponse response = waitResult(device->refund(700, QStringLiteral("S-9"), cart));
        QCOMPARE(response.getResult(), result);
        QCOMPARE(response.getTaskName(), "refund");
        QCOMPARE(service().requests(returnPath).first().body, body);
        QCOMPARE(service().requests(returnPath).first().header("Api-Key"), "key-1");
    }

    void withoutAnAddressEveryOperationFailsAtOnce()
    {
        YaPay::Acquiring qr(QJsonObject{{"type", "yapay"}});
        qr.setBaseUrl(QString());
        AcquiringYandexLunch corporate(QJsonObject{{"type", "yalunch"}});
        corporate.setBaseUrls(QString(), QString());
        QCOMPARE(failureOf(qr.purchase(100, {})).acquiringCode, int(SettingsNotFound));
        QCOMPARE(failureOf(qr.refund(100, "S", {})).acquiringCode, int(SettingsNotFound));
        QCOMPARE(failureOf(corporate.purchase(100, {line("Суп", 100, 100, 1)})).acquiringCode, int(SettingsNotFound));
        QCOMPARE(failureOf(corporate.refund(100, "A1", {})).acquiringCode, int(SettingsNotFound));
        QVERIFY(service().requests().isEmpty());
        QVERIFY(qr.compare().isFinished());
        QCOMPARE(qr.actions(), 0);
        QVERIFY(!corporate.compare().result().getResult());
    }

    void corporatePayBody()
    {
        service().script(payPath, {YandexAnswer::json(R"({"status":"completed","order_id":"A1"})")});
        auto device = lunch();
        const AcquiringResponse answer = waitResult(device->purchase(
            0, {line("Суп", 12345, 12345, 1, "vat20"), line("Хлеб", 5000, 10000, 0.5, "no"),
                line("Вода", 1234567, 1234567, 2, "vat18")}));
        QVERIFY(answer.getResult());
        QCOMPARE(answer.getOperationUuid(), "A1");
        const YandexRequest sent = service().requests(payPath).first();
        QCOMPARE(sent.header("X-Authorization"), QString("tok-Ж").toUtf8());
        QCOMPARE(sent.header("Content-Type"), "application/json");
        const QJsonObject body{
            {"user_code", "CODE-42"},
            {"idempotency_key", "receipt-1"},
            {"currency", "RUB"},
            {"mcc", 5814},
            {"items", QJsonArray{
                          QJsonObject{{"price", "123.45"}, {"quantity", "1"}, {"vat", "nds_20"}, {"title", "Суп"}, {"tin", "7701234567"}},
                          QJsonObject{{"price", "50"}, {"quantity", "0.5"}, {"vat", "nds_none"}, {"title", "Хлеб"}, {"tin", "7701234567"}},
                          QJsonObject{{"price", "12345.7"}, {"quantity", "2"}, {"vat", ""}, {"title", "Вода"}, {"tin", "7701234567"}}}},
        };
        QCOMPARE(sent.body, compact(body));
    }

    void corporateAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorString");
        QTest::newRow("pay refused") << payPath << QByteArray(R"({"status":"failed","code":3,"message":"no money"})") << false
                                     << 3 << "no money";
        QTest::newRow("cancel, empty body") << lunchCancelPath << QByteArray() << true << 0 << "";
        QTest::newRow("cancel, empty object") << lunchCancelPath << QByteArray("{}") << true << 0 << "";
        QTest::newRow("cancel refused") << lunchCancelPath << QByteArray(R"({"code":"E7","message":"too late"})") << false
                                        << 0 << "too late";
    }

    void corporateAnswers()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(bool, result);
        QFETCH(int, errorCode);
        QFETCH(QString, errorString);
        service().script(path, {YandexAnswer::json(answer)});
        auto device = lunch();
        const AcquiringResponse response = path == payPath
                                               ? waitResult(device->purchase(100, {line("Суп", 100, 100, 1)}))
                                               : waitResult(device->refund(100, QStringLiteral("A1"), {}));
        QCOMPARE(response.getResult(), result);
        QCOMPARE(response.getErrorCode(), errorCode);
        QCOMPARE(response.getErrorMessage(), errorString);
        if (path == lunchCancelPath)
            QCOMPARE(service().requests(path).first().body, compact({{"order_id", "A1"}}));
    }

    void corporateTransportFailures_data()
    {
        QTest::addColumn<YandexAnswer>("answer");
        QTest::addColumn<int>("networkError");
        QTest::newRow("401") << YandexAnswer::json(R"({"message":"who"})", 401)
                             << int(QNetworkReply::AuthenticationRequiredError);
        QTest::newRow("never") << YandexAnswer::never() << int(QNetworkReply::TimeoutError);
    }

    void corporateTransportFailures()
    {
        QFETCH(YandexAnswer, answer);
        QFETCH(int, networkError);
        service().script(payPath, {answer});
        auto device = lunch();
        device->setTimeout(300);
        auto future = device->purchase(100, {line("Суп", 100, 100, 1)});
        QVERIFY(TestSupport::waitFor(future));
        QCOMPARE(failureOf(future).networkError, networkError);
        QVERIFY(TestSupport::settlePoolWork());
    }
};

QTEST_MAIN(TestYandexAcquiring)
#include "tst_yandexacquiring.moc"
