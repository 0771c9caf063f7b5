#pragma once

#include "IScannerDevice.h"
#include "services/device/DeviceRegistry.h"

#include <QJsonObject>

class SyncModel;

// The scanners of this terminal (and the shared ones) as live devices and
// the scanner list of the settings page, kept in step with table "scanner".
// Lives on the GUI thread; statements run on the pool and every change of
// the list is made back on the GUI thread. The list never holds a destroyed
// device: a device leaves the list before it is destroyed.
class ScanFactory : public DeviceRegistry<IScannerDevice>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        JsonDataRole,
        ActionsRole,
        InfoRole,
        LastStatusRole,
    };

    explicit ScanFactory(SyncModel *syncModel, QObject *parent = nullptr);
    // Destroys the devices still listed, freeing their ports.
    ~ScanFactory() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<IScannerDevice *> getList() const { return devices(); }
    void disconnectAll();

    // A new, unstored scanner of the settings' type; null for an unknown type.
    using DeviceRegistry::createDevice;
    void makeConnect(IScannerDevice *device);

    // The kind of a type text; null for a text that names none.
    static IScannerDevice *makeKind(const QString &type, const QJsonObject &settings);

Q_SIGNALS:
    void error(QString message);
    void textScanned(QByteArray data);

private Q_SLOTS:
    void reSave();

private:
    IScannerDevice *make(const QString &type, const QJsonObject &settings) const override;
    void wire(IScannerDevice *device) override { makeConnect(device); }
    void start(IScannerDevice *device, bool reloaded) override;
    // Each kind frees its port or filter when destroyed.
    void drop(IScannerDevice *device) override { delete device; }
    QJsonObject edited(const QJsonObject &settings, const IScannerDevice &old) const override;
    // Puts the scanner the table still holds back in the place of a replacement whose row was not written.
    void refused(IScannerDevice *replacement, const QJsonObject &stored) override;
};
