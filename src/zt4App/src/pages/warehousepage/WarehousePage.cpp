#include "WarehousePage.h"

WarehousePage::WarehousePage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void WarehousePage::enabled() {}

void WarehousePage::disabled() {}
