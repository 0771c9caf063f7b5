#include "HeardShiftJudge.h"

#include "db/AsyncSQLQuery.h"
#include "records/Shift.h"

#include <QSqlQuery>

namespace HeardShiftJudge {

QString implausibleTimes(const QJsonObject &row, qint64 now)
{
    for (const char *column : {"created_at", "updated_at", "closed_at"}) {
        const qint64 at = row.value(QLatin1String(column)).toInteger(0);
        if (at > now + kClockSkewSeconds)
            return QStringLiteral("its %1 %2 is ahead of the clock (%3)").arg(QLatin1String(column)).arg(at).arg(now);
    }
    return QString();
}

QString refusal(const QJsonObject &row, bool storedHere, qint64 now, bool vouched)
{
    if (const QString times = implausibleTimes(row, now); !times.isEmpty())
        return times;
    if (storedHere)
        return QString();
    const QString uuid = row.value(QStringLiteral("uuid")).toString();
    if (vouched || row.value(QStringLiteral("type")).toString() != Shift::GENERAL_TYPE)
        return QString();
    QSqlQuery sold = AsyncSQLQuery::execHere(QStringLiteral("SELECT 1 FROM `order` WHERE shift_uuid = ? LIMIT 1"), {uuid});
    if (sold.next())
        return QString();
    return QStringLiteral("a general shift the back office never carried and no order was taken in");
}

} // namespace HeardShiftJudge
