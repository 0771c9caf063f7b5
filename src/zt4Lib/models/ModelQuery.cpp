#include "ModelQuery.h"

#include "core/exceptions/AppException.h"

#include <QDebug>

VoidFuture ModelQuery::run(const QString &sql)
{
    return ::offGuiThread([sql]() { AsyncSQLQuery::exec(sql).waitForFinished(); });
}

QString ModelQuery::failureText(const AppException &exception)
{
    QString text;
    QDebug(&text) << exception.message() << exception.description();
    return text;
}

void ModelQuery::logFailure(const AppException &exception, const QByteArray &function)
{
    Logger::debugInfo(failureText(exception), ZT_FILE, function, __LINE__, Logger::Critical);
}
