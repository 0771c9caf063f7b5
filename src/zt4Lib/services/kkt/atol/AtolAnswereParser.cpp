#include "AtolAnswereParser.h"

#include <QDateTime>

IKktAnswereParser::SellAnswer AtolAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    return paramsOf(answer.value(QStringLiteral("fiscalParams")).toObject());
}

IKktAnswereParser::SellAnswer AtolAnswereParser::documentParser(const QJsonObject &answer) const
{
    return paramsOf(answer.value(QStringLiteral("documentTLV")).toObject());
}

IKktAnswereParser::SellAnswer AtolAnswereParser::paramsOf(const QJsonObject &params)
{
    SellAnswer result;
    const QDateTime at = QDateTime::fromString(params.value(QStringLiteral("fiscalDocumentDateTime")).toString(), Qt::ISODateWithMs);
    result.dateTime = at.isValid() ? at.toSecsSinceEpoch() : 0;
    result.documentNumber = params.value(QStringLiteral("fiscalDocumentNumber")).toInt();
    result.documentSign = params.value(QStringLiteral("fiscalDocumentSign")).toString();
    result.receiptNumber = params.value(QStringLiteral("fiscalReceiptNumber")).toInt();
    result.total = totalOf(params.value(QStringLiteral("total")), 100.0, &result.fault);
    result.shiftNumber = params.value(QStringLiteral("shiftNumber")).toInt();
    return result;
}
