#include "IScannerDevice.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"), QStringLiteral("terminal_user_id"), QStringLiteral("name"),
    QStringLiteral("type"), QStringLiteral("data"),             QStringLiteral("created_at"),
    QStringLiteral("updated_at"), QStringLiteral("deleted_at"),
};

// The table and the back office keep "data" as indented JSON text.
QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonObject objectFromText(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? document.object() : QJsonObject();
}

// An empty text is still a text in the row, never NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

IScannerDevice::IScannerDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , name(settings.value(QLatin1String("name")).toString())
    , type(settings.value(QLatin1String("type")).toString())
{
}

IScannerDevice::IScannerDevice(const IScannerDevice &other)
    : QObject(nullptr)
    , SyncEntity(other)
    , terminal_user_id(other.terminal_user_id)
    , name(other.name)
    , type(other.type)
    , data(other.data)
    , created_at(other.created_at)
    , updated_at(other.updated_at)
    , deleted_at(other.deleted_at)
{
}

IScannerDevice &IScannerDevice::operator=(const IScannerDevice &other)
{
    if (this == &other)
        return *this;
    SyncEntity::operator=(other);
    terminal_user_id = other.terminal_user_id;
    name = other.name;
    type = other.type;
    data = other.data;
    created_at = other.created_at;
    updated_at = other.updated_at;
    deleted_at = other.deleted_at;
    return *this;
}

IScannerDevice::~IScannerDevice() = default;

void IScannerDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IScannerDevice::fromRecord(const QSqlRecord &record)
{
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    uuid = value("uuid").toString();
    name = value("name").toString();
    type = value("type").toString();
    terminal_user_id = value("terminal_user_id").toInt();
    data = objectFromText(value("data").toString().toUtf8());
    created_at = value("created_at").toLongLong();
    updated_at = value("updated_at").toLongLong();
    deleted_at = value("deleted_at").toLongLong();
}

QStringList IScannerDevice::columns() const
{
    return kColumns;
}

QVariantList IScannerDevice::toRow() const
{
    return {
        nonNull(uuid),
        rowValue(terminal_user_id),
        nonNull(name),
        nonNull(type),
        indented(data),
        QVariant(created_at),
        QVariant(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject IScannerDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("type"), type},
        {QStringLiteral("data"), indented(data)},
        {QStringLiteral("created_at"), created_at},
        {QStringLiteral("updated_at"), updated_at},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void IScannerDevice::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    const auto number = [&json](const char *key) { return json.value(QLatin1String(key)).toInteger(); };
    uuid = text("uuid");
    name = text("name");
    type = text("type");
    terminal_user_id = int(number("terminal_user_id"));
    // Only a nested object is taken; the text form that toJson writes is not read back here.
    data = json.value(QLatin1String("data")).toObject();
    created_at = number("created_at");
    updated_at = number("updated_at");
    deleted_at = number("deleted_at");
}

QJsonObject IScannerDevice::jsonActions() const
{
    return {{QStringLiteral("calibrate"), actions().testFlag(Calibrate)}};
}

IScannerDevice::Action IScannerDevice::actionFromString(const QString &text)
{
    return text == QLatin1String("calibrate") ? Calibrate : NoAction;
}
