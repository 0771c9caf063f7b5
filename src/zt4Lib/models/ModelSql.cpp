#include "ModelSql.h"

#include "core/Logger.h"

#include <QDebug>

namespace ModelSql {

QSqlQuery execHere(const QString &sql, const QVariantList &values)
{
    // Off the GUI thread the runner works inline and answers a finished
    // future; result() rethrows its failure.
    return AsyncSQLQuery::exec(sql, values).result();
}

VoidFuture execVoid(const QString &sql, const QVariantList &values)
{
    return AsyncSQLQuery::exec(sql, values).then([](const QSqlQuery &) {});
}

void logFailure(const AppException &e, const QByteArray &file, int line)
{
    QString text;
    QDebug(&text) << e.message() << e.description();
    Logger::debugInfo(text, file, "operator()", line, Logger::Critical);
}

VoidFuture logAndPass(VoidFuture future, const QByteArray &file, int line)
{
    return future.onFailed([file, line](const AppException &e) {
        logFailure(e, file, line);
        e.raise();
    });
}

QString daysBack(int days)
{
    return QStringLiteral("-%1 day").arg(days);
}

} // namespace ModelSql
