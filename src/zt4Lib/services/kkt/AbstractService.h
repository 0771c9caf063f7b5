#pragma once

#include "base/IDevice.h"
#include "base/IFactory.h"
#include "base/ITask.h"
#include "core/Futures.h"
#include "core/IService.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>

class KktTask;

namespace Kkt {

// How the rest of the system reaches the fiscal registers: a task routed to
// the register of a legal entity, to every register, or a journal row sent again.
class AbstractService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    virtual IFactory *getKktFactory() = 0;
    virtual int kktCount() const = 0;
    // Null when no register serves that legal entity.
    virtual IDevice *kktByLegalEntity(int legalEntityId) const = 0;
    // The name of the legal entity's register; empty without one.
    virtual QString kktNameByLegalEntity(int legalEntityId) const = 0;
    // Whether the registers here are known: some are listed, or the load of their rows ended.
    virtual bool registersKnown() const { return kktCount() > 0; }
    // shiftState() waited for, where the caller may wait (a pool thread): empty also where the
    // answer failed or was dropped unanswered, which Qt's failure handler alone ends without a value.
    QString shiftStateNow(int legalEntityId)
    {
        QFuture<QString> state =
            shiftState(legalEntityId).onCanceled([] { return QString(); }).onFailed([] { return QString(); });
        state.waitForFinished();
        return state.result();
    }

Q_SIGNALS:
    // The load of the registers' rows ended (with or without registers).
    void registersLoaded();

public Q_SLOTS:
    // The register's answer object; a non-zero answer fails as KktException Failed.
    virtual QFuture<QJsonObject> exec(int legalEntityId, QSharedPointer<Kkt::ITask> task) = 0;
    // One answer per register, in list order; nothing is converted.
    // The shift the legal entity's register reports now ("opened", "closed",
    // "expired"); empty without a register or when it cannot tell.
    virtual QFuture<QString> shiftState(int legalEntityId) = 0;
    virtual QFuture<QList<QFuture<Kkt::IDevice::PromiseAnswer>>> execByAllKkts(QSharedPointer<Kkt::ITask> task) = 0;
    virtual VoidFuture repeatTask(QString kktName, QString uuid, KktTask *task) = 0;
};

} // namespace Kkt
