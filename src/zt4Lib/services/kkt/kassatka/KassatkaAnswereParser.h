#pragma once

#include "services/kkt/base/IKktAnswereParser.h"

// Reads the fiscal data of a sale from the Kassatka register's answer to its
// "Complex" command; the keys are read at the answer's top level only.
class KassatkaAnswereParser : public IKktAnswereParser
{
public:
    SellAnswer sellAnswereParser(const QJsonObject &answer) const override;
    // The state answer ("LongDeviceStatus") names the last document's number and sum.
    SellAnswer lastDocumentParser(const QJsonObject &answer) const override;
    // The fiscal storage's document found by number ("FNFindDocument"): "Response"."Document".
    SellAnswer documentParser(const QJsonObject &answer) const override;
};
