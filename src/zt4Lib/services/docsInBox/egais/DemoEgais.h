#pragma once

class AppEnv;
class QObject;

// The demonstration run's integrator: the first legal entity reports to EGAIS
// and reads the draught-beer marking lists through the integrator stand-in that
// scripts/run.sh starts. A configuration row the back office already sent is
// left as it is.
class DemoEgais
{
public:
    static inline const char *portVariable = "ZT4_INTEGRATOR_PORT";
    static inline const char *tokenVariable = "ZT4_INTEGRATOR_DEMO_TOKEN";

    // On the GUI thread. A first start lists the legal entities only after its first exchange,
    // once the services ran: until then the entry waits for the list, while context lives.
    static void provide(AppEnv *env, QObject *context);
};
