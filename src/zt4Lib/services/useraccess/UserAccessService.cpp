#include "UserAccessService.h"

#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "models/UserModel.h"

#include <QMutexLocker>
#include <QPromise>

#include <utility>

namespace {

// The operation whose flows run on this thread now (see Holding).
thread_local const QObject *t_holder = nullptr;

bool allowedAt(const QString &access, int position, bool pinCounts)
{
    if (position < 0 || position >= access.size())
        return false;
    const QChar c = access.at(position);
    return pinCounts ? c != QLatin1Char('d') : c == QLatin1Char('a');
}

bool isOrderRight(const QString &right)
{
    static const QStringList rights = {QStringLiteral("edit_order"), QStringLiteral("remove_order"),
                                       QStringLiteral("payment_order"), QStringLiteral("return_order"),
                                       QStringLiteral("order_dangerous_operation")};
    return rights.contains(right);
}

} // namespace

UserAccessService::Holding::Holding(const QObject *holder) : m_previous(std::exchange(t_holder, holder))
{
}

UserAccessService::Holding::~Holding()
{
    t_holder = m_previous;
}

UserAccessService::UserAccessService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env), m_users(&env->userModel)
{
    setClock(&QDateTime::currentDateTimeUtc, &PinAttempts::elapsedNow);
    // Approvals were given to the signed-in user: another one, or none, takes none of them.
    auto userId = std::make_shared<int>(env->user.value().id);
    connect(&env->user, &PrivateEnvVariable::changed, this, [this, userId]() {
        const int now = m_env->user.value().id;
        if (now == *userId)
            return;
        *userId = now;
        dropApprovals();
    });
    // Positions in the access string, fixed by the back office.
    m_views = {
        {QStringLiteral("view_stats_shifts"), 3},
        {QStringLiteral("view_other_personal_shift"), 4},
        {QStringLiteral("view_other_receipt"), 5},
        {QStringLiteral("view_transaction"), 14},
    };
    m_actions = {
        {QStringLiteral("open_shift"), 0},
        {QStringLiteral("close_shift"), 1},
        {QStringLiteral("open_personal_shift"), 2},
        {QStringLiteral("remove_db"), 6},
        {QStringLiteral("exit_from_app"), 7},
        {QStringLiteral("create_order"), 8},
        {QStringLiteral("edit_order"), 9},
        {QStringLiteral("remove_order"), 10},
        {QStringLiteral("payment_order"), 11},
        {QStringLiteral("interaction_with_devices"), 12},
        {QStringLiteral("create_transaction"), 13},
        {QStringLiteral("order_dangerous_operation"), 15},
        {QStringLiteral("return_order"), 16},
        {QStringLiteral("edit_openned_keg"), 17},
        {QStringLiteral("change_stop_list"), 18},
    };
}

UserAccessService::~UserAccessService() = default;

void UserAccessService::setClock(Clock clock, PinAttempts::Elapsed elapsed)
{
    if (!elapsed)
        elapsed = [clock]() { return clock().toMSecsSinceEpoch(); };
    QMutexLocker lock(&m_mutex);
    m_elapsed = elapsed;
    m_pinAttempts.setClock(std::move(clock), std::move(elapsed));
}

QString UserAccessService::objectFor(const QString &right, const QString &object) const
{
    if (!isOrderRight(right))
        return QString();
    return object.isEmpty() ? m_env->order.value().uuid : object;
}

bool UserAccessService::authorize(const QStringList &rights, const QString &object)
{
    const QString access = currentAccess();
    for (const QString &right : rights) {
        if (allowedAt(access, m_actions.value(right, m_views.value(right, -1)), false))
            return true;
    }
    const QObject *holder = t_holder;
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_elapsed();
    for (qsizetype i = 0; i < m_approvals.size();) {
        Approval &approval = m_approvals[i];
        // Held or not, used or not: a PIN answers for the two minutes after it was typed.
        if (approval.granted + approvalSeconds * 1000 < now) {
            m_approvals.removeAt(i);
            continue;
        }
        // An approval held by a running operation serves that operation alone.
        if (!rights.contains(approval.right) || approval.object != objectFor(approval.right, object)
            || (approval.holder && approval.holder != holder)) {
            ++i;
            continue;
        }
        ZT_LOG(QStringLiteral("%1 approved by user %2 used for %3")
                   .arg(approval.right)
                   .arg(approval.approverId)
                   .arg(approval.object.isEmpty() ? QStringLiteral("-") : approval.object),
               "UserAccessService::authorize", Logger::Info);
        if (approval.holder)
            approval.used = true;
        else
            m_approvals.removeAt(i);
        return true;
    }
    ZT_LOG(QStringLiteral("refused: %1 for user %2").arg(rights.join(QLatin1Char('/'))).arg(m_env->user.value().id),
           "UserAccessService::authorize", Logger::Warning);
    return false;
}

