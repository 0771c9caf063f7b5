#pragma once

#include "services/device/DeviceRegistry.h"
#include "services/scale/IScaleDevice.h"

#include <QJsonObject>

class SyncModel;

// The scales of this terminal (and those shared by every terminal) as live
// drivers and the list of the scale settings page. Lives on the GUI thread;
// database statements run on the pool and every change of the list comes
// back to the GUI thread. The list never holds a destroyed driver: a driver
// goes live at once, so an edited scale's old driver frees its port first.
class ScaleFactory : public DeviceRegistry<IScaleDevice>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        ProtocolRole,
    };

    explicit ScaleFactory(SyncModel *syncModel, QObject *parent = nullptr);
    ~ScaleFactory() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The first scale marked active, or null.
    IScaleDevice *activeScale() const;

    // An unstored driver of the settings' protocol, or null for an unknown one.
    using DeviceRegistry::createDevice;

Q_SIGNALS:
    void error(QString message);

private:
    IScaleDevice *make(const QString &protocol, const QJsonObject &settings) const override;
    // Connects the driver and relays its errors, reporting a port that does not open.
    void start(IScaleDevice *device, bool reloaded) override;
    // The driver frees its port as it goes.
    void drop(IScaleDevice *device) override { delete device; }
};
