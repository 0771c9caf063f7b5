#include "StatusResponse.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StatusResponse", text);
}

// A number or a numeric text gives its integer, anything else 0.
qint64 readTime(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInteger();
    if (value.isString())
        return value.toString().toLongLong();
    return 0;
}

qint64 readIntegral(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return number == double(qint64(number)) ? qint64(number) : 0;
}

} // namespace

StatusResponse::StatusResponse(const QJsonObject &answer)
{
    statusErrors = {{QStringLiteral("unknown_error"), UnknownError},
                    {QStringLiteral("sync_error"), SyncError},
                    {QStringLiteral("not_configured"), NotConfigured},
                    {QStringLiteral("initialization"), Initialization},
                    {QStringLiteral("ready"), Ready}};
    version = answer.value(QLatin1String("version")).toString();
    status = answer.value(QLatin1String("status")).toString().toLower();
    requiresDownload = answer.value(QLatin1String("requiresDownload")).toBool(false);
    operationMode = answer.value(QLatin1String("operationMode")).toString();
    name = answer.value(QLatin1String("name")).toString();
    inst = answer.value(QLatin1String("inst")).toString();
    lastSync = readTime(answer.value(QLatin1String("lastSync")));
    lastUpdate = readTime(answer.value(QLatin1String("lastUpdate")));
    reaplicationStatus = answer.value(QLatin1String("reaplicationStatus")).toObject();
    switch (statusError()) {
    case Ready: break;
    case Initialization: errorText = tr("Ожидайте, идет инициализация ЛМ ЧЗ..."); break;
    case NotConfigured: errorText = tr("ЛМ ЧЗ не отконфигурирован"); break;
    case SyncError:
        errorText = tr("Произошла ошибка синхронизации ЛМ ЧЗ");
        hasError = true;
        break;
    case UnknownError:
        errorText = tr("Неизвестная ошибка ЛМ ЧЗ");
        hasError = true;
        break;
    }
}

MarkirovkaOfflineResponse::MarkirovkaOfflineResponse(const QJsonObject &answer)
{
    const QJsonObject result = answer.value(QLatin1String("results")).toArray().at(0).toObject();
    reqId = result.value(QLatin1String("reqId")).toString();
    reqTimestamp = readIntegral(result.value(QLatin1String("reqTimestamp")));
    code = int(readIntegral(result.value(QLatin1String("code"))));
    inst = result.value(QLatin1String("inst")).toString();
    if (code == 0) {
        isBlocked = answer.value(QLatin1String("codes")).toArray().at(0).toObject().value(QLatin1String("isBlocked")).toBool(false);
        version = result.value(QLatin1String("version")).toString();
    }
}
