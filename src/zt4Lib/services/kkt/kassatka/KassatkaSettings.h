#pragma once

#include <QString>

class AMenu;
class AMenuItem;

// The Kassatka part of the register form, under the choice "kassatka"; like
// the ATOL part it finds its items in the form's tree by name.
class KassatkaSettings
{
public:
    // The register's usual address on the local network, until the user gives another.
    static inline const QString defaultAddress = QStringLiteral("http://192.168.1.100:8080");

    void setVariant(AMenu *variant, AMenu *root = nullptr);
    void add();
    void reset();
    // Needs an address, and for a cloud register its device name and user id.
    bool validate();

private:
    AMenuItem *item(const QString &name) const;

    AMenu *m_variant = nullptr;
    AMenu *m_root = nullptr;
};
