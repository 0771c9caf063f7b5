#include "DocsInBoxException.h"

#include <QObject>

DocsInBoxException::DocsInBoxException(int code, const QString &description)
    : m_code(code), m_description(description)
{
}

QString DocsInBoxException::message() const
{
    switch (m_code) {
    case 200:
        return QObject::tr("Нет ошибок");
    case 400:
        return QObject::tr("Ошибка в запросе");
    case 401:
        return QObject::tr("Ошибка авторизации");
    case 406:
        return QObject::tr("Ошибка в бизнес-логике");
    case 500:
        return QObject::tr("Непредвиденная ошибка на сервере");
    case 1000:
        return QObject::tr("Неправильный запрос к ЕГАИС");
    default:
        return QObject::tr("Неизвестная ошибка");
    }
}
