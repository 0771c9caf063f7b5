#include "UserAccessService.h"

#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "models/UserModel.h"

#include <QPromise>

#include <utility>

UserAccessService::UserAccessService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env), m_users(&env->userModel)
{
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

bool allowedAt(const QString &access, int position, bool pinCounts)
{
    if (position < 0 || position >= access.size())
        return false;
    const QChar c = access.at(position);
    return pinCounts ? c != QLatin1Char('d') : c == QLatin1Char('a');
}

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
    ask(std::make_unique<CanFlow>(name, found.value(), promise), promise);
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
    ask(std::make_unique<CanFlow>(name, found.value(), callback), nullptr);
}

void UserAccessService::ask(std::unique_ptr<CanFlow> question, QPromise<void> *promise)
{
    // The previous question ends here: its unfinished promise is cancelled,
    // its callback released uncalled.
    m_pendingPromise = nullptr;
    m_pending.reset();
    const int answer = question->check(currentAccess());
    if (answer == CanFlow::Granted) {
        // Answered once: nothing is left for a PIN or a reject to act on. The
        // grant may run a caller's continuation that asks the next question.
        question->grant();
        return;
    }
    // Denied questions stay pending too, unanswered, until replaced or rejected.
    m_pending = std::move(question);
    m_pendingPromise = promise;
    if (answer == CanFlow::NeedsPin)
        Q_EMIT requestAccess();
}

bool UserAccessService::pinCodeAccess(const QString &pin)
{
    if (!m_pending)
        return false;
    const User other = m_users->byPinCode(pin);
    if (other.isValid()) {
        ZT_LOG(QStringLiteral("impersonate by: %1 %2").arg(other.firstname, other.lastname),
               "UserAccessService::pinCodeAccess", Logger::Debug);
        if (allowedAt(other.access, m_pending->getIndex(), false)) {
            ZT_LOG(QStringLiteral("grant %1").arg(m_pending->getAction()), "UserAccessService::pinCodeAccess",
                   Logger::Debug);
            // Released after the grant, so a second PIN cannot run the action twice.
            std::unique_ptr<CanFlow> granted = std::move(m_pending);
            m_pendingPromise = nullptr;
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
