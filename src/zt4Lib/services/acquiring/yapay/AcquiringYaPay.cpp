#include "AcquiringYaPay.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/NetworkException.h"
#include "services/acquiring/AcquiringAddresses.h"
#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringOperation.h"
#include "services/api/AsyncHttpReply.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPromise>
#include <QThread>
#include <QUrlQuery>

namespace YaPay {

namespace {

using StatePtr = std::shared_ptr<Acquiring::State>;
using Promise = std::shared_ptr<QPromise<AcquiringResponse>>;

const QString createPath = QStringLiteral("/api/v1/s1/operation/create");
const QString resultPath = QStringLiteral("/api/v1/s1/operation/result");
const QString returnPath = QStringLiteral("/api/v1/s1/operation/return");
const QString cancelPath = QStringLiteral("/api/v1/s1/operation/cancel");

double roubles(int kopecks)
{
    return kopecks / 100.0;
}

QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

template <typename T>
QFuture<T> failedFuture(const QException &e)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(e);
    promise.finish();
    return promise.future();
}

// Reads and releases a finished reply; a failed one throws its NetworkException.
QJsonObject answerOf(QNetworkReply *reply)
{
    const QByteArray bytes = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    if (error != QNetworkReply::NoError)
        throw NetworkException(error, 1, QJsonObject());
    return QJsonDocument::fromJson(bytes).object();
}

void log(const QString &text, int line, int level)
{
    Logger::debugInfo(text, ZT_FILE, "YaPay::Acquiring", line, level);
}

// The polls and a cancel after them are asked from the pool thread of the last
// answer, where a request holds nothing: their steps attach on stand-ins.
void sendCancel(const StatePtr &state)
{
    const QFuture<QNetworkReply *> sent = AsyncHttpReply::post(
        state->request(cancelPath), compact({{QStringLiteral("key"), state->qrTableCode}}), false, state->timeoutMs);
    PoolWork::over(sent, [](QFuture<QNetworkReply *> replying) {
        return replying
            .then([](QNetworkReply *reply) {
                if (reply->error() != QNetworkReply::NoError)
                    log(QStringLiteral("cancel of the QR operation failed: %1").arg(reply->errorString()), __LINE__,
                        Logger::Warning);
                reply->deleteLater();
            })
            .onFailed([](const QException &) {
                log(QStringLiteral("cancel of the QR operation got no answer"), __LINE__, Logger::Warning);
            });
    });
}

QFuture<QJsonObject> pollOnce(const StatePtr &state)
{
    QNetworkRequest request = state->request(resultPath);
    QUrl url = request.url();
    url.setQuery(QUrlQuery({{QStringLiteral("sale_token"), state->token()}}));
    request.setUrl(url);
    return PoolWork::over(AsyncHttpReply::get(request, false), [](QFuture<QNetworkReply *> replying) {
        return replying.then([](QNetworkReply *reply) {
            const QJsonObject answer = answerOf(reply);
            return QJsonObject{{QStringLiteral("status"), answer.value(QLatin1String("status")).toInt(0)},
                               {QStringLiteral("result"), answer.value(QLatin1String("result")).toBool(false)}};
        });
    });
}

// One poll, then the next after the interval, on the pool thread that got the answer.
// failingSince is empty while the polls are answered.
void poll(const StatePtr &state, const Promise &promise, QJsonObject purchase, std::optional<QDeadlineTimer> failingFor)
{
    if (state->gone || state->cancelled) {
        promise->setException(AcquiringException(OperationCancelled));
        promise->finish();
        return;
    }
    PoolWork::over(pollOnce(state), [state, promise, purchase, failingFor](QFuture<QJsonObject> polling) {
        return polling
            .then([state, promise, purchase](const QJsonObject &answer) {
                if (answer.value(QLatin1String("status")).toInt() == 0) {
                    QThread::msleep(state->pollMs);
                    poll(state, promise, purchase, std::nullopt);
                    return;
                }
                if (!answer.value(QLatin1String("result")).toBool()) {
                    promise->setException(AcquiringException(OperationCancelled));
                } else {
                    QJsonObject done = purchase;
                    done.insert(QStringLiteral("status"), true);
                    done.insert(QStringLiteral("result"), true);
                    promise->addResult(AcquiringResponse(done));
                }
                promise->finish();
            })
            .onFailed([state, promise, purchase, failingFor](const QException &e) {
                // A lost poll does not end a payment the guest may already have made.
                const QDeadlineTimer limit = failingFor.value_or(QDeadlineTimer(state->failureLimitMs));
                if (limit.hasExpired()) {
                    log(QStringLiteral("the QR operation was not answered for %1 ms; cancelling it")
                            .arg(state->failureLimitMs),
                        __LINE__, Logger::Critical);
                    sendCancel(state);
                    promise->setException(e);
                    promise->finish();
                    return;
                }
                QThread::msleep(state->pollMs);
                poll(state, promise, purchase, limit);
            });
    });
}

} // namespace

QString Acquiring::State::token() const
{
    std::lock_guard lock(mutex);
    return saleToken;
}

void Acquiring::State::setToken(const QString &token)
{
    std::lock_guard lock(mutex);
    saleToken = token;
}

QNetworkRequest Acquiring::State::request(const QString &path) const
{
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Api-Key", apiKey.toLatin1());
    request.setRawHeader("User-Token", userToken.toLatin1());
    return request;
}

Acquiring::Acquiring(const QJsonObject &json, QObject *parent)
    : IAcquiringDevice(json, parent)
    , m_state(std::make_shared<State>())
{
    m_state->baseUrl = acquiringAddress(baseUrlKey);
    m_state->apiKey = json.value(QLatin1String("api_key")).toString();
    m_state->userToken = json.value(QLatin1String("user_token")).toString();
    m_state->qrTableCode = json.value(QLatin1String("qr_table_code")).toString();
}

