#pragma once

#include "PageServices.h"
#include "QmlAppEnv.h"
#include "env/AppEnv.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/useraccess/UserAccessService.h"

#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

// What a page controller is built over, without the whole core: a real
// migrated point database, the environment, the query factory, the bonus
// engine, the two access services and the environment mirror with its shared
// lists. Rows go in first; the models load when a test asks.
class PageWorld
{
public:
    PageWorld() = default;
    ~PageWorld()
    {
        // Reloads and lookups come back before the objects they answer go.
        TestSupport::settlePoolWork();
    }

    PageServices services()
    {
        PageServices services;
        services.userAccessService = &access;
        services.businessAccessService = &business;
        services.logicService = &logic;
        services.mathCoreService = &mathCore;
        return services;
    }

    // Signs a user in with an access string: one letter per right ('a'
    // allowed, 'i' with another user's PIN, 'd' denied).
    void signIn(int id, const QString &rights)
    {
        User user;
        user.id = id;
        user.access = rights;
        user.updated_at = env.user.value().updated_at + 1;
        env.user.set(user);
    }

    // Every right allowed but the one at a position, which takes the letter.
    static QString rightsWith(int position, QChar letter)
    {
        QString rights(20, QLatin1Char('a'));
        rights[position] = letter;
        return rights;
    }

    ReferenceFixtures::ReferenceDb db;
    AppEnv env;
    LogicService logic{&env};
    MathCoreService mathCore{&env};
    UserAccessService access{&env};
    BusinessAccessService business{&env, &logic};
    QmlAppEnv qmlEnv{&env, &logic};
};
