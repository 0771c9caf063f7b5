#include "AppException.h"

#include <QObject>

QString AppException::message() const
{
    return QObject::tr("Неизвестная ошибка");
}

QString AppException::description() const
{
    return QString();
}
