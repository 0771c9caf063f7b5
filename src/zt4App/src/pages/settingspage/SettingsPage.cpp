#include "SettingsPage.h"

SettingsPage::SettingsPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
}

void SettingsPage::enabled() {}

void SettingsPage::disabled() {}
