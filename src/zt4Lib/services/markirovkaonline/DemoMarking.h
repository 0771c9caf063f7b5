#pragma once

class AppEnv;

// The demonstration run's marking: the first legal entity checks codes online
// at the operator stand-in and has a local module at the module stand-in
// (scripts/run.sh starts both). A configuration row the back office already
// sent is left as it is.
class DemoMarking
{
public:
    static inline const char *apiKeyVariable = "ZT4_MARKING_DEMO_API_KEY";
    static inline const char *modulePortVariable = "ZT4_MARKING_MODULE_PORT";

    // On the GUI thread, with the legal entities loaded.
    static void provide(AppEnv *env);
};
