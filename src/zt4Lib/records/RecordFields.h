#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

class QSqlRecord;

// Field readers and row values of the hand-mapped records. Reading never
// fails: a missing or NULL column, a missing or null key and a JSON value of
// the wrong type all give the empty value (0, empty text, false); JSON values
// are never converted from one type to another.
namespace RecordFields {

// A whole JSON number within 32 bits, else 0.
int intFromJson(const QJsonObject &json, const QString &key);
// A whole JSON number within 64 bits, else 0.
qint64 timeFromJson(const QJsonObject &json, const QString &key);
// A JSON string, else empty text.
QString textFromJson(const QJsonObject &json, const QString &key);
// JSON true or false only; anything else is false.
bool flagFromJson(const QJsonObject &json, const QString &key);

int intFromRow(const QSqlRecord &row, const QString &column);
qint64 timeFromRow(const QSqlRecord &row, const QString &column);
QString textFromRow(const QSqlRecord &row, const QString &column);
// Any non-zero number is true.
bool flagFromRow(const QSqlRecord &row, const QString &column);

// Row values that are never NULL: the number as it is, 0 included; the text,
// empty included; a flag as 1 or 0.
QVariant intValue(qint64 value);
QVariant textValue(const QString &value);
QVariant flagValue(bool value);

} // namespace RecordFields
