#include "KassatkaAnswereParser.h"

#include <QDateTime>

IKktAnswereParser::SellAnswer KassatkaAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    const QJsonObject stamp = answer.value(QStringLiteral("Date")).toObject();
    const QJsonObject date = stamp.value(QStringLiteral("Date")).toObject();
    const QJsonObject time = stamp.value(QStringLiteral("Time")).toObject();
    // The register keeps the point's local time, as its clock status does.
    const QDateTime at(QDate(2000 + date.value(QStringLiteral("Year")).toInt(), date.value(QStringLiteral("Month")).toInt(),
                             date.value(QStringLiteral("Day")).toInt()),
                       QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt(),
                             time.value(QStringLiteral("Second")).toInt()),
                       Qt::LocalTime);

    SellAnswer result;
    result.dateTime = at.isValid() ? at.toSecsSinceEpoch() : 0;
    result.documentNumber = answer.value(QStringLiteral("FiscalDocNumber")).toInt();

    const QJsonValue sign = answer.value(QStringLiteral("FiscalSign"));
    qint64 signNumber = 0;
    if (sign.isString()) {
        bool ok = false;
        signNumber = sign.toString().toLongLong(&ok);
        if (!ok)
            signNumber = 0;
    } else if (sign.isDouble()) {
        signNumber = sign.toInteger();
    }
    result.documentSign = QString::number(signNumber);

    result.receiptNumber = 0;
    result.total = answer.value(QStringLiteral("GrandTotal")).toDouble();
    result.shiftNumber = answer.value(QStringLiteral("TurnNumber")).toInt();
    return result;
}
