#pragma once

class AppEnv;

// The demonstration run's integrator: the first legal entity reports to EGAIS
// and reads the draught-beer marking lists through the integrator stand-in that
// scripts/run.sh starts. A configuration row the back office already sent is
// left as it is.
class DemoEgais
{
public:
    static inline const char *portVariable = "ZT4_INTEGRATOR_PORT";
    static inline const char *tokenVariable = "ZT4_INTEGRATOR_DEMO_TOKEN";

    // On the GUI thread, with the legal entities loaded.
    static void provide(AppEnv *env);
};
