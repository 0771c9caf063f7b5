#include "DBException.h"

#include <QObject>

DBException::DBException(const QSqlError &error)
    : m_error(error)
{
}

bool DBException::diskFull() const
{
    // SQLite's SQLITE_FULL, as its primary code or under an extended one.
    constexpr int kFull = 13;
    bool number = false;
    const int code = m_error.nativeErrorCode().toInt(&number);
    return number && (code & 0xff) == kFull;
}

QString DBException::message() const
{
    // Whatever the statement, a full disk is what the user can mend.
    if (diskFull())
        return QObject::tr("Недостаточно места на диске: ничего не сохранено");
    switch (m_error.type()) {
    case QSqlError::ConnectionError:
    case QSqlError::UnknownError:
        return QObject::tr("Ошибка подключения к базе данных");
    case QSqlError::StatementError:
        return QObject::tr("Синтаксическая ошибка SQL");
    case QSqlError::TransactionError:
        return QObject::tr("Ошибка транзакции");
    default:
        return QObject::tr("Неизвестная ошибка базы данных");
    }
}

QString DBException::description() const
{
    return m_error.text();
}
