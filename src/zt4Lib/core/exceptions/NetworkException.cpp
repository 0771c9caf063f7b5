#include "NetworkException.h"

#include <QObject>

NetworkException::NetworkException(QNetworkReply::NetworkError error, int code, const QJsonObject &body)
    : m_error(error), m_code(code), m_body(body)
{
}

QString NetworkException::message() const
{
    switch (static_cast<int>(m_error)) {
    case 1: return QObject::tr("Cервер отказал в подключении");
    case 2: return QObject::tr("Cервер преждевременно разорвал соединение");
    case 3: return QObject::tr("Имя хоста не найдено");
    case 4: return QObject::tr("Время ожидания подключения к серверу истекло");
    case 5: return QObject::tr("Запрос был отменен");
    case 6: return QObject::tr("Не удалось установить связь по протоколу SSL/TLS");
    case 7:
    case 8: return QObject::tr("Соединение было прервано из-за отключения от сети");
    case 9: return QObject::tr("Запрос в настоящее время запрещен из-за политики платформы");
    case 10: return QObject::tr("Слишком много перенаправлений");
    case 11: return QObject::tr("При отслеживании перенаправлений API сетевого доступа обнаружил перенаправление с зашифрованного протокола (https) на незашифрованный (http)");
    case 101: return QObject::tr("В подключении к прокси-серверу было отказано");
    case 102: return QObject::tr("Прокси-сервер преждевременно разорвал соединение");
    case 103: return QObject::tr("Имя прокси-сервера не было найдено");
    case 104: return QObject::tr("Время ожидания подключения к прокси-серверу истекло,");
    case 105: return QObject::tr("Прокси-сервер требует аутентификации для выполнения запроса");
    case 199: return QObject::tr("Неизвестная ошибка прокси");
    case 201: return QObject::tr("Требуется авторизация");
    case 202: return QObject::tr("Запрошенная операция с удаленным контентом запрещена");
    case 203: return QObject::tr("Контент не был найден на сервере");
    case 204: return QObject::tr("Требуется аутентификация");
    case 206: return QObject::tr("Запрос не удалось выполнить из-за конфликта с текущим состоянием ресурса.");
    case 207: return QObject::tr("запрошенный ресурс больше не доступен на сервере");
    case 299: return QObject::tr("Неизвестная ошибка запроса");
    case 301: return QObject::tr("Неизвестный протокол");
    case 399: return QObject::tr("Ошибка протокола");
    case 401: return QObject::tr("Внутрення ошибка сервера");
    case 402: return QObject::tr("Сервер не поддерживает функциональность, необходимую для выполнения запроса.");
    case 403: return QObject::tr("В данный момент сервер не может обработать запрос.");
    case 499: return QObject::tr("Неизвестная ошибка сервера");
    default: return QObject::tr("Неизвестная ошибка сети");
    }
}

QString NetworkException::description() const
{
    return QString();
}
