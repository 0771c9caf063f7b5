#include "ReturnOrderPage.h"

ReturnOrderPage::ReturnOrderPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void ReturnOrderPage::enabled() {}

void ReturnOrderPage::disabled() {}
