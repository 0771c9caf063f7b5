#pragma once

#include "services/kkt/base/IKktAnswereParser.h"

// Reads the Kassatka register's answer to a sale; its GrandTotal already
// comes in kopecks.
class KassatkaAnswereParser : public IKktAnswereParser
{
public:
    SellAnswer sellAnswereParser(const QJsonObject &answer) const override;
};
