#include "FinancePage.h"

FinancePage::FinancePage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void FinancePage::enabled() {}

void FinancePage::disabled() {}
