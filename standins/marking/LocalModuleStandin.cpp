#include "LocalModuleStandin.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

LocalModuleStandin::LocalModuleStandin(const QString &login, const QString &password, QObject *parent)
    : QObject(parent)
{
    const QByteArray expected = "Basic " + (login + QLatin1Char(':') + password).toUtf8().toBase64();
    m_server.setGuard([expected](const HttpCoreRequest &request) -> std::optional<HttpCoreAnswer> {
        if (request.header("Authorization") == expected)
            return std::nullopt;
        return HttpCoreAnswer::json(401, {{"code", 401}, {"description", "Требуется авторизация"}});
    });
    m_server.setResponder("GET", statusPath, [](const HttpCoreRequest &) {
        return HttpCoreAnswer::json(200, status(QStringLiteral("ready")));
    });
    m_server.setResponder("POST", initPath, [](const HttpCoreRequest &) { return HttpCoreAnswer::json(200, {}); });
    m_server.setResponder("POST", checkPath, [](const HttpCoreRequest &) {
        return HttpCoreAnswer::json(200, verdict(false));
    });
}

bool LocalModuleStandin::listen(quint16 port)
{
    return m_server.listen(port);
}

QJsonObject LocalModuleStandin::status(const QString &word)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return {
        {"version", "1.2.0"},      {"status", word},  {"requiresDownload", false},
        {"operationMode", "active"}, {"name", "lm-chz"}, {"inst", "inst-0001"},
        {"lastSync", now},         {"lastUpdate", now}, {"reaplicationStatus", QJsonObject{{"status", "ok"}}},
    };
}

QJsonObject LocalModuleStandin::verdict(bool blocked, int code)
{
    QJsonObject result{
        {"reqId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {"reqTimestamp", QDateTime::currentMSecsSinceEpoch()},
        {"code", code},
        {"inst", "inst-0001"},
        {"version", "1.2.0"},
    };
    return {
        {"code", code},
        {"results", QJsonArray{result}},
        {"codes", QJsonArray{QJsonObject{{"isBlocked", blocked}}}},
    };
}
