#include "LateOrderNotice.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"

#include <QPointer>
#include <QThreadPool>

LateOrderNotice::LateOrderNotice(AppEnv *env, QObject *parent) : LastingNotice(parent), m_env(env)
{
    // A late sale is split while received rows are written; it is paid or removed through the stores too.
    connect(&env->orderModel, &OrderModel::modelReset, this, &LateOrderNotice::reload);
    connect(&env->receiptModel, &ReceiptModel::modelReset, this, &LateOrderNotice::reload);
}

QString LateOrderNotice::text() const
{
    return m_pending.isEmpty() ? QString() : LateOrders::text(m_pending.first());
}

QFuture<void> LateOrderNotice::look()
{
    const QString shift = m_env->generalShift.value().uuid;
    QPointer<LateOrderNotice> guard(this);
    return PoolWork::run(QThreadPool::globalInstance(), [shift] {
        try {
            return shift.isEmpty() ? QList<LateOrders::Notice>() : LateOrders::open(shift);
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("late orders not looked for: %1").arg(e.description()), ZT_FILE, "look",
                              __LINE__, Logger::Warning);
        }
        return QList<LateOrders::Notice>();
    }).then(PoolWork::lastingContext(), [guard](const QList<LateOrders::Notice> &open) {
        if (guard)
            guard->show(open);
    });
}

void LateOrderNotice::acknowledge()
{
    if (m_pending.isEmpty())
        return;
    const QString shown = text();
    m_read.insert(shown);
    m_pending.removeFirst();
    ZT_LOG(QStringLiteral("notice of a late order read: %1").arg(shown), "acknowledge", Logger::Info);
    Q_EMIT textChanged();
}

void LateOrderNotice::show(const QList<LateOrders::Notice> &open)
{
    const QString before = text();
    m_pending.clear();
    // Told again once its dishes or its sum changed.
    for (const LateOrders::Notice &notice : open) {
        if (!m_read.contains(LateOrders::text(notice)))
            m_pending << notice;
    }
    if (text() != before)
        Q_EMIT textChanged();
}
