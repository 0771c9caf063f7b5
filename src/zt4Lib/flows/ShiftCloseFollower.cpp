#include "ShiftCloseFollower.h"

#include "ShiftRegisterFanOut.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/CloseShiftTask.h"

#include <QPointer>
#include <QThreadPool>

ShiftCloseFollower::ShiftCloseFollower(AppEnv *env, Kkt::AbstractService *kkt, QObject *parent)
    : IService(parent), m_env(env), m_kkt(kkt)
{
}

void ShiftCloseFollower::heardClose()
{
    ZT_SCOPE("heardClose");
    const Shift closed = m_env->generalShift.value();
    // A shift closed without its registers (not fiscal) leaves them to the cashier.
    if (closed.uuid.isEmpty() || closed.isOpened() || !closed.is_fiscal || closed.uuid == m_followed)
        return;
    if (!m_kkt || m_kkt->kktCount() == 0)
        return;
    m_followed = closed.uuid;
    ZT_LOG(QStringLiteral("general shift %1 closed on another terminal: closing the registers here").arg(closed.uuid),
           "heardClose", Logger::Info);
    User user = m_env->user.value();
    if (!user.isValid())
        user = m_env->userModel.byId(closed.user_id);
    AppEnv *env = m_env;
    Kkt::AbstractService *kkt = m_kkt;
    QPointer<ShiftCloseFollower> guard(this);
    (void)PoolWork::run(QThreadPool::globalInstance(), [env, kkt, user, closed, guard] {
        QString left;
        try {
            ShiftRegisterFanOut::exec(env, kkt, QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(user)),
                                      tr("Не удалось закрыть смену"), QStringLiteral("closed"), true);
        } catch (const AppException &e) {
            left = e.description().trimmed();
        }
        // Told on the service's own thread, where the core relays it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, closed, left] {
            if (!guard)
                return;
            if (left.isEmpty()) {
                Q_EMIT guard->push(PushType::Information,
                                   tr("Общая смена №%1 закрыта на другом терминале: смены касс этого терминала закрыты")
                                       .arg(closed.number),
                                   true);
                return;
            }
            ZT_LOG(QStringLiteral("registers left open after the close of %1: %2").arg(closed.uuid, left), "heardClose",
                   Logger::Warning);
            Q_EMIT guard->push(PushType::Attention,
                               tr("Общая смена №%1 закрыта на другом терминале. Снимите Z-отчёт на кассе: %2")
                                   .arg(closed.number)
                                   .arg(left),
                               true);
        });
    });
}
