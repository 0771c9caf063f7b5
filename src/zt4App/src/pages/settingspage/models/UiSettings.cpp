#include "UiSettings.h"

UiSettings::UiSettings(QObject *parent)
    : ZTRecursiveSettingsModel(AMenu(), parent),
      m_defaults{{QStringLiteral("is_enabled"), false},
                 {QStringLiteral("visible_order_tab"), false},
                 {QStringLiteral("winter_design"), true}}
{
    setMinUsefulLevel(Basic);
    m_settings.addMenuItem(tr("Отключение эффектов"), false, QStringLiteral("is_enabled"), false, Basic, false,
                           QStringLiteral("Повышает уровень производительности"), Switch);
    m_settings.addMenuItem(tr("Выключить отображение списка заказов на экране Меню"), false,
                           QStringLiteral("visible_order_tab"), false, Basic, false, QString(), Switch);
    m_settings.addMenuItem(tr("Зимний дизайн"), true, QStringLiteral("winter_design"), true, Basic, false, QString(),
                           Switch);
    updateCurrMenu();
}

QJsonObject UiSettings::toJson() const
{
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}

void UiSettings::load(const QJsonObject &json)
{
    setMinUsefulLevel(Basic);
    resetError();
    if (json.isEmpty()) {
        restoreDefaults();
    } else {
        for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
            if (AMenuItem *item = m_settings.byName(it.key()))
                item->setValue(it.value().toVariant());
        }
    }
    updateCurrMenu();
}

void UiSettings::reset()
{
    setMinUsefulLevel(Basic);
    resetError();
    restoreDefaults();
    updateCurrMenu();
}

void UiSettings::restoreDefaults()
{
    for (auto it = m_defaults.constBegin(); it != m_defaults.constEnd(); ++it) {
        if (AMenuItem *item = m_settings.byName(it.key())) {
            item->setValue(it.value());
            item->setErrorText(QString());
        }
    }
}
