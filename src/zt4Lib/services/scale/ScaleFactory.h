#pragma once

#include "services/scale/IScaleDevice.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSqlRecord>

class SyncModel;

// The scales of this terminal (and those shared by every terminal) as live
// drivers and the list of the scale settings page. Lives on the GUI thread;
// database statements run on the pool and every change of the list comes
// back to the GUI thread. The list never holds a destroyed driver.
class ScaleFactory : public QAbstractListModel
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

    void setTerminalUserId(int terminalUserId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IScaleDevice *byUuid(const QString &uuid) const;
    int indexOf(const QString &uuid) const;
    IScaleDevice *at(int row) const;
    // The first scale marked active, or null.
    IScaleDevice *activeScale() const;
    QList<IScaleDevice *> devices() const { return m_devices; }

    // An unstored driver of the settings' protocol, or null for an unknown one.
    IScaleDevice *createDevice(QJsonObject settings) const;

    QFuture<void> update();
    // Adds a scale, or replaces the one of the settings' uuid; answers the
    // driver now in the list.
    QFuture<IScaleDevice *> upsert(const QJsonObject &settings);
    QFuture<void> remove(const QString &uuid);

Q_SIGNALS:
    void error(QString message);

private:
    void install(const QList<QSqlRecord> &rows);
    // Connects the driver and relays its errors, reporting a port that does not open.
    void connectDevice(IScaleDevice *device);
    QFuture<void> save(const IScaleDevice &record, bool insert) const;
    void clearDevices();

    int m_terminalUserId = 0;
    SyncModel *m_syncModel = nullptr;
    QList<IScaleDevice *> m_devices;
};
