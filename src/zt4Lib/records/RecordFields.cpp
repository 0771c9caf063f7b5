#include "RecordFields.h"

#include <QSqlRecord>

#include <limits>

namespace RecordFields {

namespace {

QJsonValue jsonField(const QJsonObject &json, const QString &key)
{
    const auto it = json.constFind(key);
    return it == json.constEnd() ? QJsonValue(QJsonValue::Undefined) : it.value();
}

QVariant rowField(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    return index < 0 ? QVariant() : row.value(index);
}

} // namespace

int intFromJson(const QJsonObject &json, const QString &key)
{
    // toInteger gives the default for anything but a whole number.
    const qint64 value = jsonField(json, key).toInteger(0);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

qint64 timeFromJson(const QJsonObject &json, const QString &key)
{
    return jsonField(json, key).toInteger(0);
}

QString textFromJson(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = jsonField(json, key);
    return value.isString() ? value.toString() : QString();
}

bool flagFromJson(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = jsonField(json, key);
    return value.isBool() && value.toBool();
}

int intFromRow(const QSqlRecord &row, const QString &column)
{
    return rowField(row, column).toInt();
}

qint64 timeFromRow(const QSqlRecord &row, const QString &column)
{
    return rowField(row, column).toLongLong();
}

QString textFromRow(const QSqlRecord &row, const QString &column)
{
    const QVariant value = rowField(row, column);
    return value.isNull() ? QString() : value.toString();
}

bool flagFromRow(const QSqlRecord &row, const QString &column)
{
    return rowField(row, column).toDouble() != 0.0;
}

QVariant intValue(qint64 value)
{
    return QVariant(qlonglong(value));
}

QVariant textValue(const QString &value)
{
    // A null string binds as SQL NULL; the column wants an empty text.
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

QVariant flagValue(bool value)
{
    return QVariant(qlonglong(value ? 1 : 0));
}

} // namespace RecordFields
