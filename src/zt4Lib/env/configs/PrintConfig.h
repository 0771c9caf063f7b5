#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// What printed documents add about the point and its guest Wi-Fi. Row key
// "print-config"; the environment keeps the defaults unless a loader sets it.
class PrintConfig : public IConfig
{
public:
    PrintConfig() = default;
    explicit PrintConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    bool is_print_point_name = false;
    bool is_print_point_address = false;
    bool is_print_wifi = false;
    QString wifi_name;
    QString wifi_password;
};
