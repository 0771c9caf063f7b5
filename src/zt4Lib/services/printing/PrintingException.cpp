#include "PrintingException.h"

#include <QObject>

PrintingException::PrintingException(PrinterError code)
    : m_code(code)
{
}

QString PrintingException::message() const
{
    switch (static_cast<qint32>(m_code)) {
    case PrinterNotSelected:
        return QObject::tr("Принтер не выбран");
    case PrinterNotConnected:
        return QObject::tr("Принтер не подключен");
    case SettingsNotFound:
        return QObject::tr("Настройки принтера не найдены");
    case StatusNotRead:
        return QObject::tr("Не удалось запросить состояние принтера");
    case DocumentDataCorrupted:
        return QObject::tr("Невозможно создать документ, данные повреждены");
    case NothingToPrint:
        return QObject::tr("Нет элементов для печати");
    default:
        return QObject::tr("Неизвестная ошибка принтера");
    }
}

QString PrintingException::description() const
{
    switch (static_cast<qint32>(m_code)) {
    case PrinterNotSelected:
        return QObject::tr("Проверьте настройки принтера");
    case PrinterNotConnected:
        return QObject::tr("Проверьте принтер");
    case DocumentDataCorrupted:
        return QObject::tr("Проверьте базу данных");
    default:
        return QString();
    }
}
