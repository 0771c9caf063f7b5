#pragma once

#include <QHash>

class AppEnv;

// Whether a modifier line's option belongs to a group of type "change",
// whose lines are priced per unit of the dish. Reads the models' loaded
// rows once per option and keeps the answer for the rest of the call, so a
// receipt of many lines makes few lookups.
class ChangeGroupLookup
{
public:
    explicit ChangeGroupLookup(AppEnv *env) : m_env(env) {}

    // An option or group the models do not hold reads as another type.
    bool isChange(int recipeChangeToId);

private:
    AppEnv *m_env;
    QHash<int, bool> m_known;
};
