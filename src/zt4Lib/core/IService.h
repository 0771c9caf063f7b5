#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <functional>

class UserAccessService;

enum class PushType : int {
    Access = 0,
    Error = 1,
    Information = 2,
    Attention = 3,
};

// Base of every long-lived service. The core relays error, push and request
// to the user interface.
class IService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IService() override = default;

    // The rights of the signed-in user, for the calls whose effect a right guards.
    void setUserAccess(UserAccessService *access) { m_userAccess = access; }

Q_SIGNALS:
    void error(const QString &title, const QString &message);
    void push(PushType type, const QString &log, bool force = false);
    void request(const QString &title, const QString &message, std::function<void(bool)> callback);
    // The question of that title and text lost its cause: it is taken off the screen unanswered.
    void requestWithdrawn(const QString &title, const QString &message);

public Q_SLOTS:
    virtual void run() = 0;
    virtual void stop() = 0;

protected:
    // Whether the right guards the call now (the user holds it or had it
    // approved); when not, cb gets "Недостаточно прав" and nothing may change.
    bool allowedTo(const QString &right, const QJSValue &cb, const char *where) const;
    // The same for a call of the open service menu.
    bool inServiceMenu(const QJSValue &cb, const char *where) const;

private:
    UserAccessService *m_userAccess = nullptr;
};

Q_DECLARE_METATYPE(std::function<void(bool)>)
