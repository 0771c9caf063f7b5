#pragma once

class AppEnv;

// The demonstration run's marking: every legal entity checks codes online at
// the operator stand-in and has a local module at the module stand-in
// (scripts/run.sh starts both). An entry the back office already sent for a
// legal entity is left as it is.
class DemoMarking
{
public:
    static inline const char *apiKeyVariable = "ZT4_MARKING_DEMO_API_KEY";
    static inline const char *modulePortVariable = "ZT4_MARKING_MODULE_PORT";

    // On the GUI thread; legal entities not loaded yet get theirs when the
    // caller calls again as the list reloads.
    static void provide(AppEnv *env);
};
