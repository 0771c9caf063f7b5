#include "AtolAnswereParser.h"

#include <QDateTime>

IKktAnswereParser::SellAnswer AtolAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    const QJsonObject params = answer.value(QStringLiteral("fiscalParams")).toObject();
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
