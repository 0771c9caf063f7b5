#pragma once

#include <QString>

// Query object about one shift; an empty key stands for no shift.
// A value that holds only its key.
class ShiftLogic
{
public:
    explicit ShiftLogic(const QString &shiftUuid);

    QString shiftUuid() const { return m_shiftUuid; }

private:
    QString m_shiftUuid;
};
