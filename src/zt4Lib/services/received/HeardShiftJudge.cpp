#include "HeardShiftJudge.h"

#include "records/Shift.h"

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

QString refusal(const QJsonObject &row, bool storedHere, qint64 now, bool fromMain)
{
    if (const QString times = implausibleTimes(row, now); !times.isEmpty())
        return times;
    if (storedHere || fromMain || row.value(QStringLiteral("type")).toString() != Shift::GENERAL_TYPE)
        return QString();
    return QStringLiteral("a general shift neither the back office nor the point's main terminal gave");
}

QString closeRefusal(const QJsonObject &row, const QString &storedType, qint64 storedClosedAt, bool fromMain)
{
    if (fromMain || storedType != Shift::GENERAL_TYPE || storedClosedAt != 0
        || row.value(QStringLiteral("closed_at")).toInteger(0) <= 0)
        return QString();
    return QStringLiteral("it closes the general shift, which only the main terminal or the back office closes");
}

} // namespace HeardShiftJudge
