#pragma once

#include "env/configs/BuiltInSettings.h"

#include <QString>

// The base address of an outside payment service: an environment variable
// named after the key ("yandex/pay_base_url" reads ZT4_YANDEX_PAY_BASE_URL)
// points one run elsewhere, as the demo does at its simulator; else the
// built-in setting, empty by default.
inline QString acquiringAddress(const QString &key)
{
    QString name = QStringLiteral("ZT4_") + key.toUpper();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString override = qEnvironmentVariable(name.toLatin1().constData());
    return override.isEmpty() ? BuiltInSettings::value(key, QString()) : override;
}
