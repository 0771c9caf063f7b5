#include "AtolAnswereParser.h"

#include <QDateTime>

#include <cmath>

IKktAnswereParser::SellAnswer AtolAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    const QJsonObject params = answer.value(QStringLiteral("fiscalParams")).toObject();
    SellAnswer result;
    const QDateTime at = QDateTime::fromString(params.value(QStringLiteral("fiscalDocumentDateTime")).toString(), Qt::ISODateWithMs);
    result.dateTime = at.isValid() ? at.toSecsSinceEpoch() : 0;
    result.documentNumber = params.value(QStringLiteral("fiscalDocumentNumber")).toInt();
    result.documentSign = params.value(QStringLiteral("fiscalDocumentSign")).toString();
    result.receiptNumber = params.value(QStringLiteral("fiscalReceiptNumber")).toInt();
    // Rounded, not truncated: 0.29 roubles is 28.999... in binary and must stay 29 kopecks.
    result.total = std::round(params.value(QStringLiteral("total")).toDouble() * 100.0);
    result.shiftNumber = params.value(QStringLiteral("shiftNumber")).toInt();
    return result;
}
