#include "CodeCheckService.h"

#include "env/AppEnv.h"

CodeCheckService::CodeCheckService(AppEnv *env, Kkt::AbstractService *kktService, QObject *parent)
    : IService(parent)
    , m_kktKmCheck(kktService)
{
    connect(&env->order, &PrivateEnvVariable::changed, this, [this] { m_needsClear = true; });
}

VoidFuture CodeCheckService::acceptKmList(int legalEntityId, const QList<QByteArray> &codes)
{
    if (!m_needsClear.exchange(false))
        return m_kktKmCheck.acceptList(legalEntityId, codes);
    KktKmCheck *check = &m_kktKmCheck;
    // The list goes out only once the clear has finished; clear() never fails.
    return m_kktKmCheck.clear()
        .then([check, legalEntityId, codes] { return check->acceptList(legalEntityId, codes); })
        .unwrap();
}
