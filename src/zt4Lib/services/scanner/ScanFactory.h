#pragma once

#include "IScannerDevice.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSqlRecord>

class SyncModel;

// The scanners of this terminal (and the shared ones) as live devices and
// the scanner list of the settings page, kept in step with table "scanner".
// Lives on the GUI thread; statements run on the pool and every change of
// the list is made back on the GUI thread. The list never holds a destroyed
// device: a device leaves the list before it is destroyed.
class ScanFactory : public QAbstractListModel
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

    void setTerminalUserId(int terminalUserId);
    int terminalUserId() const { return m_terminalUserId; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QFuture<void> update();
    // Adds a scanner (no "uuid") or replaces the one with the uuid; answers the device now listed.
    QFuture<IScannerDevice *> upsert(const QJsonObject &settings);
    QFuture<void> remove(const QString &uuid);

    IScannerDevice *byUuid(const QString &uuid) const;
    int indexOf(const QString &uuid) const;
    IScannerDevice *at(int index) const;
    QList<IScannerDevice *> getList() const { return m_devices; }
    void disconnectAll();

    // A new, unstored scanner of the settings' type; null for an unknown type.
    IScannerDevice *createDevice(QJsonObject settings) const;
    void makeConnect(IScannerDevice *device);

    // The kind of a type text; null for a text that names none.
    static IScannerDevice *makeKind(const QString &type, const QJsonObject &settings);

Q_SIGNALS:
    void error(QString message);
    void textScanned(QByteArray data);

private Q_SLOTS:
    void reSave();

private:
    void install(const QList<QSqlRecord> &rows);
    void connectDevice(IScannerDevice *device);
    // Writes the record (inserting or rewriting its row), then queues it.
    QFuture<void> save(const IScannerDevice &device, bool insert) const;
    // Puts the scanner the table still holds back in the place of a replacement whose row was not written.
    void restore(IScannerDevice *replacement, const QJsonObject &stored);
    // Takes the device out of the list (when listed) and destroys it.
    void destroyDevice(IScannerDevice *device);

    int m_terminalUserId = 0;
    SyncModel *m_syncModel = nullptr;
    QList<IScannerDevice *> m_devices;
};
