#include "StatsShiftValues.h"

#include "models/ShiftModel.h"
#include "models/UserModel.h"

StatsShiftValues::StatsShiftValues(const ShiftModel *shifts, const UserModel *users)
    : m_shifts(shifts), m_users(users)
{
}

QJsonObject StatsShiftValues::selectShiftStats(const QString &shiftUuid) const
{
    const int count = m_shifts->rowCount();
    for (int row = 0; row < count; ++row) {
        const Shift shift = m_shifts->at(row);
        if (shift.uuid != shiftUuid)
            continue;
        const User creator = m_users->byId(shift.created_by);
        return QJsonObject{
            {QStringLiteral("created_by"), QStringLiteral("%1 %2").arg(creator.firstname, creator.lastname)},
            {QStringLiteral("created_at"), shift.created_at},
            {QStringLiteral("closed_at"), shift.closed_at},
            {QStringLiteral("number"), shift.number},
        };
    }
    return QJsonObject();
}
