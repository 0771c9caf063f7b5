#include "services/scale/IScaleDevice.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"),       QStringLiteral("terminal_user_id"), QStringLiteral("protocol"),
    QStringLiteral("is_active"),  QStringLiteral("is_auto_weight"),   QStringLiteral("name"),
    QStringLiteral("data"),       QStringLiteral("created_at"),       QStringLiteral("updated_at"),
    QStringLiteral("deleted_at"),
};

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonObject objectFromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

IScaleDevice::IScaleDevice(QObject *parent) : QObject(parent)
{
}

IScaleDevice::IScaleDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , protocol(settings.value(QLatin1String("protocol")).toString())
    , name(settings.value(QLatin1String("name")).toString())
    , is_active(settings.value(QLatin1String("is_active")).toBool())
    , is_auto_weight(settings.value(QLatin1String("is_auto_weight")).toBool())
{
}

IScaleDevice::~IScaleDevice() = default;

QStringList IScaleDevice::columns() const
{
    return kColumns;
}

QVariantList IScaleDevice::toRow() const
{
    return {
        nonNull(uuid),
        rowValue(terminal_user_id),
        nonNull(protocol),
        QVariant(is_active ? 1 : 0),
        QVariant(is_auto_weight ? 1 : 0),
        nonNull(name),
        indented(data),
        QVariant(created_at),
        QVariant(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject IScaleDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("protocol"), protocol},
        {QStringLiteral("is_active"), is_active},
        {QStringLiteral("is_auto_weight"), is_auto_weight},
        {QStringLiteral("name"), name},
        {QStringLiteral("data"), indented(data)},
        {QStringLiteral("created_at"), created_at},
        {QStringLiteral("updated_at"), updated_at},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void IScaleDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IScaleDevice::fromRecord(const QSqlRecord &record)
{
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    uuid = value("uuid").toString();
    protocol = value("protocol").toString();
    name = value("name").toString();
    terminal_user_id = value("terminal_user_id").toInt();
    is_active = value("is_active").toBool();
    is_auto_weight = value("is_auto_weight").toBool();
    data = objectFromText(value("data").toString());
    created_at = value("created_at").toLongLong();
    updated_at = value("updated_at").toLongLong();
    deleted_at = value("deleted_at").toLongLong();
}

void IScaleDevice::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    const auto number = [&json](const char *key) { return json.value(QLatin1String(key)).toInteger(); };
    uuid = text("uuid");
    protocol = text("protocol");
    name = text("name");
    terminal_user_id = int(number("terminal_user_id"));
    is_active = json.value(QLatin1String("is_active")).toBool();
    is_auto_weight = json.value(QLatin1String("is_auto_weight")).toBool();
    // The JSON form carries data as text; only an object is taken.
    data = json.value(QLatin1String("data")).toObject();
    created_at = number("created_at");
    updated_at = number("updated_at");
    deleted_at = number("deleted_at");
}
