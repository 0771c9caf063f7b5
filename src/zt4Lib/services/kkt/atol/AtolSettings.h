#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class AMenu;
class AMenuItem;

// The ATOL branch of the register form: the connection interface with its
// parameters, and the driver's own options. Every key but const_connection
// is a driver setting name: the driver gets the saved object whole. Its items
// live in the form's tree under the choice "Атол"; it finds them there by
// key, so it holds no pointer that a change of the tree could spoil.
class AtolSettings
{
public:
    AtolSettings();
    explicit AtolSettings(AMenu *variant);

    // The sub-menu of the ATOL choice and the tree that holds it.
    void setVariant(AMenu *variant, AMenu *root = nullptr);
    // Builds the branch, once.
    void add();
    // Back to the defaults of a new register; the Bluetooth address and the
    // time zone keep theirs.
    void reset();
    bool validate();
    QString version() const;

    // Refills the port choices and picks the first port.
    void setAvailableSerialPorts();
    void setStartSearchBluetooth();
    void setStopSearchBluetooth();
    void setErrorSearchBluetooth();
    void addBluetoothDevices(const QString &name, const QString &address);

    // Where the port names come from: the machine's serial ports unless a
    // test puts a fixed list in their place.
    static void setAvailablePortsSource(std::function<QStringList()> source);
    static QStringList availablePorts();

private:
    AMenuItem *item(const QString &key) const;

    AMenu *m_variant = nullptr;
    AMenu *m_root = nullptr;
    QHash<QString, QVariant> m_defaults;
};
