#include "services/scale/ScaleFactory.h"

#include "core/GuiSteps.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "records/RowSnapshot.h"
#include "repositories/DeviceRepo.h"
#include "services/scale/CasMScaleDevice.h"
#include "services/scale/MassaKScaleDevice.h"
#include "services/scale/Pos2MScaleDevice.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

namespace {

// The driver of a protocol text (exact), or null.
IScaleDevice *makeDriver(const QString &protocol, const QJsonObject &settings)
{
    if (protocol == QLatin1String("casm"))
        return new CasMScaleDevice(settings);
    if (protocol == QLatin1String("pos2m"))
        return new Pos2MScaleDevice(settings);
    if (protocol == QLatin1String("massak"))
        return new MassaKScaleDevice(settings);
    return nullptr;
}

bool knownProtocol(const QString &protocol)
{
    return protocol == QLatin1String("casm") || protocol == QLatin1String("pos2m") ||
           protocol == QLatin1String("massak");
}

} // namespace

ScaleFactory::ScaleFactory(SyncModel *syncModel, QObject *parent)
    : QAbstractListModel(parent), m_syncModel(syncModel)
{
}

ScaleFactory::~ScaleFactory()
{
    clearDevices();
}

void ScaleFactory::setTerminalUserId(int terminalUserId)
{
    m_terminalUserId = terminalUserId;
}

int ScaleFactory::rowCount(const QModelIndex &) const
{
    return int(m_devices.size());
}

QVariant ScaleFactory::data(const QModelIndex &index, int role) const
{
    IScaleDevice *device = at(index.row());
    if (!device)
        return {};
    switch (role) {
    case UuidRole:
        return device->uuid;
    case NameRole:
        return device->name;
    case ProtocolRole:
        return device->protocol;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScaleFactory::roleNames() const
{
    return {{UuidRole, "uuid"}, {NameRole, "name"}, {ProtocolRole, "protocol"}};
}

IScaleDevice *ScaleFactory::byUuid(const QString &uuid) const
{
    const int row = indexOf(uuid);
    return row < 0 ? nullptr : m_devices.at(row);
}

int ScaleFactory::indexOf(const QString &uuid) const
{
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices.at(row)->uuid == uuid)
            return row;
    }
    return -1;
}

IScaleDevice *ScaleFactory::at(int row) const
{
    return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
}

IScaleDevice *ScaleFactory::activeScale() const
{
    for (IScaleDevice *device : m_devices) {
        if (device->is_active)
            return device;
    }
    return nullptr;
}

IScaleDevice *ScaleFactory::createDevice(QJsonObject settings) const
{
    IScaleDevice *device = makeDriver(settings.value(QLatin1String("protocol")).toString(), settings);
    if (!device)
        return nullptr;
    device->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const char *key : {"uuid", "name", "protocol", "is_active", "is_auto_weight"})
        settings.remove(QLatin1String(key));
    device->terminal_user_id = device->isShared() ? 0 : m_terminalUserId;
    device->data = settings;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    device->created_at = now;
    device->updated_at = now;
    return device;
}

void ScaleFactory::clearDevices()
{
    // Each driver frees its port as it goes.
    const QList<IScaleDevice *> old = std::exchange(m_devices, {});
    qDeleteAll(old);
}

void ScaleFactory::connectDevice(IScaleDevice *device)
{
    if (!device->connect())
        Q_EMIT error(tr("К \"%1\" не удалось подключиться").arg(device->name));
    connect(
        device, &IScaleDevice::error, device,
        [this, device](const QString &message) {
            Q_EMIT error(tr("\"%1\" произошла ошибка: %2").arg(device->name, message));
        },
        Qt::DirectConnection);
}

