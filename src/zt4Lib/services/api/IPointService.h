#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QString>

// The login service as flows and the core see it: the terminal's login state
// with the back office and the requests that go through it.
class IPointService : public IService
{
    Q_OBJECT
public:
    using IService::IService;
    ~IPointService() override = default;

    // The login text is the account, or "<account>/<terminal uuid>" for support mode.
    virtual APIFuture requestToken(const QString &domain) = 0;
    virtual APIFuture requestRegistration(const QString &domain) = 0;
    virtual APIFuture requestSyncOff() = 0;
    // Uploads the local database file.
    virtual APIFuture requestSendDb() = 0;
    // {"ping": milliseconds from request to answer}.
    virtual APIFuture requestPing() = 0;
    virtual bool isLogged() const = 0;
    virtual void useHttps(bool on) = 0;
    virtual void ignoreSslErrors(bool on) = 0;

Q_SIGNALS:
    // After each completed login, online or offline.
    void logged();
};
