#pragma once

#include "SyncEntityV2.h"

// One run of a journalled register task: written when the register starts
// it, completed when it answers, and sent to the back office.
class KktTask : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("kkt_task")

    ZT_COLUMN(QString, kkt_uuid)
    ZT_COLUMN(QString, kkt_name)
    ZT_COLUMN(QString, name)
    // The command sent, compact JSON.
    ZT_COLUMN(QString, body)
    // The register's answer, compact JSON; empty until the task has ended.
    ZT_COLUMN(QString, answer)
    ZT_COLUMN(int, error_code)
    ZT_COLUMN(QString, error_message)
    ZT_COLUMN(bool, is_completed)
    ZT_COLUMN(qint64, completed_at)
    ZT_COLUMN(int, created_by)
    ZT_BASE_COLUMN(created_at)
    ZT_BASE_COLUMN(updated_at)

public:
    bool isValid() const override { return !uuid.isEmpty(); }
};

Q_DECLARE_METATYPE(KktTask)
