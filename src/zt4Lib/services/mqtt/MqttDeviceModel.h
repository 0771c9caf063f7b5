#pragma once

#include "MqttDevice.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>

// The devices of the point heard so far, in the order first heard. A silent
// device keeps its last heartbeat and the view judges it by its age; past
// maxDevices a newcomer takes the row of the one heard longest ago, so that a
// flood of made-up senders cannot grow the list without end. Rows change on the GUI thread
// only; heartbeats may be offered from any thread.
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
    // Far more than the terminals and displays of one point.
    static constexpr int maxDevices = 200;
    // How long an offered heartbeat waits to join the rows, with those offered meanwhile.
    static constexpr int flushMs = 200;

    explicit MqttDeviceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A device is one uuid of one type: a known one is updated in place,
    // a new one appended.
    void insert(const MqttDevice &device);
    // From any thread: the heartbeat joins the rows within flushMs, the GUI
    // thread seeing each device once however many heartbeats it sent meanwhile.
    void offer(const MqttDevice &device);
    // The name of the terminal heard last under that back-office user id; empty when none was.
    QString terminalName(int userId) const;

private:
    using Key = QPair<QString, QString>;
    struct Offered
    {
        quint64 order = 0;
        MqttDevice device;
    };
    void flush();

    QList<MqttDevice> m_devices;
    QHash<Key, int> m_rows;
    QMutex m_offeredMutex;
    QHash<Key, Offered> m_offered;
    quint64 m_offers = 0;
    bool m_flushAsked = false;
};
