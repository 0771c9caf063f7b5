#pragma once

#include "MqttDevice.h"

#include <QAbstractListModel>
#include <QList>

// The devices of the point heard so far, in the order first heard. Rows are
// never removed: a silent device keeps its last heartbeat and the view judges
// it by its age. GUI thread only.
class MqttDeviceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        UuidRole,
        TypeRole,
        IsMasterRole,
        LastHeartbeatRole,
    };

    explicit MqttDeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A device is one uuid of one type: a known one is updated in place,
    // a new one appended.
    void insert(const MqttDevice &device);

private:
    QList<MqttDevice> m_devices;
};
