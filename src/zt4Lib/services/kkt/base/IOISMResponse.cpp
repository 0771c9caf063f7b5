#include "IOISMResponse.h"

#include <QObject>

bool IOISMResponse::isAllowed() const
{
    return tag2106() == 15;
}

bool IOISMResponse::isDenied() const
{
    const quint8 tag = tag2106();
    return tag == 1 || tag == 5 || tag == 7 || tag == 17;
}

bool IOISMResponse::isCheckError() const
{
    const quint8 tag = tag2106();
    return tag == 0 || tag == 3 || tag == 16 || tag == 19;
}

QString IOISMResponse::tagDescription() const
{
    switch (tag2106()) {
    case 0:
        return QObject::tr("Проверка КП КМ не выполнена");
    case 1:
        return QObject::tr("Проверка КП КМ выполнена в ФН с отрицательным результатом");
    case 3:
        return QObject::tr("Проверка КП КМ выполнена с положительным результатом, статус товара ОИСМ не проверен");
    case 5:
    case 7:
        return QObject::tr("Статус товара некорректен");
    case 15:
        return QObject::tr("Статус товара корректен");
    case 16:
        return QObject::tr("Проверка КП КМ не выполнена (ККТ функционирует в автономном режиме)");
    case 17:
        return QObject::tr("Проверка КП КМ выполнена в ФН с отрицательным результатом (ККТ функционирует в автономном режиме)");
    case 19:
        return QObject::tr("Проверка КП КМ выполнена в ФН с положительным результатом (ККТ функционирует в автономном режиме)");
    default:
        return QObject::tr("Неизвестное значение тэга 2106");
    }
}
