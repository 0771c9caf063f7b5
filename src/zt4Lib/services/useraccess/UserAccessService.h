#pragma once

#include "core/IService.h"
#include "flows/CanFlow.h"
#include "services/useraccess/PinAttempts.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppEnv;
class User;
class UserModel;

// What the signed-in user may see and do, read from their access string, one
// character per right: 'a' allowed, 'i' allowed with another user's PIN,
// anything else denied. A PIN approves the one pending question only; the
// signed-in user does not change, but the operation it was asked for gets a
// one-shot approval that the flow doing the effect consumes (authorize()).
// Lives and is called on the GUI thread; authorize() from any thread.
class UserAccessService : public IService
{
    Q_OBJECT
    // Why the last PIN try was refused without being checked; empty when tries are taken.
    Q_PROPERTY(QString pinRefusal READ pinRefusal NOTIFY pinRefusalChanged FINAL)
public:
    // How long an approval lasts from its PIN, used or not; the action asks again after it.
    static constexpr int approvalSeconds = 120;
    using Clock = PinAttempts::Clock;

    explicit UserAccessService(AppEnv *env, QObject *parent = nullptr);
    ~UserAccessService() override;

    // Whether the effect guarded by one of the rights may happen now on the
    // object (an order's uuid for the order rights; empty takes the current
    // order): the current user holds one of them, or an approval of one for
    // that object is taken (used up unless its action still runs, and never
    // past approvalSeconds).
    bool authorize(const QStringList &rights, const QString &object);
    // The object an order right is bound to: the one given, else the current order; empty for other rights.
    QString objectFor(const QString &right, const QString &object) const;

    // Approvals granted while a holder is set on this thread belong to the
    // holder's operation: all its flows may use one until release(holder).
    class Holding
    {
    public:
        explicit Holding(const QObject *holder);
        ~Holding();
        Holding(const Holding &) = delete;
        Holding &operator=(const Holding &) = delete;

    private:
        const QObject *m_previous;
    };
    // The holder's operation ended: an approval it never used waits for its
    // flow as an unheld one, a used one is gone.
    void release(const QObject *holder);

    // The service menu's flows run only while the day's code is accepted in an open menu.
    void setServiceMenuOpen(bool open);
    bool serviceMenuOpen() const;

    PinAttempts &pinAttempts() { return m_pinAttempts; }
    QString pinRefusal() const { return m_pinRefusal; }
    // Counts a PIN try of the PIN page or the approval dialog; false when tries are closed.
    bool takePinTry();
    void notePinResult(bool right, const QString &where);

    // An approval's two minutes are elapsed time too (see PinAttempts::setClock).
    void setClock(Clock clock, PinAttempts::Elapsed elapsed = {});

    Q_INVOKABLE bool viewTo(int position) const;
    Q_INVOKABLE bool viewTo(const QString &name) const;
    Q_INVOKABLE bool accessTo(int position) const;
    Q_INVOKABLE bool accessTo(const QString &name) const;

Q_SIGNALS:
    // The pending question needs another user's PIN.
    void requestAccess();
    // The question that asked for a PIN is gone without one (a later question
    // replaced it, or the operation that asked it ended): its dialog closes.
    void accessSettled();
    void pinRefusalChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;

    // Finishes when allowed; cancelled when rejected or replaced by a later
    // question; fails with an empty TextException for an unknown name or an
    // empty access string. A denial leaves it unfinished until then.
    QFuture<void> can(const QString &name);
    // The same, for an object, on behalf of a holder's operation (null: none).
    QFuture<void> canFor(const QString &name, const QString &object, const QObject *holder);
    // Error first: false (or null) when allowed, true for an unknown name, a
    // text for an empty access string; never called on a denial.
    void can(const QString &name, const QJSValue &callback);
    bool pinCodeAccess(const QString &pin);
    void reject();

private:
    QString currentAccess() const;
    // The right at a position of the table (-1: not in it) for the current user.
    bool answer(int position, const QString &key, bool isView) const;
    // Replaces the pending question and answers it from the current user's rights.
    void ask(std::unique_ptr<CanFlow> question, QPromise<void> *promise);
    void approve(const CanFlow &question, const User &approver);
    // An approval no running operation holds (one asked by an action that ran no flow with it)
    // answers the same question of the next operation, which then holds it: no second PIN.
    bool adopt(const CanFlow &question);
    void dropApprovals();
    void refreshPinRefusal();
    // Ends the pending question (its promise cancelled), saying so when it waited for a PIN.
    void dropPending();

    struct Approval
    {
        QString right;
        int approverId = 0;
        QString object;
        // Elapsed milliseconds at its PIN.
        qint64 granted = 0;
        const QObject *holder = nullptr;
        bool used = false;
    };

    // The pending question opened the PIN dialog.
    bool m_pendingAsksPin = false;
    AppEnv *m_env;
    UserModel *m_users;
    QHash<QString, int> m_views;
    QHash<QString, int> m_actions;
    std::unique_ptr<CanFlow> m_pending;
    // Whether the pending question holds a promise (a code question), which reject() cancels.
    QPromise<void> *m_pendingPromise = nullptr;
    mutable QMutex m_mutex;
    QList<Approval> m_approvals;
    bool m_serviceMenuOpen = false;
    PinAttempts::Elapsed m_elapsed;
    PinAttempts m_pinAttempts;
    QString m_pinRefusal;
};