void UserAccessService::dropPending()
{
    const bool waitedForPin = m_pending && m_pendingAsksPin;
    m_pendingPromise = nullptr;
    m_pending.reset();
    if (waitedForPin)
        Q_EMIT accessSettled();
}

void UserAccessService::release(const QObject *holder)
{
    if (!holder)
        return;
    // Nobody waits any more for the question the ended operation asked.
    if (m_pending && m_pending->holder() == holder)
        dropPending();
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_approvals.size();) {
        Approval &approval = m_approvals[i];
        if (approval.holder != holder) {
            ++i;
            continue;
        }
        if (approval.used) {
            m_approvals.removeAt(i);
            continue;
        }
        approval.holder = nullptr;
        ++i;
    }
}

void UserAccessService::approve(const CanFlow &question, const User &approver)
{
    QMutexLocker lock(&m_mutex);
    m_approvals.append({question.getAction(), approver.id, question.object(), m_elapsed(), question.holder(), false});
}

bool UserAccessService::adopt(const CanFlow &question)
{
    if (!question.holder())
        return false;
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_elapsed();
    for (Approval &approval : m_approvals) {
        if (approval.holder || approval.used || approval.right != question.getAction()
            || approval.object != question.object() || approval.granted + approvalSeconds * 1000 < now)
            continue;
        ZT_LOG(QStringLiteral("%1 approved by user %2 taken by the next operation")
                   .arg(approval.right)
                   .arg(approval.approverId),
               "UserAccessService::adopt", Logger::Info);
        approval.holder = question.holder();
        return true;
    }
    return false;
}

void UserAccessService::dropApprovals()
{
    QMutexLocker lock(&m_mutex);
    m_approvals.clear();
}

void UserAccessService::setServiceMenuOpen(bool open)
{
    QMutexLocker lock(&m_mutex);
    if (open != m_serviceMenuOpen)
        ZT_LOG(open ? QStringLiteral("service menu opened") : QStringLiteral("service menu closed"),
               "UserAccessService::setServiceMenuOpen", Logger::Info);
    m_serviceMenuOpen = open;
}

bool UserAccessService::serviceMenuOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_serviceMenuOpen;
}

void UserAccessService::refreshPinRefusal()
{
    const QString refusal = m_pinAttempts.refusal();
    if (refusal == m_pinRefusal)
        return;
    m_pinRefusal = refusal;
    Q_EMIT pinRefusalChanged();
}

bool UserAccessService::takePinTry()
{
    const QString refusal = m_pinAttempts.takeTry();
    refreshPinRefusal();
    if (!refusal.isEmpty())
        ZT_LOG(QStringLiteral("PIN try refused: tries closed"), "UserAccessService::takePinTry", Logger::Warning);
    return refusal.isEmpty();
}

void UserAccessService::notePinResult(bool right, const QString &where)
{
    // A right one erases nothing: the wrong ones age out of the count.
    if (!right)
        m_pinAttempts.failed(where);
    refreshPinRefusal();
}

void UserAccessService::run()
{
}

void UserAccessService::stop()
{
}

QString UserAccessService::currentAccess() const
{
    return m_env->user.value().access;
}

namespace {

bool holdsPosition(const QHash<QString, int> &table, int position)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == position)
            return true;
    }
    return false;
}

} // namespace

bool UserAccessService::answer(int position, const QString &key, bool isView) const
{
    if (position < 0) {
        ZT_LOG(isView ? QStringLiteral("unknown view: %1").arg(key) : QStringLiteral("unknown action %1").arg(key),
               isView ? "UserAccessService::viewTo" : "UserAccessService::accessTo", Logger::Critical);
        return false;
    }
    // A view needs an 'a'; an action is offered unless denied, since the
    // question before it asks for the PIN where the string says 'i'.
    return allowedAt(currentAccess(), position, !isView);
}

bool UserAccessService::viewTo(int position) const
{
    return answer(holdsPosition(m_views, position) ? position : -1, QString::number(position), true);
}

bool UserAccessService::viewTo(const QString &name) const
{
    return answer(m_views.value(name, -1), name, true);
}

bool UserAccessService::accessTo(int position) const
{
    return answer(holdsPosition(m_actions, position) ? position : -1, QString::number(position), false);
}

bool UserAccessService::accessTo(const QString &name) const
{
    return answer(m_actions.value(name, -1), name, false);
}

