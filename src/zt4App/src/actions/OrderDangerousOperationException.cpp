#include "OrderDangerousOperationException.h"

#include <QObject>

QString OrderDangerousOperationException::message() const
{
    return QObject::tr("Закрытие диалога");
}
