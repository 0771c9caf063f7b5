#pragma once

#include "services/kkt/base/IKktAnswereParser.h"

// Reads the ATOL register's "fiscalParams"; its total comes in roubles.
class AtolAnswereParser : public IKktAnswereParser
{
public:
    SellAnswer sellAnswereParser(const QJsonObject &answer) const override;
    // The fiscal storage's document read by number ("getFnDocument"): its fields under "documentTLV".
    SellAnswer documentParser(const QJsonObject &answer) const override;

private:
    static SellAnswer paramsOf(const QJsonObject &params);
};
