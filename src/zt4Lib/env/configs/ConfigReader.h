#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The reading rules every configuration record shares: a member takes the
// JSON value only when it has the expected type, otherwise the record's
// default for a missing key. Nothing here throws or reports.
class ConfigReader
{
public:
    // A number holding a whole value within the 32-bit signed range.
    static int readInt(const QJsonObject &json, const QString &key, int fallback);
    // A JSON boolean.
    static bool readBool(const QJsonObject &json, const QString &key, bool fallback);
    // A JSON string.
    static QString readString(const QJsonObject &json, const QString &key, const QString &fallback = {});

    // The row's value text parsed as JSON; broken text or another JSON type
    // gives an empty object (array), so the record falls back to its defaults.
    static QJsonObject objectFromText(const QByteArray &text);
    static QJsonArray arrayFromText(const QByteArray &text);
};
