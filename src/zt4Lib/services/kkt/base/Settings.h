#pragma once

#include "services/kkt/atol/AtolSettings.h"
#include "services/kkt/kassatka/KassatkaSettings.h"
#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <memory>

class LegalEntityModel;

namespace Kkt {

class BluetoothDiscovery;
class IDevice;

// The add-and-edit form of one fiscal register: its name, legal entity, type
// and cash drawer, and under the type the ATOL or Kassatka connection settings.
class Settings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    // Without a search of its own the form uses the system's Bluetooth search.
    explicit Settings(LegalEntityModel *legalEntityModel, QObject *parent = nullptr,
                      BluetoothDiscovery *discovery = nullptr);
    ~Settings() override;

    static bool isExistName(const QList<IDevice *> &devices, const QString &name, const QString &uuid);
    static bool isExistKktWithLegal(const QList<IDevice *> &devices, int legalEntityId, const QString &uuid);

public Q_SLOTS:
    // A new register.
    void load();
    // An existing register.
    void load(const Kkt::IDevice *device);
    // Sets an error on every failing item; true when the form can be saved.
    bool validate(const QList<Kkt::IDevice *> &devices);
    QJsonObject toJson();
    void stopUpdater();

private Q_SLOTS:
    void deviceDiscovered(const QString &name, const QString &address);
    void deviceFinished();
    void bluetoothScannerError();

private:
    void loadLegalEntities();

    AtolSettings m_atol;
    KassatkaSettings m_kassatka;
    LegalEntityModel *m_legalEntityModel;
    QList<QPair<QString, QVariant>> m_presets;
    std::unique_ptr<BluetoothDiscovery> m_discovery;
};

} // namespace Kkt
