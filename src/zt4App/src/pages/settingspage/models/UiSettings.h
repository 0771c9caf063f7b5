#pragma once

#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The interface panel's form: three switches of this terminal's interface,
// stored as the JSON of the config row "ui_config". The keys keep their stored
// meaning: "is_enabled" true switches the visual effects off and
// "visible_order_tab" true hides the order list of the menu screen.
class UiSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
    // The kit's singleton already takes the name UiSettings.
    QML_NAMED_ELEMENT(UiSettingsForm)
    QML_UNCREATABLE("Owned by the settings page")
public:
    explicit UiSettings(QObject *parent = nullptr);

public Q_SLOTS:
    QJsonObject toJson() const;
    // Sets the switches the object names; an empty object restores the defaults.
    void load(const QJsonObject &json);
    void reset();

private:
    void restoreDefaults();

    const QHash<QString, QVariant> m_defaults;
};