Acquiring::~Acquiring()
{
    m_state->gone = true;
}

void Acquiring::setTimings(int timeoutMs, int pollMs, int failureLimitMs)
{
    m_state->timeoutMs = timeoutMs;
    m_state->pollMs = pollMs;
    m_state->failureLimitMs = failureLimitMs;
}

void Acquiring::setBaseUrl(const QString &baseUrl)
{
    m_state->baseUrl = baseUrl;
}

QJsonObject Acquiring::purchaseItemBilder(const AcquiringItem &item)
{
    return {
        {QStringLiteral("title"), item.title},
        {QStringLiteral("cost"), roubles(item.price)},
        {QStringLiteral("productId"), item.itemUuid},
        {QStringLiteral("quantity"), QJsonObject{{QStringLiteral("count"), item.quantity}}},
        {QStringLiteral("unit_price"), roubles(item.basePrice)},
    };
}

QJsonObject Acquiring::purchaseTaskBilder(const QList<AcquiringItem> &items, int amount)
{
    QJsonArray lines;
    for (const AcquiringItem &item : items)
        lines.append(purchaseItemBilder(item));
    return {
        {QStringLiteral("cart"), QJsonObject{{QStringLiteral("items"), lines}}},
        {QStringLiteral("cost"), roubles(amount)},
    };
}

QJsonObject Acquiring::refundItemBilder(const AcquiringItem &item)
{
    return {
        {QStringLiteral("total"), roubles(item.price)},
        {QStringLiteral("productId"), item.itemUuid},
        {QStringLiteral("quantity"), QJsonObject{{QStringLiteral("count"), item.quantity}}},
        {QStringLiteral("itemPrice"), roubles(item.basePrice)},
    };
}

QJsonObject Acquiring::refundTaskBilder(const QList<AcquiringItem> &items, const QString &saleToken, int amount)
{
    QJsonObject body{
        {QStringLiteral("sale_token"), saleToken},
        {QStringLiteral("cost"), roubles(amount)},
    };
    if (!items.isEmpty()) {
        QJsonArray lines;
        for (const AcquiringItem &item : items)
            lines.append(refundItemBilder(item));
        body.insert(QStringLiteral("cart"), QJsonObject{{QStringLiteral("items"), lines}});
    }
    return body;
}

QFuture<AcquiringResponse> Acquiring::purchase(int amount, QList<AcquiringItem> items)
{
    const StatePtr state = m_state;
    if (state->baseUrl.isEmpty())
        return failedFuture<AcquiringResponse>(AcquiringException(SettingsNotFound));
    state->cancelled = false;
    QJsonObject body = purchaseTaskBilder(items, amount);
    body.insert(QStringLiteral("key"), state->qrTableCode);

    auto promise = std::make_shared<QPromise<AcquiringResponse>>();
    promise->start();
    AsyncHttpReply::post(state->request(createPath), compact(body), false, state->timeoutMs)
        .then([state, promise, amount](QNetworkReply *reply) {
            const QJsonObject answer = answerOf(reply);
            const QJsonObject created{
                {QStringLiteral("operation"), AcquiringOperation::PURCHASE},
                {QStringLiteral("errorString"), answer.value(QLatin1String("error")).toString()},
                {QStringLiteral("errorCode"), answer.value(QLatin1String("codeError")).toInt()},
                {QStringLiteral("operationUuid"), answer.value(QLatin1String("sale_token")).toString()},
                {QStringLiteral("transactionSum"), amount},
            };
            state->setToken(answer.value(QLatin1String("sale_token")).toString());
            if (answer.value(QLatin1String("code")).toInt(0) == 0) {
                promise->addResult(AcquiringResponse(created));
                promise->finish();
                return;
            }
            poll(state, promise, created, std::nullopt);
        })
        .onFailed([promise](const QException &e) {
            promise->setException(e);
            promise->finish();
        });
    return promise->future();
}

QFuture<AcquiringResponse> Acquiring::refund(int amount, QString systemUuid, QList<AcquiringItem> items)
{
    const StatePtr state = m_state;
    if (state->baseUrl.isEmpty())
        return failedFuture<AcquiringResponse>(AcquiringException(SettingsNotFound));
    return AsyncHttpReply::post(state->request(returnPath), compact(refundTaskBilder(items, systemUuid, amount)), false,
                                state->timeoutMs)
        .then([state](QNetworkReply *reply) {
            const QJsonObject answer = answerOf(reply);
            state->setToken(answer.value(QLatin1String("sale_token")).toString());
            return AcquiringResponse(QJsonObject{
                {QStringLiteral("operation"), AcquiringOperation::REFUND},
                {QStringLiteral("errorString"), answer.value(QLatin1String("error")).toString()},
                {QStringLiteral("errorCode"), answer.value(QLatin1String("codeError")).toInt()},
                {QStringLiteral("result"), answer.value(QLatin1String("code")).toInt(0) == 1},
            });
        });
}

QFuture<AcquiringResponse> Acquiring::result()
{
    if (m_state->baseUrl.isEmpty())
        return failedFuture<AcquiringResponse>(AcquiringException(SettingsNotFound));
    return pollOnce(m_state).then([](const QJsonObject &answer) { return AcquiringResponse(answer); });
}

QFuture<AcquiringResponse> Acquiring::compare()
{
    return QtFuture::makeReadyFuture(AcquiringResponse());
}

void Acquiring::cancel()
{
    m_state->cancelled = true;
    if (!m_state->baseUrl.isEmpty())
        sendCancel(m_state);
}

} // namespace YaPay
