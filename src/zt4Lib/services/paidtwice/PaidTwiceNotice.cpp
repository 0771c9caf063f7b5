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

PaidTwiceNotice::PaidTwiceNotice(AppEnv *env, QObject *parent) : QObject(parent), m_env(env) {}

QString PaidTwiceNotice::text() const
{
    return m_pending.isEmpty() ? QString() : PaidTwiceNotices::text(m_pending.first());
}

QString PaidTwiceNotice::owedText() const
{
    if (m_owed.isEmpty())
        return QString();
    // Read before: told whole again, as the cashier comes back to it.
    PaidTwiceNotices::Notice whole = m_owed.first();
    whole.acknowledged = {};
    return PaidTwiceNotices::text(whole);
}

QString PaidTwiceNotice::orderToReturn() const
{
    if (!m_pending.isEmpty())
        return m_pending.first().whole.dueHere > 0 ? m_pending.first().orderUuid : QString();
    return m_owed.isEmpty() ? QString() : m_owed.first().orderUuid;
}

void PaidTwiceNotice::reload()
{
    if (m_reloading) {
        m_again = true;
        return;
    }
    m_reloading = true;
    const QString terminal = m_env->terminalUuid.value();
    // Written before the next look, which would otherwise find them waiting still.
    const QList<QPair<PaidTwiceNotices::Notice, int>> read = std::exchange(m_read, {});
    QPointer<PaidTwiceNotice> guard(this);
    PoolWork::run(QThreadPool::globalInstance(), [terminal, read] {
        try {
            for (const auto &[shown, user] : read)
                PaidTwiceNotices::acknowledge(shown, user);
            PaidTwiceNotices::record(terminal);
            return Look{PaidTwiceNotices::pending(), PaidTwiceNotices::owedHere()};
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("bills paid twice not looked for: %1").arg(e.description()), ZT_FILE,
                              "reload", __LINE__, Logger::Warning);
        }
        return Look();
    }).then(PoolWork::lastingContext(), [guard](const Look &look) {
        if (!guard)
            return;
        guard->m_reloading = false;
        guard->show(look);
        if (guard->m_again) {
            guard->m_again = false;
            guard->reload();
        }
    });
}

void PaidTwiceNotice::acknowledge()
{
    const User user = m_env->user.value();
    if (m_pending.isEmpty() || !user.isValid())
        return;
    const bool couldReturn = canReturn();
    const PaidTwiceNotices::Notice shown = m_pending.takeFirst();
    ZT_LOG(QStringLiteral("notice of order %1 paid twice acknowledged by %2").arg(shown.orderUuid).arg(user.id),
           "acknowledge", Logger::Info);
    // What it said then, not what a look meanwhile found: more due since is told after.
    m_read.append({shown, user.id});
    Q_EMIT textChanged();
    // The next notice on screen, or the owed one, may name a payment taken elsewhere.
    if (canReturn() != couldReturn)
        Q_EMIT owedChanged();
    reload();
}

void PaidTwiceNotice::show(const Look &look)
{
    const QString before = text();
    const QString owedBefore = owedText();
    const bool couldReturn = canReturn();
    m_pending.clear();
    // A look that began before the cashier's acknowledgement still holds the notice.
    for (const PaidTwiceNotices::Notice &notice : look.pending) {
        if (std::none_of(m_read.cbegin(), m_read.cend(), [&notice](const auto &read) { return read.first.orderUuid == notice.orderUuid; }))
            m_pending << notice;
    }
    m_owed = look.owed;
    if (text() != before)
        Q_EMIT textChanged();
    if (owedText() != owedBefore || canReturn() != couldReturn)
        Q_EMIT owedChanged();
}

void PaidTwiceNotice::returnPayment()
{
    const QString order = orderToReturn();
    if (m_returning || order.isEmpty() || !m_dispatch)
        return;
    m_returning = true;
    m_returnError.clear();
    Q_EMIT returningChanged();
    ZT_LOG(QStringLiteral("payments taken here of order %1 paid twice to be given back").arg(order), "returnPayment",
           Logger::Info);
    const QString terminal = m_env->terminalUuid.value();
    QPointer<PaidTwiceNotice> guard(this);
    PoolWork::run(QThreadPool::globalInstance(), [order, terminal] {
        try {
            return PaidTwiceNotices::dueHere(order, terminal).keys();
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("receipts paid twice not read: %1").arg(e.description()), ZT_FILE,
                              "returnPayment", __LINE__, Logger::Warning);
        }
        return QStringList();
    }).then(PoolWork::lastingContext(), [guard](const QStringList &receipts) {
        if (guard)
            guard->returnEach(receipts);
    });
}

void PaidTwiceNotice::returnEach(QStringList receipts)
{
    if (receipts.isEmpty()) {
        endReturn(QString());
        return;
    }
    const QString receipt = receipts.takeFirst();
    QPointer<PaidTwiceNotice> guard(this);
    // Through the return flow, by name: its right, journal and undo are those of any return.
    m_dispatch(QStringLiteral("return_payment"), {{QStringLiteral("receipt_uuid"), receipt}, {QStringLiteral("paid_twice"), true}})
        .then(PoolWork::lastingContext(), [guard, receipts](const FlowResult &) {
            if (guard)
                guard->returnEach(receipts);
        })
        .onFailed(PoolWork::lastingContext(), [guard](const AppException &e) {
            if (guard)
                guard->endReturn(e.message());
        })
        .onFailed(PoolWork::lastingContext(), [guard] {
            if (guard)
                guard->endReturn(AppException().message());
        });
}

void PaidTwiceNotice::endReturn(const QString &error)
{
    m_returning = false;
    m_returnError = error;
    Q_EMIT returningChanged();
    // What was given back settles the notice.
    reload();
}
