#include "ZTException.h"

#include <QObject>

ZTException::ZTException(ZTError code)
    : m_code(code)
{
}

QString ZTException::message() const
{
    switch (static_cast<int>(m_code)) {
    case RowNotFound:
        return QObject::tr("Не удалось найти строку");
    case ShiftOlderThanDay:
        return QObject::tr("Смена открыта больше чем 24 часа");
    case KktNotSelected:
        return QObject::tr("ККТ не выбран");
    case KktError:
        return QObject::tr("Ошибка ККТ");
    default:
        return QObject::tr("Неизвестная бизнес ошибка");
    }
}

QString ZTException::description() const
{
    return QString();
}