QFuture<void> UserAccessService::can(const QString &name)
{
    return canFor(name, QString(), nullptr);
}

QFuture<void> UserAccessService::canFor(const QString &name, const QString &object, const QObject *holder)
{
    const auto found = m_actions.constFind(name);
    const QString access = currentAccess();
    if (found == m_actions.cend() || access.isEmpty()) {
        ZT_LOG(QStringLiteral("%1 %2").arg(found == m_actions.cend() ? QStringLiteral("unknown action")
                                                                      : QStringLiteral("unknown access"),
                                           name),
               "UserAccessService::can", Logger::Critical);
        QPromise<void> failed;
        failed.start();
        failed.setException(TextException(QString(), QString()));
        failed.finish();
        return failed.future();
    }
    auto *promise = new QPromise<void>();
    promise->start();
    QFuture<void> future = promise->future();
    auto question = std::make_unique<CanFlow>(name, found.value(), promise);
    question->bind(objectFor(name, object), holder);
    ask(std::move(question), promise);
    return future;
}

void UserAccessService::can(const QString &name, const QJSValue &callback)
{
    const auto found = m_actions.constFind(name);
    if (found == m_actions.cend()) {
        ZT_LOG(QStringLiteral("unknown action %1").arg(name), "UserAccessService::can", Logger::Critical);
        if (callback.isCallable())
            callback.call({QJSValue(true)});
        return;
    }
    if (currentAccess().isEmpty()) {
        ZT_LOG(QStringLiteral("unknown access %1").arg(name), "UserAccessService::can", Logger::Critical);
        if (callback.isCallable())
            callback.call({QJSValue(tr("Доступ не определен"))});
        return;
    }
    auto question = std::make_unique<CanFlow>(name, found.value(), callback);
    question->bind(objectFor(name, QString()), nullptr);
    ask(std::move(question), nullptr);
}

void UserAccessService::ask(std::unique_ptr<CanFlow> question, QPromise<void> *promise)
{
    // The previous question ends here: its unfinished promise is cancelled,
    // its callback released uncalled.
    dropPending();
    const int answer = question->check(currentAccess());
    if (answer == CanFlow::Granted || (answer == CanFlow::NeedsPin && adopt(*question))) {
        // Answered once: nothing is left for a PIN or a reject to act on. The
        // grant may run a caller's continuation that asks the next question.
        question->grant();
        return;
    }
    // Denied questions stay pending too, unanswered, until replaced or rejected.
    m_pending = std::move(question);
    m_pendingPromise = promise;
    m_pendingAsksPin = answer == CanFlow::NeedsPin;
    if (m_pendingAsksPin)
        Q_EMIT requestAccess();
}

bool UserAccessService::pinCodeAccess(const QString &pin)
{
    if (!m_pending || !takePinTry())
        return false;
    const User other = m_users->byPinCode(pin);
    // A known PIN of a user who lacks the right is a failed approval like any wrong one.
    notePinResult(other.isValid() && other.is_active && allowedAt(other.access, m_pending->getIndex(), false),
                  QStringLiteral("approval dialog"));
    if (other.isValid()) {
        ZT_LOG(QStringLiteral("impersonate by: %1 %2").arg(other.firstname, other.lastname),
               "UserAccessService::pinCodeAccess", Logger::Debug);
        if (allowedAt(other.access, m_pending->getIndex(), false)) {
            ZT_LOG(QStringLiteral("grant %1").arg(m_pending->getAction()), "UserAccessService::pinCodeAccess",
                   Logger::Debug);
            // Released after the grant, so a second PIN cannot run the action twice.
            std::unique_ptr<CanFlow> granted = std::move(m_pending);
            m_pendingPromise = nullptr;
            // Stored before the grant: its continuation may run the flow at once.
            approve(*granted, other);
            granted->grant();
            return true;
        }
    }
    ZT_LOG(QStringLiteral("deny %1").arg(m_pending->getAction()), "UserAccessService::pinCodeAccess", Logger::Debug);
    return false;
}

void UserAccessService::reject()
{
    if (!m_pending || !m_pendingPromise)
        return;
    // Held here while the cancelled continuations run: one of them may ask
    // the next question, which must not delete the promise being finished.
    std::unique_ptr<CanFlow> rejected = std::move(m_pending);
    QPromise<void> *promise = std::exchange(m_pendingPromise, nullptr);
    promise->future().cancel();
    promise->finish();
    if (!m_pending) {
        // The question stays pending until the next one replaces it.
        m_pending = std::move(rejected);
        m_pendingPromise = promise;
    }
}
