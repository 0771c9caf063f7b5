#pragma once

#include "core/IService.h"
#include "flows/CanFlow.h"

#include <QFuture>
#include <QHash>
#include <QJSValue>
#include <QString>

#include <memory>

class AppEnv;
class UserModel;

// What the signed-in user may see and do, read from their access string, one
// character per right: 'a' allowed, 'i' allowed with another user's PIN,
// anything else denied. A PIN approves the one pending question only; the
// signed-in user does not change. Lives and is called on the GUI thread.
class UserAccessService : public IService
{
    Q_OBJECT
public:
    explicit UserAccessService(AppEnv *env, QObject *parent = nullptr);
    ~UserAccessService() override;

    Q_INVOKABLE bool viewTo(int position) const;
    Q_INVOKABLE bool viewTo(const QString &name) const;
    Q_INVOKABLE bool accessTo(int position) const;
    Q_INVOKABLE bool accessTo(const QString &name) const;

Q_SIGNALS:
    // The pending question needs another user's PIN.
    void requestAccess();

public Q_SLOTS:
    void run() override;
    void stop() override;

    // Finishes when allowed; cancelled when rejected or replaced by a later
    // question; fails with an empty TextException for an unknown name or an
    // empty access string. A denial leaves it unfinished until then.
    QFuture<void> can(const QString &name);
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

    AppEnv *m_env;
    UserModel *m_users;
    QHash<QString, int> m_views;
    QHash<QString, int> m_actions;
    std::unique_ptr<CanFlow> m_pending;
    // Whether the pending question holds a promise (a code question), which reject() cancels.
    QPromise<void> *m_pendingPromise = nullptr;
};
