#include "KktKmCheck.h"

#include "AbstractService.h"
#include "core/PoolWork.h"
#include "atol/OISMResponse.h"
#include "base/AcceptKmListTask.h"
#include "base/CancelCheckKmTask.h"
#include "base/CheckKmTask.h"
#include "base/ClearKmBufferTask.h"

KktKmCheck::KktKmCheck(Kkt::AbstractService *service)
    : m_service(service)
{
}

QFuture<IOISMResponse *> KktKmCheck::check(int legalEntityId, const QByteArray &code)
{
    QSharedPointer<Kkt::ITask> task(new Kkt::CheckKmTask(code, Kkt::ITask::PieceSold));
    // Every family's answer is read the ATOL way.
    return m_service->exec(legalEntityId, task).then([](const QJsonObject &answer) -> IOISMResponse * {
        return new Atol::OISMResponse(answer);
    });
}

QFuture<void> KktKmCheck::acceptList(int legalEntityId, const QList<QByteArray> &codes)
{
    QSharedPointer<Kkt::ITask> task(new Kkt::AcceptKmListTask(codes, Kkt::ITask::PieceSold));
    // Asked off the GUI thread as the register answers: chained on a stand-in.
    return PoolWork::over(m_service->exec(legalEntityId, task),
                          [](QFuture<QJsonObject> asked) { return asked.then([](const QJsonObject &) {}); });
}

QFuture<void> KktKmCheck::clear()
{
    using Answers = QList<QFuture<Kkt::IDevice::PromiseAnswer>>;
    Kkt::AbstractService *service = m_service;
    // The cancel goes out only once every register has finished the clear.
    // Asked off the GUI thread as the registers answer: on a stand-in, unwrapped the safe way.
    return PoolWork::over(m_service->execByAllKkts(QSharedPointer<Kkt::ITask>(new Kkt::ClearKmBufferTask)),
                          [service](QFuture<Answers> clearing) {
                              return PoolWork::unwrap(clearing.then([service](const Answers &) {
                                         return service->execByAllKkts(
                                             QSharedPointer<Kkt::ITask>(new Kkt::CancelCheckKmTask));
                                     }))
                                  .then([](const Answers &) {});
                          });
}
