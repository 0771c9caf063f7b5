#include "services/device/TerminalUser.h"

#include "env/AppEnv.h"

namespace TerminalUser {

bool known(int userId)
{
    return userId > 0;
}

QMetaObject::Connection follow(AppEnv *env, QObject *context, std::function<int()> held,
                               std::function<void()> reload)
{
    if (!env)
        return {};
    return QObject::connect(&env->terminalConfig, &PrivateEnvVariable::changed, context,
                            [env, held = std::move(held), reload = std::move(reload)] {
                                if (env->terminalConfig.value().user_id != held())
                                    reload();
                            });
}

} // namespace TerminalUser
