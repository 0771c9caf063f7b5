#include "RecordFieldRules.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlRecord>

namespace {

QVariant columnValue(const QSqlRecord &row, const char *name)
{
    const int index = row.indexOf(QLatin1String(name));
    return index < 0 ? QVariant() : row.value(index);
}

QJsonValue keyValue(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key));
}

} // namespace

int RecordFieldRules::intColumn(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toInt();
}

qint64 RecordFieldRules::int64Column(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toLongLong();
}

quint64 RecordFieldRules::uint64Column(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toULongLong();
}

double RecordFieldRules::doubleColumn(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toDouble();
}

bool RecordFieldRules::boolColumn(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toBool();
}

QString RecordFieldRules::textColumn(const QSqlRecord &row, const char *name)
{
    return columnValue(row, name).toString();
}

QJsonObject RecordFieldRules::jsonObjectColumn(const QSqlRecord &row, const char *name)
{
    const QVariant value = columnValue(row, name);
    if (value.isNull())
        return {};
    return QJsonDocument::fromJson(value.toByteArray()).object();
}

QDateTime RecordFieldRules::dateTimeColumn(const QSqlRecord &row, const char *name)
{
    const QString text = textColumn(row, name);
    if (text.isEmpty())
        return {};
    return QDateTime::fromString(text, Qt::ISODate);
}

int RecordFieldRules::jsonInt(const QJsonObject &json, const char *key)
{
    return keyValue(json, key).toInt(0);
}

qint64 RecordFieldRules::jsonInt64(const QJsonObject &json, const char *key)
{
    return keyValue(json, key).toInteger(0);
}

double RecordFieldRules::jsonDouble(const QJsonObject &json, const char *key)
{
    return keyValue(json, key).toDouble(0.0);
}

bool RecordFieldRules::jsonBool(const QJsonObject &json, const char *key)
{
    return keyValue(json, key).toBool(false);
}

QString RecordFieldRules::jsonText(const QJsonObject &json, const char *key)
{
    return keyValue(json, key).toString();
}

QVariant RecordFieldRules::textRowValue(const QString &value)
{
    // A null QString binds as SQL NULL; these columns want the empty text.
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

QVariant RecordFieldRules::intRowValue(qint64 value)
{
    return QVariant(qlonglong(value));
}

QVariant RecordFieldRules::flagRowValue(bool value)
{
    return QVariant(qlonglong(value ? 1 : 0));
}

QVariant RecordFieldRules::realRowValue(double value)
{
    return QVariant(QString::number(value, 'g', 6).toDouble());
}
