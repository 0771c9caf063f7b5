#pragma once

#include <QString>

class AMenu;
class AMenuItem;

// The ATOL part of the register form: how the terminal reaches the register.
// Its items live in the form's tree under the choice "atol"; it finds them
// there by name, so it holds no pointer that a change of the tree could spoil.
class AtolSettings
{
public:
    // The sub-menu of the choice "atol" and the tree that holds it.
    void setVariant(AMenu *variant, AMenu *root = nullptr);
    void add();
    void reset();
    bool validate();

    void setAvailableSerialPorts();
    void setStartSearchBluetooth();
    void setStopSearchBluetooth();
    void setErrorSearchBluetooth();
    void addBluetoothDevices(const QString &name, const QString &address);

private:
    AMenuItem *item(const QString &name) const;

    AMenu *m_variant = nullptr;
    AMenu *m_root = nullptr;
};
