#include "SqliteVacuum.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool readCount(const QSqlDatabase &db, const QString &pragma, qint64 *value, QSqlError *error)
{
    QSqlQuery query(db);
    if (!query.exec(pragma) || !query.next()) {
        *error = query.lastError();
        return false;
    }
    *value = query.value(0).toLongLong();
    return true;
}

} // namespace

bool SqliteVacuum::isDue(qint64 pageCount, qint64 freePages)
{
    return freePages > 0 && freePages * 4 >= pageCount;
}

QSqlError SqliteVacuum::vacuumIfDue(const QSqlDatabase &db, bool *ran)
{
    if (ran)
        *ran = false;
    QSqlError error;
    qint64 pageCount = 0;
    qint64 freePages = 0;
    // A damaged file fails already here, at its first read.
    if (!readCount(db, QStringLiteral("PRAGMA page_count"), &pageCount, &error)
        || !readCount(db, QStringLiteral("PRAGMA freelist_count"), &freePages, &error))
        return error;
    if (!isDue(pageCount, freePages))
        return {};
    QSqlQuery vacuum(db);
    if (!vacuum.exec(QStringLiteral("VACUUM")))
        return vacuum.lastError();
    if (ran)
        *ran = true;
    return {};
}
