#include "AcquiringException.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AcquiringException", text);
}

} // namespace

AcquiringException::AcquiringException(AcquiringError code)
    : m_code(code)
{
}

QString AcquiringException::message() const
{
    switch (static_cast<int>(m_code)) {
    case TerminalNotConnected:
        return tr("Терминал не подключен");
    case TerminalBusy:
        return tr("Терминал занят");
    case PaymentFailed:
        return tr("Оплата не прошла");
    case SettingsNotFound:
        return tr("Настройки эквайринга не найдены");
    case OperationCancelled:
        return tr("Операция отменена");
    case OperationNotSupported:
        return tr("Операция не поддерживается");
    case AmountMismatch:
        return tr("Терминал одобрил не ту сумму");
    default:
        return tr("Неизвестная ошибка эквайринга");
    }
}

QString AcquiringException::description() const
{
    switch (static_cast<int>(m_code)) {
    case TerminalNotConnected:
        return tr("Проверьте подключение");
    case PaymentFailed:
        return tr("Проверьте баланс");
    case AmountMismatch:
        return tr("Операция не принята. Проверьте её на терминале");
    default:
        return tr("Неизвестная ошибка");
    }
}
