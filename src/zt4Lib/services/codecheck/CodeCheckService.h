#pragma once

#include "core/Futures.h"
#include "core/IService.h"
#include "services/kkt/KktKmCheck.h"

#include <QByteArray>
#include <QList>

#include <atomic>

class AppEnv;

namespace Kkt {
class AbstractService;
}

// The marking check queue's register side: confirms a receipt's codes on the
// register of its legal entity before the sale. A new current order may leave
// a register-side check open, so the next request first empties the buffers.
class CodeCheckService : public IService
{
    Q_OBJECT
public:
    // Both are borrowed and must outlive the service.
    CodeCheckService(AppEnv *env, Kkt::AbstractService *kktService, QObject *parent = nullptr);

    // Has the register accept the codes; clears every register's buffer first
    // when the current order changed since the last request. Fails when the
    // register refuses. Callable from any thread.
    VoidFuture acceptKmList(int legalEntityId, const QList<QByteArray> &codes);

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    KktKmCheck m_kktKmCheck;
    // Set when the current order changes; taken by the next request.
    std::atomic<bool> m_needsClear{false};
};
