#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>

class QSqlRecord;

// The reading and writing rules that the hand-mapped and reference records
// share. Readers never fail: a NULL or missing column, a missing key or a JSON
// value of another type gives the empty value (0, 0.0, false, empty text).
class RecordFieldRules
{
public:
    // Columns, by name. Integers accept a text column holding a decimal number;
    // flags are true for a non-zero number.
    static int intColumn(const QSqlRecord &row, const char *name);
    static qint64 int64Column(const QSqlRecord &row, const char *name);
    static quint64 uint64Column(const QSqlRecord &row, const char *name);
    static double doubleColumn(const QSqlRecord &row, const char *name);
    static bool boolColumn(const QSqlRecord &row, const char *name);
    static QString textColumn(const QSqlRecord &row, const char *name);
    // JSON text of an object; anything else gives an empty object.
    static QJsonObject jsonObjectColumn(const QSqlRecord &row, const char *name);
    // ISO 8601 text; empty or unparsable text gives an invalid date-time.
    static QDateTime dateTimeColumn(const QSqlRecord &row, const char *name);

    // JSON keys, without conversion between JSON types: a 32-bit integer
    // needs a whole number within its range, a time a whole 64-bit number.
    static int jsonInt(const QJsonObject &json, const char *key);
    static qint64 jsonInt64(const QJsonObject &json, const char *key);
    static double jsonDouble(const QJsonObject &json, const char *key);
    static bool jsonBool(const QJsonObject &json, const char *key);
    static QString jsonText(const QJsonObject &json, const char *key);

    // Row values of the fields that are never NULL.
    static QVariant textRowValue(const QString &value);
    static QVariant intRowValue(qint64 value);
    static QVariant flagRowValue(bool value);
    // A quantity rounded to 6 significant digits, as the tables keep it.
    static QVariant realRowValue(double value);
};
