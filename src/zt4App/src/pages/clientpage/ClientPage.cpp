#include "ClientPage.h"

ClientPage::ClientPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void ClientPage::enabled() {}

void ClientPage::disabled() {}