QFuture<void> ScaleFactory::update()
{
    const int terminalUserId = m_terminalUserId;
    QFuture<QList<QSqlRecord>> rows =
        DeviceRepo::asyncRemoveDeleted(DeviceRepo::scaleTable).then([terminalUserId](QSqlQuery) {
            // On the thread that ran the purge: the select runs there at once.
            QSqlQuery query = DeviceRepo::asyncSelect(DeviceRepo::scaleTable, terminalUserId).result();
            QList<QSqlRecord> records;
            while (query.next())
                records.append(query.record());
            return records;
        });
    return GuiSteps::then<void>(this, rows,
                                [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
}

void ScaleFactory::install(const QList<QSqlRecord> &rows)
{
    beginResetModel();
    clearDevices();
    for (const QSqlRecord &row : rows) {
        const QJsonDocument data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
        IScaleDevice *device =
            makeDriver(row.value(QStringLiteral("protocol")).toString(), data.isObject() ? data.object() : QJsonObject());
        if (!device)
            continue;
        device->fromRecord(row);
        m_devices.append(device);
        connectDevice(device);
    }
    endResetModel();
}

QFuture<void> ScaleFactory::save(const IScaleDevice &record, bool insert) const
{
    auto copy = std::make_shared<RowSnapshot>(record);
    SyncModel *sync = m_syncModel;
    // The row and its queue row are stored together or not at all.
    return SqlTransaction::together([copy, sync, insert] {
        if (insert)
            DeviceRepo::asyncInsert(QList<const RowSnapshot *>{copy.get()}).waitForFinished();
        else
            DeviceRepo::asyncUpdate(*copy).waitForFinished();
        if (sync)
            sync->insert(copy.get()).waitForFinished();
    });
}

QFuture<IScaleDevice *> ScaleFactory::upsert(const QJsonObject &settings)
{
    const QString uuid = settings.value(QLatin1String("uuid")).toString();
    if (uuid.isEmpty()) {
        IScaleDevice *made = createDevice(settings);
        if (!made)
            return GuiSteps::failed<IScaleDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
        // Parented while unlisted, so it goes with the registry.
        made->setParent(this);
        connectDevice(made);
        QPointer<IScaleDevice> added(made);
        return GuiSteps::then<IScaleDevice *>(this, save(*made, true),
                                              [this, added](QFuture<void> saved) -> IScaleDevice * {
            try {
                saved.waitForFinished();
            } catch (...) {
                // Never listed: it lets its port go.
                if (added) {
                    added->disconnect();
                    delete added.data();
                }
                throw;
            }
            if (!added)
                return nullptr;
            added->setParent(nullptr);
            const int row = rowCount();
            beginInsertRows(QModelIndex(), row, row);
            m_devices.append(added.data());
            endInsertRows();
            return added.data();
        });
    }

    const int row = indexOf(uuid);
    if (row < 0)
        return GuiSteps::failed<IScaleDevice *>(TextException(tr("Устройство не найдено"), QString()));
    if (!knownProtocol(settings.value(QLatin1String("protocol")).toString()))
        return GuiSteps::failed<IScaleDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
    IScaleDevice *old = m_devices.at(row);
    const qint64 createdAt = old->created_at;
    // The old driver frees its port before the new one opens it, and the new
    // one takes the row at once: the list never holds a destroyed driver.
    delete old;
    IScaleDevice *made = createDevice(settings);
    made->uuid = uuid;
    made->created_at = createdAt;
    m_devices[row] = made;
    Q_EMIT dataChanged(index(row), index(row));
    connectDevice(made);
    return GuiSteps::then<IScaleDevice *>(this, save(*made, true), [this, uuid](QFuture<void> saved) {
        saved.waitForFinished();
        return byUuid(uuid);
    });
}

QFuture<void> ScaleFactory::remove(const QString &uuid)
{
    IScaleDevice *device = byUuid(uuid);
    if (!device)
        return GuiSteps::failed<void>(TextException(tr("Устройство не найдено"), QString()));
    const qint64 deletedAt = device->deleted_at;
    device->deleted_at = QDateTime::currentSecsSinceEpoch();
    QFuture<void> saved = save(*device, false);
    device->deleted_at = deletedAt;
    return GuiSteps::then<void>(this, saved, [this, uuid](QFuture<void> done) {
        done.waitForFinished();
        const int row = indexOf(uuid);
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        IScaleDevice *gone = m_devices.takeAt(row);
        endRemoveRows();
        delete gone;
    });
}
