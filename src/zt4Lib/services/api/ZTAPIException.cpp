#include "ZTAPIException.h"

#include <QObject>

namespace {

int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    const int whole = value.toInt();
    return double(whole) == number ? whole : 0;
}

} // namespace

ZTAPIException::ZTAPIException(QNetworkReply::NetworkError error, const QJsonObject &answer, int httpStatus)
    : NetworkException(error, httpStatus, answer), m_answer(answer)
{
}

int ZTAPIException::code() const
{
    const QJsonValue value = m_answer.value(QStringLiteral("code"));
    if (value.isNull())
        return 500;
    return wholeNumber(value);
}

QString ZTAPIException::message() const
{
    switch (wholeNumber(m_answer.value(QStringLiteral("code")))) {
    case 1001: return QObject::tr("Требуется uuid");
    case 1002: return QObject::tr("Запрос на регистрацию уже отправлен");
    case 1003: return QObject::tr("Терминал с таким uuid уже зарегистрирован в системе");
    case 1007: return QObject::tr("Версия программы устарела, обновите программу");
    default: return NetworkException::message();
    }
}

QString ZTAPIException::description() const
{
    const QJsonValue value = m_answer.value(QStringLiteral("message"));
    if (value.isNull())
        return NetworkException::description();
    return value.isString() ? value.toString() : QString();
}
