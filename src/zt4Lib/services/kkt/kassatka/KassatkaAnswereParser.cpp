#include "KassatkaAnswereParser.h"

#include <QDateTime>

namespace {

// A year the register counts from 2000; anything else makes no date.
int registerYear(const QJsonValue &value)
{
    const int year = value.toInt(-1);
    return year >= 0 && year < 1000 ? 2000 + year : 0;
}

// Seconds since the epoch of the register's stamp ("Date" and "Time" under "Date"); 0 when it makes no date.
qlonglong stampOf(const QJsonObject &answer)
{
    const QJsonObject stamp = answer.value(QStringLiteral("Date")).toObject();
    const QJsonObject date = stamp.value(QStringLiteral("Date")).toObject();
    const QJsonObject time = stamp.value(QStringLiteral("Time")).toObject();
    // The register keeps the point's local time, as its clock status does.
    const QDateTime at(QDate(registerYear(date.value(QStringLiteral("Year"))), date.value(QStringLiteral("Month")).toInt(),
                             date.value(QStringLiteral("Day")).toInt()),
                       QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt(),
                             time.value(QStringLiteral("Second")).toInt()),
                       Qt::LocalTime);
    return at.isValid() ? at.toSecsSinceEpoch() : 0;
}

} // namespace

IKktAnswereParser::SellAnswer KassatkaAnswereParser::sellAnswereParser(const QJsonObject &answer) const
{
    SellAnswer result;
    result.dateTime = stampOf(answer);
    result.documentNumber = answer.value(QStringLiteral("FiscalDocNumber")).toInt();

    // The sign is a number, sent as a number or as text; none is empty.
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
    if (signNumber > 0)
        result.documentSign = QString::number(signNumber);

    result.receiptNumber = 0;
    result.total = totalOf(answer.value(QStringLiteral("GrandTotal")), 1.0, &result.fault);
    result.shiftNumber = answer.value(QStringLiteral("TurnNumber")).toInt();
    return result;
}

IKktAnswereParser::SellAnswer KassatkaAnswereParser::lastDocumentParser(const QJsonObject &answer) const
{
    const QJsonObject status =
        answer.value(QStringLiteral("Response")).toObject().value(QStringLiteral("Status")).toObject();
    SellAnswer result;
    result.documentNumber = status.value(QStringLiteral("DocumentNumber")).toInt();
    result.total = totalOf(status.value(QStringLiteral("DocumentSum")), 1.0, &result.fault);
    return result;
}

IKktAnswereParser::SellAnswer KassatkaAnswereParser::documentParser(const QJsonObject &answer) const
{
    const QJsonObject document =
        answer.value(QStringLiteral("Response")).toObject().value(QStringLiteral("Document")).toObject();
    SellAnswer result;
    result.dateTime = stampOf(document);
    result.documentNumber = document.value(QStringLiteral("DocumentNumber")).toInt();
    result.total = totalOf(document.value(QStringLiteral("DocumentSum")), 1.0, &result.fault);
    return result;
}
