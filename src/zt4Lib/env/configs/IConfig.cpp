#include "IConfig.h"

#include <QJsonArray>

QStringList IConfig::secretKeys() const
{
    return {};
}

bool IConfig::operator==(const IConfig &other) const
{
    return toJSON() == other.toJSON();
}

QJsonObject IConfig::toMaskedJSON() const
{
    return maskSecrets(toJSON(), secretKeys()).toObject();
}

QJsonValue IConfig::maskSecrets(const QJsonValue &json, const QStringList &keys)
{
    if (json.isArray()) {
        QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = maskSecrets(array.at(i), keys);
        return array;
    }
    if (!json.isObject())
        return json;

    QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        if (keys.contains(it.key())) {
            const bool empty = value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty());
            if (!empty)
                it.value() = maskText;
        } else if (value.isObject() || value.isArray()) {
            it.value() = maskSecrets(value, keys);
        }
    }
    return object;
}
