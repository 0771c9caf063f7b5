#pragma once

#include "services/acquiring/IAcquiringDevice.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSqlRecord>

#include <functional>

class SyncModel;

// The acquiring devices of this terminal's user (and the shared ones) as live
// objects and the device list of the settings page. The list changes on the
// GUI thread only; a payment's look-up from a pool thread reads it under a
// lock and holds the device it found, so a reload or an edit meanwhile
// deletes that device only after its operation.
class AcquiringFactory : public QAbstractListModel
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

    void setTerminalUserId(int terminalUserId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IAcquiringDevice *byUuid(const QString &uuid) const;
    int indexOf(const QString &uuid) const;
    IAcquiringDevice *at(int row) const;
    IAcquiringDevice *byPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const;
    // The same, held until the value goes: safe from any thread.
    HeldAcquiringDevice holdByPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const;
    QList<IAcquiringDevice *> devices() const;

    // An unsaved device of the JSON's type, or null for an unknown type.
    IAcquiringDevice *createDevice(QJsonObject json) const;

    QFuture<void> update();
    QFuture<void> upsert(const QJsonObject &json);
    QFuture<void> remove(const QString &uuid);

    void makeConnections(IAcquiringDevice *device);
    // Tests put scripted devices in place of the drivers.
    void setMaker(Maker maker) { m_maker = std::move(maker); }

Q_SIGNALS:
    void error(QString message);

private Q_SLOTS:
    void onDeviceChanged(bool needSave);

private:
    void install(const QList<QSqlRecord> &rows);
    QFuture<void> save(const IAcquiringDevice *device, bool insert) const;
    void setDevices(const QList<IAcquiringDevice *> &devices);

    int m_terminalUserId = 0;
    SyncModel *m_syncModel = nullptr;
    mutable QMutex m_mutex;
    QList<IAcquiringDevice *> m_devices;
    Maker m_maker;
};
