#pragma once

#include "ITask.h"

#include <QJsonValue>

namespace Kkt {

// A ready-made register command: a journal record's repeat, or a device's own
// status and settings requests. Never journaled, so a repeat leaves no second row.
class CustomTask : public ITask
{
public:
    CustomTask(const QString &name, const QJsonValue &body)
        : ITask(Custom, false)
        , name(name)
        , body(body)
    {
    }

    QString getNameTask() const override { return name.isEmpty() ? QStringLiteral("Custom") : name; }

    // The command's name for a register whose commands are named.
    const QString name;
    // The command's content, a JSON object.
    const QJsonValue body;
};

} // namespace Kkt
