#pragma once

#include "services/acquiring/IAcquiringDevice.h"
#include "services/device/DeviceRegistry.h"

#include <QFuture>
#include <QJsonObject>

#include <functional>

class SyncModel;

// The acquiring devices of this terminal's user (and the shared ones) as live
// objects and the device list of the settings page. The list changes on the
// GUI thread only; a payment's look-up from a pool thread reads it under a
// lock and holds the device it found, so a reload or an edit meanwhile
// deletes that device only after its operation.
class AcquiringFactory : public DeviceRegistry<IAcquiringDevice>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        JsonDataRole,
        ActionsRole,
        LastStatusRole,
    };

    static constexpr int connectTimeoutMs = 4000;
    // Makes the device of a type word from its settings; null for a word it does not know.
    using Maker = std::function<IAcquiringDevice *(const QString &type, const QJsonObject &json)>;

    explicit AcquiringFactory(SyncModel *syncModel, QObject *parent = nullptr);
    ~AcquiringFactory() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IAcquiringDevice *byPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const;
    // The same, held until the value goes: safe from any thread.
    HeldAcquiringDevice holdByPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const;

    // An unsaved device of the JSON's type, or null for an unknown type.
    using DeviceRegistry::createDevice;

    QFuture<void> upsert(const QJsonObject &json);
    // Every device, each held until its value goes: safe from any thread.
    using DeviceRegistry::holdAll;

    void makeConnections(IAcquiringDevice *device);
    // Tests put scripted devices in place of the drivers.
    void setMaker(Maker maker) { m_maker = std::move(maker); }

Q_SIGNALS:
    void error(QString message);

private Q_SLOTS:
    void onDeviceChanged(bool needSave);

private:
    IAcquiringDevice *make(const QString &type, const QJsonObject &json) const override { return m_maker(type, json); }
    // Connects to the terminal, reporting a failure on a reload, and wires the device.
    void start(IAcquiringDevice *device, bool reloaded) override;
    // Deleted now, or once the operation holding it ends; it stores nothing more.
    void drop(IAcquiringDevice *device) override;

    Maker m_maker;
};
