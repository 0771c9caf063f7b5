#pragma once

#include "IPage.h"
#include "models/DeviceModel.h"
#include "models/UiSettings.h"
#include "services/devicesearch/DeviceSearcher.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QString>
#include <QTranslator>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Controller of the settings screen and keeper of the interface preferences
// every screen reads: theme and language (per-user settings "theme" and
// "lang"), the three interface switches (config row "ui_config"), and the
// search for devices with the list of those found.
class SettingsPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessDeviceInteraction READ userAccessDeviceInteraction NOTIFY
                   userAccessDeviceInteractionChanged FINAL)
    Q_PROPERTY(UiSettings *uiSettings READ uiSettings NOTIFY uiSettingsChanged FINAL)
    Q_PROPERTY(QJsonObject currentLang READ currentLang NOTIFY currentLangChanged FINAL)
    Q_PROPERTY(QJsonArray langModel READ langModel NOTIFY langModelChanged FINAL)
    Q_PROPERTY(QString currentTheme READ currentTheme NOTIFY currentThemeChanged FINAL)
    Q_PROPERTY(QJsonArray themeModel READ themeModel NOTIFY themeModelChanged FINAL)
    Q_PROPERTY(DeviceModel *deviceModel READ deviceModel NOTIFY deviceModelChanged FINAL)
    Q_PROPERTY(bool isEnabledEffects READ isEnabledEffects NOTIFY isEnabledEffectsChanged FINAL)
    Q_PROPERTY(bool visibleOrderTab READ visibleOrderTab NOTIFY visibleOrderTabChanged FINAL)
    Q_PROPERTY(bool winterDesign READ winterDesign NOTIFY winterDesignChanged FINAL)
public:
    static inline const QString uiConfigKey = QStringLiteral("ui_config");
    static inline const QString themeSettingsKey = QStringLiteral("theme");
    static inline const QString langSettingsKey = QStringLiteral("lang");
    // The interface's texts are written in it; it needs no translation file.
    static inline const QString sourceLang = QStringLiteral("ru_RU");

    SettingsPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~SettingsPage() override;

    bool userAccessDeviceInteraction() const;
    UiSettings *uiSettings() { return &m_uiSettings; }
    QJsonObject currentLang() const { return m_currentLang; }
    QJsonArray langModel() const { return m_langModel; }
    QString currentTheme() const { return m_currentTheme; }
    QJsonArray themeModel() const { return m_themeModel; }
    DeviceModel *deviceModel() const { return m_deviceModel.get(); }
    // The switches keep the meaning of their stored keys: true is "effects off"
    // and "order list on the menu screen off"; the window inverts them.
    bool isEnabledEffects() const { return m_isEnabledEffects; }
    bool visibleOrderTab() const { return m_visibleOrderTab; }
    bool winterDesign() const { return m_winterDesign; }

    // The search itself, for its owner to tune (the tests give it loopback addresses).
    DeviceSearcher *deviceSearcher() { return &m_deviceSearcher; }
    const QTranslator *translator() const { return &m_translator; }

Q_SIGNALS:
    void userAccessDeviceInteractionChanged();
    void uiSettingsChanged();
    void currentLangChanged();
    void langModelChanged();
    void currentThemeChanged();
    void themeModelChanged();
    void isEnabledEffectsChanged();
    void visibleOrderTabChanged();
    void winterDesignChanged();
    // Raised after the language has been switched; the core re-translates the interface.
    void retranslateUI();

protected:
    Q_SIGNAL void deviceModelChanged();

public Q_SLOTS:
    // Makes the code the theme in force and keeps it for the next start.
    void setTheme(const QString &theme);
    // Makes the code the language in force, keeps it and re-translates the interface.
    void setLang(const QString &lang);
    // The search repeats pass after pass until stopped; stopping empties the list.
    void startSearching();
    void stopSearching();
    // Stores the form as "ui_config" and applies it; the callback gets nothing
    // on success, the error's message on failure.
    void saveUiSettings(const QJSValue &callback);
    // Loads the stored switches into the form and applies them; a missing or
    // unreadable row changes nothing. Not done at construction: the database may not be open yet.
    void loadUiSettings();
    void enabled() override;
    void disabled() override;

private Q_SLOTS:
    void deviceSearcherFinished();

private:
    QJsonObject findLangAction(const QString &lang) const;
    bool loadTranslator(const QString &lang);
    void applyUiSettings(const QJsonObject &json);

    QJsonObject m_currentLang;
    QJsonArray m_langModel;
    QString m_currentTheme;
    QJsonArray m_themeModel;
    std::unique_ptr<DeviceModel> m_deviceModel;
    bool m_isEnabledEffects = false;
    bool m_visibleOrderTab = false;
    bool m_winterDesign = true;
    QSettings m_settings;
    UiSettings m_uiSettings;
    QTranslator m_translator;
    DeviceSearcher m_deviceSearcher;
};
