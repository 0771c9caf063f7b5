#pragma once

#include "services/kkt/base/IKktAnswereParser.h"

// Reads the ATOL register's "fiscalParams"; its total comes in roubles.
class AtolAnswereParser : public IKktAnswereParser
{
public:
    SellAnswer sellAnswereParser(const QJsonObject &answer) const override;
};
