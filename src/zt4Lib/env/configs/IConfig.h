#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// A configuration record: one row of the config table, built from the row's
// JSON with fixed defaults. Records are values, copied freely and never
// deleted through an IConfig pointer.
class IConfig
{
public:
    // The key of the record's row in the config table.
    virtual QString name() const = 0;
    // The record's JSON form; two records are equal when these forms are.
    virtual QJsonObject toJSON() const = 0;
    // Keys of toJSON() (and of the row) whose values must never reach a log.
    virtual QStringList secretKeys() const;

    bool operator==(const IConfig &other) const;

    // toJSON() with every secret value replaced by "***", for logging.
    QJsonObject toMaskedJSON() const;

    static inline const QString maskText = QStringLiteral("***");
    // Masks the values under the given keys at any depth of objects and arrays.
    // An empty or null value stays as it is: it hides nothing and tells the
    // reader that the secret is missing.
    static QJsonValue maskSecrets(const QJsonValue &json, const QStringList &keys);

protected:
    IConfig() = default;
    IConfig(const IConfig &) = default;
    IConfig &operator=(const IConfig &) = default;
    ~IConfig() = default;
};
