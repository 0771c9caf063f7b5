#include "MarkingOperatorStandin.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

StandinHttpServer::Guard keyGuard(const QString &apiKey)
{
    return [apiKey](const HttpCoreRequest &request) -> std::optional<HttpCoreAnswer> {
        if (request.header("X-API-KEY") == apiKey.toUtf8())
            return std::nullopt;
        return HttpCoreAnswer::json(401, {{"code", 401}, {"error_message", "Неверный X-API-KEY"}});
    };
}

} // namespace

MarkingOperatorStandin::MarkingOperatorStandin(const QString &apiKey, QObject *parent)
    : QObject(parent)
    , m_apiKey(apiKey)
{
}

MarkingOperatorStandin::~MarkingOperatorStandin() = default;

bool MarkingOperatorStandin::listen(int hostCount, quint16 mainPort, quint16 firstHostPort)
{
    m_main.setGuard(keyGuard(m_apiKey));
    if (!m_main.listen(mainPort))
        return false;
    for (int i = 0; i < hostCount; ++i) {
        auto host = std::make_shared<StandinHttpServer>();
        host->setGuard(keyGuard(m_apiKey));
        host->setResponder("GET", healthPath, [](const HttpCoreRequest &) {
            return HttpCoreAnswer::json(200, {{"code", 0}, {"description", "ok"}});
        });
        host->setResponder("POST", checkPath, [](const HttpCoreRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            return HttpCoreAnswer::json(200, goodVerdict(body.value(QLatin1String("codes")).toArray().at(0).toString()));
        });
        if (!host->listen(firstHostPort == 0 ? 0 : quint16(firstHostPort + i)))
            return false;
        m_hosts << host;
    }
    m_main.setResponder("GET", listPath, [this](const HttpCoreRequest &) {
        QJsonArray hosts;
        for (const auto &host : std::as_const(m_hosts))
            hosts.append(QJsonObject{{"host", host->baseUrl()}});
        return HttpCoreAnswer::json(200, {{"code", 0}, {"hosts", hosts}});
    });
    return true;
}

int MarkingOperatorStandin::checkCount() const
{
    int count = 0;
    for (const auto &host : m_hosts)
        count += host->requestCount("POST", checkPath);
    return count;
}

QJsonObject MarkingOperatorStandin::goodVerdict(const QString &code)
{
    const QJsonObject entry{
        {"cis", code},        {"valid", true},      {"printView", code}, {"gtin", code.mid(2, 14)},
        {"groupIds", QJsonArray{8}}, {"verified", true}, {"found", true}, {"realizable", true},
        {"utilised", true},   {"isBlocked", false}, {"sold", false},     {"mrp", 0},
        {"smp", 0},           {"packageType", "UNIT"},
        {"expireDate", QDateTime::currentDateTime().addDays(30).toString(Qt::ISODate)},
    };
    return {
        {"code", 0},
        {"description", "ok"},
        {"codes", QJsonArray{entry}},
        {"reqId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {"reqTimestamp", QDateTime::currentMSecsSinceEpoch()},
    };
}
