#pragma once

#include "core/IService.h"
#include "env/AppEnv.h"
#include "services/useraccess/UserAccessService.h"

#include <QString>

// A service tested alone answers for a signed-in user who holds every right:
// the environment's user (its id kept) gets them, and the service asks this.
class ServiceRights
{
public:
    explicit ServiceRights(AppEnv *env) : m_access(env)
    {
        User user = env->user.value();
        user.access = QString(20, QLatin1Char('a'));
        ++user.updated_at;
        env->user.set(user);
    }

    void grant(IService *service) { service->setUserAccess(&m_access); }
    UserAccessService *access() { return &m_access; }

private:
    UserAccessService m_access;
};
