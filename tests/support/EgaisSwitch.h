#pragma once

#include "env/AppEnv.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "support/TestSupport.h"

#include <QString>

namespace EgaisSwitch {

// Turns EGAIS reporting on or off for the legal entities of the test points
// (ids 0 to 9) and restarts the service so it takes the configuration. By
// default the integrator is a closed port: operations are written and stay
// unsent, as while the integrator is unreachable.
inline void set(AppEnv *env, IDocsInBoxEgaisService *service, bool on,
                const QString &url = QStringLiteral("http://127.0.0.1:1"))
{
    DocsInBoxConfig config;
    for (int legalEntity = 0; legalEntity < 10; ++legalEntity)
        config.instances.insert(legalEntity, DocsInBoxConfig::InstanceConfig(url, QStringLiteral("test-token"), false,
                                                                              on, false));
    env->docsInBoxConfig.set(config);
    service->stop();
    service->run();
    TestSupport::settlePoolWork();
}

} // namespace EgaisSwitch
