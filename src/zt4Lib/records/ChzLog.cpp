#include "ChzLog.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// NOT NULL text columns take an empty text, never NULL.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QString jsonText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

ChzLog::ChzLog(const QString &reqId, const QString &reqTimestamp, const QString &code, const QString &inst,
               const QString &version)
    : req_id(reqId)
    , req_timestamp(reqTimestamp)
    , code(code.trimmed())
    , inst(inst)
    , version(version)
{
}

ChzLog::ChzLog(const QString &reqId, qint64 reqTimestamp, const QString &code, const QString &inst,
               const QString &version)
    : ChzLog(reqId, QString::number(reqTimestamp), code, inst, version)
{
}

void ChzLog::fromRow(const QSqlQuery &query)
{
    req_id = query.value(QStringLiteral("req_id")).toString();
    req_timestamp = query.value(QStringLiteral("req_timestamp")).toString();
    code = query.value(QStringLiteral("code")).toString();
    inst = query.value(QStringLiteral("inst")).toString();
    version = query.value(QStringLiteral("version")).toString();
    is_sync = query.value(QStringLiteral("is_sync")).toBool();
}

QStringList ChzLog::columns() const
{
    return {QStringLiteral("req_id"), QStringLiteral("req_timestamp"), QStringLiteral("code"),
            QStringLiteral("inst"),   QStringLiteral("version"),       QStringLiteral("is_sync")};
}

QVariantList ChzLog::toRow() const
{
    return {text(req_id), text(req_timestamp), text(code), rowValue(inst), rowValue(version), is_sync ? 1 : 0};
}

QJsonObject ChzLog::toJson() const
{
    return {{QStringLiteral("req_id"), req_id},   {QStringLiteral("req_timestamp"), req_timestamp},
            {QStringLiteral("code"), code},       {QStringLiteral("inst"), inst},
            {QStringLiteral("version"), version}, {QStringLiteral("is_sync"), is_sync}};
}

void ChzLog::fromJson(const QJsonObject &json)
{
    req_id = jsonText(json, "req_id");
    req_timestamp = jsonText(json, "req_timestamp");
    code = jsonText(json, "code");
    inst = jsonText(json, "inst");
    version = jsonText(json, "version");
    const QJsonValue sync = json.value(QLatin1String("is_sync"));
    is_sync = sync.isBool() && sync.toBool();
}
