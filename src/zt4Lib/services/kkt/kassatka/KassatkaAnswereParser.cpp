#include "KassatkaAnswereParser.h"

#include <QDateTime>
#include <QTimeZone>

IKktAnswereParser::SellAnswer KassatkaAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    const QJsonObject date = answer.value(QStringLiteral("Date")).toObject();
    const QJsonObject time = answer.value(QStringLiteral("Time")).toObject();
    const QDateTime at(QDate(2000 + date.value(QStringLiteral("Year")).toInt(), date.value(QStringLiteral("Month")).toInt(),
                             date.value(QStringLiteral("Day")).toInt()),
                       QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt(),
                             time.value(QStringLiteral("Second")).toInt()),
                       Qt::UTC);
    SellAnswer result;
    result.dateTime = at.isValid() ? at.toSecsSinceEpoch() : 0;
    result.documentNumber = answer.value(QStringLiteral("FiscalDocNumber")).toInt();
    const QJsonValue sign = answer.value(QStringLiteral("FiscalSign"));
    result.documentSign = sign.isString() ? sign.toString() : QString::number(qint64(sign.toDouble()));
    result.receiptNumber = 0;
    result.total = answer.value(QStringLiteral("GrandTotal")).toDouble();
    result.shiftNumber = answer.value(QStringLiteral("TurnNumber")).toInt();
    return result;
}
