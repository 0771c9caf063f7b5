#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// The tips service whose link a printed tip label carries. Row key "tips-config".
class TipsConfig : public IConfig
{
public:
    TipsConfig() = default;
    explicit TipsConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    bool is_active = false;
    // "netmonet", "plavno", "yandex" or "sber"; the tip label judges the rest.
    QString type;
    // The account's code, printed in the label's link when the waiter has none.
    QString general_code;
    QString command_code;
};
