#pragma once

#include "services/kkt/base/SellTask.h"
#include "services/kkt/mock/MockKktDevice.h"

#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

// The simulated register of a legal entity, keeping every task it was asked,
// its own status queries left out, in order.
class RecordingMockKktDevice : public Mock::KktDevice
{
public:
    RecordingMockKktDevice(const QString &uuid, const QString &name, int legalEntityId)
        : Mock::KktDevice(QJsonObject{})
    {
        this->uuid = uuid;
        this->name = name;
        legal_entity_id = legalEntityId;
    }

    QList<QSharedPointer<Kkt::ITask>> asked;

    QStringList names() const
    {
        QStringList list;
        for (const auto &task : asked)
            list << task->getNameTask();
        return list;
    }
    // The sales and returns it was asked to register.
    QList<const Kkt::SellTask *> sales() const
    {
        QList<const Kkt::SellTask *> list;
        for (const auto &task : asked) {
            if (task->type == Kkt::ITask::Sell)
                list << static_cast<const Kkt::SellTask *>(task.data());
        }
        return list;
    }
    const Kkt::SellTask *sale() const { return sales().value(0, nullptr); }

protected:
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override
    {
        if (task != statusCommand())
            asked << task;
        Mock::KktDevice::taskExecute(task);
    }
};
