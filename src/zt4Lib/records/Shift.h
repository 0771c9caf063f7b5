#pragma once

#include "SyncEntityV2.h"

// The general shift of the terminal, or a user's personal shift within it.
class Shift : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("shift")

    ZT_COLUMN(int, id)
    ZT_COLUMN(QString, parent_uuid)
    ZT_COLUMN(QString, type)
    ZT_COLUMN(QString, created_comment)
    ZT_COLUMN(QString, closed_comment)
    ZT_VALUE_COLUMN(int, created_amount)
    ZT_VALUE_COLUMN(int, closed_amount)
    ZT_VALUE_COLUMN(int, number)
    ZT_VALUE_COLUMN(int, user_id)
    ZT_COLUMN(bool, is_fiscal)
    ZT_COLUMN(int, created_by)
    ZT_BASE_COLUMN(created_at)
    ZT_BASE_COLUMN(updated_at)
    ZT_COLUMN(qint64, closed_at)

public:
    static inline const QString GENERAL_TYPE = QStringLiteral("general");
    static inline const QString PERSONAL_TYPE = QStringLiteral("personal");

    bool isValid() const override;
    // Started (created_at set) and not yet closed.
    bool isOpened() const;
};

Q_DECLARE_METATYPE(Shift)

// The environment announces a new shift only when its key, its update time or its close
// changed: a close may carry the second of the shift's last update.
inline bool envEqual(const Shift &a, const Shift &b)
{
    return a.uuid == b.uuid && a.updated_at == b.updated_at && a.closed_at == b.closed_at;
}

