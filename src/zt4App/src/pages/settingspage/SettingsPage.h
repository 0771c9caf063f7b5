#pragma once

#include "IPage.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the settings page, whose screen comes later; it is never switched.
// The window binds its theme and its interface switches to it from the start.
class SettingsPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(QString currentTheme READ currentTheme NOTIFY currentThemeChanged FINAL)
    Q_PROPERTY(bool isEnabledEffects READ isEnabledEffects NOTIFY isEnabledEffectsChanged FINAL)
    Q_PROPERTY(bool visibleOrderTab READ visibleOrderTab NOTIFY visibleOrderTabChanged FINAL)
    Q_PROPERTY(bool winterDesign READ winterDesign NOTIFY winterDesignChanged FINAL)
public:
    SettingsPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

    QString currentTheme() const { return m_currentTheme; }
    // The switches keep the meaning of their stored keys: true is "effects off"
    // and "order list on the menu screen off"; the window inverts them.
    bool isEnabledEffects() const { return m_isEnabledEffects; }
    bool visibleOrderTab() const { return m_visibleOrderTab; }
    bool winterDesign() const { return m_winterDesign; }

Q_SIGNALS:
    void currentThemeChanged();
    void isEnabledEffectsChanged();
    void visibleOrderTabChanged();
    void winterDesignChanged();
    // Raised after the language has been switched; the core re-translates the interface.
    void retranslateUI();

public Q_SLOTS:
    // Makes the code the theme in force and keeps it for the next start.
    void setTheme(const QString &theme);
    void enabled() override;
    void disabled() override;

private:
    QString m_currentTheme;
    bool m_isEnabledEffects = false;
    bool m_visibleOrderTab = false;
    bool m_winterDesign = true;
};
