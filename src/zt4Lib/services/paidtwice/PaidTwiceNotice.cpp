#include "PaidTwiceNotice.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"

#include <QPair>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <utility>

PaidTwiceNotice::PaidTwiceNotice(AppEnv *env, QObject *parent) : LastingNotice(parent), m_env(env) {}

QString PaidTwiceNotice::text() const
{
    return m_pending.isEmpty() ? QString() : PaidTwiceNotices::text(m_pending.first());
}

void PaidTwiceNotice::look()
{
    const QString terminal = m_env->terminalUuid.value();
    // Written before the next look, which would otherwise find them waiting still.
    const QList<QPair<PaidTwiceNotices::Notice, int>> read = std::exchange(m_read, {});
    QPointer<PaidTwiceNotice> guard(this);
    PoolWork::run(QThreadPool::globalInstance(), [terminal, read] {
        try {
            for (const auto &[shown, user] : read)
                PaidTwiceNotices::acknowledge(shown, user);
            PaidTwiceNotices::record(terminal);
            return PaidTwiceNotices::pending();
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("bills paid twice not looked for: %1").arg(e.description()), ZT_FILE,
                              "look", __LINE__, Logger::Warning);
        }
        return QList<PaidTwiceNotices::Notice>();
    }).then(this, [guard](const QList<PaidTwiceNotices::Notice> &pending) {
        if (!guard)
            return;
        guard->show(pending);
        guard->looked();
    });
}

void PaidTwiceNotice::acknowledge()
{
    const User user = m_env->user.value();
    if (m_pending.isEmpty() || !user.isValid())
        return;
    const PaidTwiceNotices::Notice shown = m_pending.takeFirst();
    ZT_LOG(QStringLiteral("notice of order %1 paid twice acknowledged by %2").arg(shown.orderUuid).arg(user.id),
           "acknowledge", Logger::Info);
    // What it said then, not what a look meanwhile found: more due since is told after.
    m_read.append({shown, user.id});
    Q_EMIT textChanged();
    reload();
}

void PaidTwiceNotice::show(const QList<PaidTwiceNotices::Notice> &pending)
{
    const QString before = text();
    m_pending.clear();
    // A look that began before the cashier's acknowledgement still holds the notice.
    for (const PaidTwiceNotices::Notice &notice : pending) {
        if (std::none_of(m_read.cbegin(), m_read.cend(), [&notice](const auto &read) { return read.first.orderUuid == notice.orderUuid; }))
            m_pending << notice;
    }
    if (text() != before)
        Q_EMIT textChanged();
}
