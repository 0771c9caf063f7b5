#include "SettingsPage.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/env/ENVRepo.h"
#include "services/useraccess/UserAccessService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

SettingsPage::SettingsPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent), m_deviceModel(std::make_unique<DeviceModel>())
{
    QCoreApplication::installTranslator(&m_translator);

    m_themeModel = {QJsonObject{{QStringLiteral("name"), tr("Светлая")}, {QStringLiteral("action"), QStringLiteral("light")}},
                    QJsonObject{{QStringLiteral("name"), tr("Темная")}, {QStringLiteral("action"), QStringLiteral("dark")}}};
    // Languages name themselves.
    m_langModel = {QJsonObject{{QStringLiteral("name"), QStringLiteral("Русский")}, {QStringLiteral("action"), sourceLang}}};

    // A stored language the list no longer offers (or the locale's own) falls back to the source language.
    const QString stored = m_settings.value(langSettingsKey, QLocale().name()).toString();
    const QString lang = findLangAction(stored).isEmpty() ? sourceLang : stored;
    loadTranslator(lang);
    m_currentLang = findLangAction(lang);
    m_currentTheme = m_settings.value(themeSettingsKey, QStringLiteral("dark")).toString();

    connect(&env->user, &PrivateEnvVariable::changed, this, &SettingsPage::userAccessDeviceInteractionChanged);
    // The stored switches are read by loadUiSettings() once the point database is open: the core
    // makes its pages before it opens (and brings up to date) the database.

    connect(&m_deviceSearcher, &DeviceSearcher::deviceSearched, this, [this](const QJsonObject &device) {
        m_deviceModel->append(device);
        Q_EMIT deviceModelChanged();
    });
    connect(&m_deviceSearcher, &DeviceSearcher::finished, this, &SettingsPage::deviceSearcherFinished);
}

// The translator takes itself out of the application as it goes, while there still is one.
SettingsPage::~SettingsPage() = default;

bool SettingsPage::userAccessDeviceInteraction() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("interaction_with_devices"));
}

void SettingsPage::setTheme(const QString &theme)
{
    m_currentTheme = theme;
    m_settings.setValue(themeSettingsKey, theme);
    Q_EMIT currentThemeChanged();
}

void SettingsPage::setLang(const QString &lang)
{
    m_currentLang = findLangAction(lang);
    Q_EMIT currentLangChanged();
    m_settings.setValue(langSettingsKey, lang);
    // Installed again so that it is not listed twice and comes first.
    QCoreApplication::removeTranslator(&m_translator);
    if (lang != sourceLang) {
        loadTranslator(lang);
        QCoreApplication::installTranslator(&m_translator);
    }
    Q_EMIT retranslateUI();
}

QJsonObject SettingsPage::findLangAction(const QString &lang) const
{
    for (const QJsonValue &entry : m_langModel) {
        if (entry.toObject().value(QStringLiteral("action")).toString() == lang)
            return entry.toObject();
    }
    return {};
}

bool SettingsPage::loadTranslator(const QString &lang)
{
    // A missing file leaves the translator empty: the texts stay in the source language.
    const bool loaded = m_translator.load(QStringLiteral(":/i18n/") + lang + QStringLiteral(".qm"));
    ZT_LOG(QStringLiteral("set lang %1 %2").arg(lang, loaded ? QStringLiteral("true") : QStringLiteral("false")),
           "loadTranslator", Logger::Debug);
    return loaded;
}

void SettingsPage::startSearching()
{
    m_deviceSearcher.start();
}

void SettingsPage::stopSearching()
{
    m_deviceSearcher.stop();
    m_deviceModel->clear();
}

void SettingsPage::deviceSearcherFinished()
{
    // Devices come and go: the search goes round again until it is stopped.
    m_deviceSearcher.restart();
}

void SettingsPage::loadUiSettings()
{
    // A failed read is not the user's concern: the switches keep their values.
    GuiSteps::then<void>(this, ENVRepo::asyncSelectENV(uiConfigKey), [this](const QFuture<QVariant> &done) {
        const QVariant value = done.result();
        if (!value.isValid() || value.toString().isEmpty())
            return;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return;
        m_uiSettings.load(document.object());
        applyUiSettings(m_uiSettings.toJson());
    });
}

void SettingsPage::saveUiSettings(const QJSValue &callback)
{
    const QJsonObject json = m_uiSettings.toJson();
    GuiSteps::then<void>(this, ENVRepo::asyncInsertENV(uiConfigKey, json), [this, json, callback](const QFuture<void> &done) {
        QJSValue answer = callback;
        try {
            QFuture<void>(done).waitForFinished();
        } catch (const AppException &e) {
            if (answer.isCallable())
                answer.call({e.message()});
            return;
        }
        applyUiSettings(json);
        if (answer.isCallable())
            answer.call();
    });
}

void SettingsPage::applyUiSettings(const QJsonObject &json)
{
    m_isEnabledEffects = json.value(QStringLiteral("is_enabled")).toBool(false);
    m_visibleOrderTab = json.value(QStringLiteral("visible_order_tab")).toBool(false);
    m_winterDesign = json.value(QStringLiteral("winter_design")).toBool(true);
    Q_EMIT isEnabledEffectsChanged();
    Q_EMIT visibleOrderTabChanged();
    Q_EMIT winterDesignChanged();
}

void SettingsPage::enabled() {}

void SettingsPage::disabled() {}
