#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// This terminal: user id, name, role, appearance, back-office error and
// online-check limits, receipt-item grouping, retention and dump size.
// Row key "terminal".
class TermianlConfig : public IConfig
{
public:
    TermianlConfig() = default;
    explicit TermianlConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    int user_id = -1;
    // "name" in JSON; the member cannot share the name of name().
    QString terminal_name;
    bool is_master = true;
    QString theme = QStringLiteral("dark");
    QString lang;
    int max_api_error = 10;
    int check_online_timeout = 60000;
    bool is_group_receipt_item = true;
    // Days a document is kept locally; no row sets it and it is not in toJSON().
    int retention_days = 2;
    bool is_full_dump = false;
    bool is_winter_design = true;
};
