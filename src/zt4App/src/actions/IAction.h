#pragma once

#include "GuiSteps.h"
#include "core/Futures.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <QPointer>
#include <QPromise>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class AppCore;
class AppEnv;
class BusinessAccessService;
class CodeCheckService;
class LogicService;
class MarkirovkaOnlineService;
class ScanService;
class UserAccessService;
struct Pages;
struct PageServices;

// The end of an action, shared with its continuations so that finishing never
// races the action's deletion: the first finish() wins, from any thread.
// Dropping the last copy unfinished cancels the future.
class Completion
{
public:
    Completion();
    VoidFuture start() const;
    void finish() const;
    bool isFinished() const;

private:
    struct State
    {
        QPromise<void> promise;
        std::atomic_bool finished{false};
    };
    std::shared_ptr<State> m_state;
};

// One user operation that a QML page starts by name. Built and run on the GUI
// thread; its future finishes normally once the operation is over, after any
// failure has been shown, and the core then deletes it.
class IAction : public QObject
{
    Q_OBJECT
public:
    IAction(AppCore *core, const AppEnv *env, const PageServices &services, QObject *root);
    ~IAction() override;

    virtual VoidFuture run() = 0;

    // Opens the main status dialog with the error look; safe from any thread.
    void showErrorDialog(const QString &title, const QString &text) const;

    // Opens the main status dialog under the root as a notice with its one full-width button, whatever
    // a confirmation left on it; safe from any thread.
    static void showNotice(QObject *root, const QString &title, const QString &body, bool isError);
    // The first object with that name at or under the root; null when none.
    static QObject *findItem(QObject *root, const QString &name);
    // A QML method or signal called by name through the item's event queue.
    static void invokeQueued(QObject *item, const char *method, const QVariantList &args = {});
    // A property written on the item's own thread, in order with the queued calls.
    static void setOnGui(QObject *item, const char *name, const QVariant &value);
    // Runs the function on the thread of the context object (at once when already there).
    static void onGui(QObject *context, std::function<void()> fn);

    // How a failure reached the end of a chain.
    struct Failure
    {
        bool declined = false; // the user declined a dangerous operation: nothing to show
        QString title;
        QString text;
    };
    static Failure describe(const std::exception_ptr &error);

    // Once the window's pages are gone (the core is going), an action still
    // waiting ends without touching any item: every item helper does nothing.
    static void setPagesGone(bool gone);
    static bool pagesGone();
    // Pool work finishing on another thread may run a continuation attached at that moment
    // twice (Qt 6.4), so work is started and chained only on the GUI thread, which the
    // pool's work waits for (PoolWork::Hold).
    static bool onGuiThread();

protected:
    // Asks the current user's right for an order (empty: the current one).
    // A right the user lacks outright fails at once with a shown reason
    // instead of waiting for a later question; a declined PIN cancels the
    // future. Another user's PIN approves this action's flows only.
    VoidFuture askRight(const QString &right, const QString &object = QString()) const;
    // Dispatches a flow; a failure answer arrives as a TextException.
    QFuture<FlowResult> dispatch(const QString &flow, const QJsonObject &args) const;
    // Shows what a failed chain carried, unless the user declined.
    void showFailure(const std::exception_ptr &error) const;

    UserAccessService *userAccess = nullptr;
    // Outlived by the action when the core goes first.
    QPointer<UserAccessService> m_accessAlive;
    BusinessAccessService *businessAccess = nullptr;
    ScanService *scanService = nullptr;
    LogicService *logic = nullptr;
    CodeCheckService *codeCheck = nullptr;
    MarkirovkaOnlineService *markOnline = nullptr;
    AppCore *core = nullptr;
    const AppEnv *env = nullptr;
    QObject *root = nullptr;
};

// Ends a chain with its value: `succeeded` gets it, `failed` every exception,
// `canceled` a cancellation without one; on the GUI thread, so that a next
// step a handler starts is made and chained there. Called on the GUI thread.
template<typename T>
void settleValue(QFuture<T> future, std::function<void(const T &)> succeeded,
                 std::function<void(std::exception_ptr)> failed, std::function<void()> canceled)
{
    Q_ASSERT(IAction::onGuiThread());
    future
        .then(GuiSteps::guiContext(), [succeeded, failed](QFuture<T> done) {
            T value;
            try {
                value = done.result();
            } catch (...) {
                failed(std::current_exception());
                return;
            }
            succeeded(value);
        })
        .onCanceled([canceled]() { canceled(); });
}

// Ends a chain: `failed` gets every exception, `canceled` a cancellation
// without one. Each runs on the GUI thread, as settleValue's do.
template<typename T>
void settleChain(QFuture<T> future, std::function<void()> succeeded, std::function<void(std::exception_ptr)> failed,
                 std::function<void()> canceled)
{
    Q_ASSERT(IAction::onGuiThread());
    future
        .then(GuiSteps::guiContext(), [succeeded, failed](QFuture<T> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                failed(std::current_exception());
                return;
            }
            succeeded();
        })
        .onCanceled([canceled]() { canceled(); });
}
