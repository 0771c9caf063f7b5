#include "KktException.h"

#include <QObject>

KktException::KktException(KktError kind, int errorCode, const QString &errorText)
    : m_kind(kind)
    , m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

QString KktException::message() const
{
    switch (static_cast<int>(m_kind)) {
    case NotSelected:
        return QObject::tr("ККТ не выбран");
    case NotConnected:
        return QObject::tr("ККТ не подключен");
    case SettingsNotFound:
        return QObject::tr("Настройки ККТ не найдены");
    case StatusNotRead:
        return QObject::tr("Не удалось запросить состояние ККТ");
    case Failed:
        // Translated first, then filled, so a translation keeps both places.
        return QObject::tr("ККТ не смог выполнить задание \n Код ошибки: %1 \n%2").arg(QString::number(m_errorCode), m_errorText);
    case NotSupported:
        return QObject::tr("ККТ не поддерживает эту команду");
    default:
        return QObject::tr("Неизвестная ошибка ККТ");
    }
}

QString KktException::description() const
{
    switch (static_cast<int>(m_kind)) {
    case NotSelected:
        return QObject::tr("Проверьте настройки ККТ");
    case NotConnected:
        return QObject::tr("Проверьте ККТ");
    default:
        return QString();
    }
}
