#include "SettingsPage.h"

#include <QSettings>

namespace {
const QString kSettingsThemeKey = QStringLiteral("theme");
}

SettingsPage::SettingsPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent),
      m_currentTheme(QSettings().value(kSettingsThemeKey, QStringLiteral("dark")).toString())
{
}

void SettingsPage::setTheme(const QString &theme)
{
    m_currentTheme = theme;
    QSettings().setValue(kSettingsThemeKey, theme);
    Q_EMIT currentThemeChanged();
}

void SettingsPage::enabled() {}

void SettingsPage::disabled() {}
