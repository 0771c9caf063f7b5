#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class AMenu;
class AMenuItem;

// The Kassatka part of the register form, under the choice "kassatka". Item
// names are the keys of the register's settings that the device reads. Like
// the ATOL part it finds its items through the form's root by name: later
// additions to the tree may move the lists the sub-menus live in.
class KassatkaSettings
{
public:
    static inline const QString defaultAddress = QStringLiteral("http://192.168.1.10");

    KassatkaSettings();

    void setVariant(AMenu *variant, AMenu *root = nullptr);
    void add();
    // Restores a new register's values; the cloud switch keeps its state.
    void reset();
    // Marks every faulty item in one pass.
    bool validate();

private:
    AMenuItem *item(const QString &name) const;

    AMenu *m_menu = nullptr;
    AMenu *m_root = nullptr;
    // Item name and default, in the order reset applies them.
    QList<QPair<QString, QVariant>> m_defaults;
};
