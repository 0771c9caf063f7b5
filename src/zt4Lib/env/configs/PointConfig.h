#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// The sales point: identity, receipt image, marking-check mode, module
// switches and payment schema. Row key "point".
class PointConfig : public IConfig
{
public:
    PointConfig() = default;
    explicit PointConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    int id = -1;
    // "name" in JSON; the member cannot share the name of name().
    QString point_name;
    QString address;
    QString timezone;
    QString receipt_image_base64;
    // Empty until a row arrives; a row without the key means "basic".
    QString check_markcode_mode;
    bool is_quick_service = false;
    bool is_send_to_work = false;
    bool is_module_finance = false;
    bool is_skip_markcode = false;
    bool is_module_kitchen = false;
    bool enable_bonus_replenishment_when_bonus_payment = false;
    bool is_print_order_number_on_fiscal = false;
    bool markcode_online_is_test = false;
    int markcode_online_timeout = 1500;
    QString payment_schema = QStringLiteral("standard");
    // The uuid of the point's main terminal, as the back office names it: what
    // the point's other terminals take its word for. Empty until it is named.
    QString main_terminal_uuid;
};
