#pragma once

#include "IPage.h"

#include <QtQml/qqmlregistration.h>

// Controller of the settings page, whose screen comes later; it is never switched.
class SettingsPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageController)
    QML_UNCREATABLE("Published by the application core")
public:
    SettingsPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

Q_SIGNALS:
    // Raised after the language has been switched; the core re-translates the interface.
    void retranslateUI();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
};
