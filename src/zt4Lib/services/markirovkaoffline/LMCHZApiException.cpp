#include "LMCHZApiException.h"

#include <QCoreApplication>

LMCHZApiException::LMCHZApiException(QNetworkReply::NetworkError error, const QJsonObject &body)
    : NetworkException(error, 1, QJsonObject())
    , m_answer(body)
{
}

QString LMCHZApiException::message() const
{
    return QCoreApplication::translate("LMCHZApiException", "Получен неверный запрос ЛМ ЧЗ");
}

QString LMCHZApiException::description() const
{
    return m_answer.value(QLatin1String("description")).toString();
}

int LMCHZApiException::code() const
{
    return m_answer.value(QLatin1String("code")).toInt();
}
