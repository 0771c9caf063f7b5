#pragma once

#include <QJsonObject>
#include <QString>

class ShiftModel;
class UserModel;

// The header of a shift on the shift page: its number, when it opened and
// closed, and who opened it. Reads the environment's lists on the GUI thread.
class StatsShiftValues
{
public:
    StatsShiftValues(const ShiftModel *shifts, const UserModel *users);

    // "number", "created_at", "closed_at" (0 while open) and "created_by"
    // ("first last"; one blank for a user no longer listed); an empty object
    // for a shift the list does not hold.
    QJsonObject selectShiftStats(const QString &shiftUuid) const;

private:
    const ShiftModel *m_shifts;
    const UserModel *m_users;
};
