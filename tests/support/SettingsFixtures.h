#pragma once

#include "settings/AMenu.h"
#include "settings/ZTRecursiveSettingsModel.h"

namespace SettingsFixtures {

// A register form: a choice of type with a sub-form per variant, a switch that opens
// its own sub-form, a hidden uuid and a realName ("port") used in two variants.
inline AMenu registerForm(const QString &debugDescription = QString())
{
    AMenu menu;
    menu.addTitle(QStringLiteral("Основные"));
    menu.addMenuItem(QStringLiteral("Имя"), QString(), QStringLiteral("name"));
    menu.addMenuItem(QStringLiteral("uuid"), QString(), QStringLiteral("uuid"), QVariant(), Hidden);
    AMenuItem *type = menu.addMenuItem(QStringLiteral("Тип"), QVariant(), QStringLiteral("type"));
    AMenu *atol = type->addMenuVariant(QStringLiteral("АТОЛ"), QStringLiteral("atol"));
    atol->addMenuItem(QStringLiteral("IP адрес"), QStringLiteral("127.0.0.1"), QStringLiteral("ip"));
    atol->addMenuItem(QStringLiteral("Порт"), 5555, QStringLiteral("port"), QVariant(), Extended);
    AMenuItem *bluetooth = atol->addMenuItem(QStringLiteral("Bluetooth"), false, QStringLiteral("use_bt"),
                                             QVariant(), Expert);
    bluetooth->addMenuVariant(QStringLiteral("true"), true)
        ->addMenuItem(QStringLiteral("MAC"), QString(), QStringLiteral("mac"));
    AMenu *kassatka = type->addMenuVariant(QStringLiteral("Кассатка"), QStringLiteral("kassatka"));
    kassatka->addMenuItem(QStringLiteral("Адрес"), QStringLiteral("http://"), QStringLiteral("url"));
    kassatka->addMenuItem(QStringLiteral("Порт"), 8080, QStringLiteral("port"), QVariant(), Extended);
    type->setValue(QStringLiteral("АТОЛ"));
    // type is not used below: adding to the root list may move it
    menu.addMenuItem(QStringLiteral("Таймаут"), 3000, QStringLiteral("timeout"), QVariant(), Extended);
    menu.addMenuItem(QStringLiteral("Отладка"), false, QStringLiteral("debug"), QVariant(), Expert, false,
                     debugDescription, Switch);
    return menu;
}

// Edits the first shown row with the caption as the view does; false when no row shows it.
inline bool editRow(ZTRecursiveSettingsModel *form, const QString &caption, const QVariant &value)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        const QModelIndex index = form->index(row);
        if (index.data(ZTRecursiveSettingsModel::NameRole).toString() == caption)
            return form->setData(index, value, ZTRecursiveSettingsModel::ValueRole);
    }
    return false;
}

} // namespace SettingsFixtures
