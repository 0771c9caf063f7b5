#include "OISMResponse.h"

#include <QHash>
#include <QObject>

namespace Atol {

OISMResponse::OISMResponse(const QJsonObject &answer)
    : m_answer(answer)
{
}

bool OISMResponse::isValid() const
{
    return !m_answer.isEmpty();
}

bool OISMResponse::isError() const
{
    const QJsonValue driverError = m_answer.value(QStringLiteral("driverError"));
    if (!driverError.isObject())
        return true;
    return driverError.toObject().value(QStringLiteral("code")).toInt() != 0;
}

QString OISMResponse::description() const
{
    switch (m_answer.value(QStringLiteral("driverError")).toObject().value(QStringLiteral("code")).toInt(-1)) {
    case 401: return QObject::tr("Процедура проверки КМ уже запущена");
    case 402: return QObject::tr("Ошибка соединения с сервером");
    case 403: return QObject::tr("Процедура проверки КМ прервана");
    case 404: return QObject::tr("Некорректное значение статуса КМ");
    case 405: return QObject::tr("Неверный код GS1");
    case 406: return QObject::tr("Запрещена работа с маркированными товарами");
    case 407: return QObject::tr("Работа с маркированными товарами временно заблокирована");
    case 408: return QObject::tr("Переполнена таблица хранения КМ");
    case 409: return QObject::tr("Некорректный код маркировки");
    case 410: return QObject::tr("Неверное состояние");
    case 411: return QObject::tr("Ошибка обмена с сервером ОФД или ИСМ");
    case 412: return QObject::tr("Некорректное значение единиц измерения");
    case 413: return QObject::tr("Операция не разрешена в данной версии ФФД");
    case 414: return QObject::tr("Операция не разрешена, при регистрации не был установлен признак ТМТ");
    case 415: return QObject::tr("Нет данных для отправки");
    case 416: return QObject::tr("Нет маркированных позиций в чеке");
    case 417: return QObject::tr("Имеются неотправленные уведомления");
    case 418: return QObject::tr("Требуется повторное проведение процедуры обновления ключей");
    case 419: return QObject::tr("Ошибка сервиса обновления ключей проверки КМ");
    case 420: return QObject::tr("КМ не проверен в ФН");
    case 421: return QObject::tr("Истёк таймаут проверки КМ");
    case 422: return QObject::tr("Данный КМ отсутствует в таблице");
    case 423: return QObject::tr("Выполняется проверка КМ");
    case 424: return QObject::tr("Настройки адреса сервера не заданы");
    case 425: return QObject::tr("Истёк таймаут обновления ключей проверки");
    case 426: return QObject::tr("Данный реквизит разрешён только для маркированной позиции");
    case 501: return QObject::tr("Ошибка парсинга запроса");
    default: return QObject::tr("Неизвестная ошибка");
    }
}

quint8 OISMResponse::tag2106() const
{
    const QJsonValue online = m_answer.value(QStringLiteral("onlineValidation"));
    if (!online.isObject())
        return 0;
    const QJsonValue info = online.toObject().value(QStringLiteral("itemInfoCheckResult"));
    if (!info.isObject())
        return 0;
    const QJsonObject result = info.toObject();
    quint8 tag = 0;
    const char *bits[] = {"imcCheckFlag", "imcCheckResult", "imcStatusInfo", "imcEstimatedStatusCorrect", "ecrStandAloneFlag"};
    for (int bit = 0; bit < 5; ++bit) {
        if (result.value(QLatin1String(bits[bit])).toBool())
            tag |= quint8(1u << bit);
    }
    return tag;
}

} // namespace Atol
