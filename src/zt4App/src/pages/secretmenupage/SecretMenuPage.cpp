#include "SecretMenuPage.h"

SecretMenuPage::SecretMenuPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void SecretMenuPage::enabled() {}

void SecretMenuPage::disabled() {}
