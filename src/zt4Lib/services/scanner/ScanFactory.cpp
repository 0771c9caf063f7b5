#include "ScanFactory.h"

#include "BluetoothScannerDevice.h"
#include "ComScannerDevice.h"
#include "KeyboardScannerDevice.h"
#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "records/RowSnapshot.h"
#include "repositories/DeviceRepo.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

namespace {

const QString TYPE_COM = QStringLiteral("com");
const QString TYPE_KEYBOARD = QStringLiteral("keyboard");
const QString TYPE_BLUETOOTH = QStringLiteral("bluetooth");

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

ScanFactory::ScanFactory(SyncModel *syncModel, QObject *parent)
    : QAbstractListModel(parent)
    , m_syncModel(syncModel)
{
}

ScanFactory::~ScanFactory()
{
    const QList<IScannerDevice *> devices = std::exchange(m_devices, {});
    qDeleteAll(devices);
}

void ScanFactory::setTerminalUserId(int terminalUserId)
{
    m_terminalUserId = terminalUserId;
}

int ScanFactory::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant ScanFactory::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_devices.size())
        return {};
    const IScannerDevice *device = m_devices.at(row);
    switch (role) {
    case UuidRole:
        return device->uuid;
    case NameRole:
        return device->name;
    case TypeRole:
        return device->type;
    case JsonDataRole:
        return device->data;
    case ActionsRole:
        return device->jsonActions();
    case InfoRole:
        return device->info();
    case LastStatusRole:
        return device->lastStatus();
    default:
        return {};
    }
}

QHash<int, QByteArray> ScanFactory::roleNames() const
{
    return {{UuidRole, "uuid"},       {NameRole, "name"}, {TypeRole, "type"},
            {JsonDataRole, "jsonData"}, {ActionsRole, "actions"}, {InfoRole, "info"},
            {LastStatusRole, "lastStatus"}};
}

IScannerDevice *ScanFactory::byUuid(const QString &uuid) const
{
    const int row = indexOf(uuid);
    return row < 0 ? nullptr : m_devices.at(row);
}

int ScanFactory::indexOf(const QString &uuid) const
{
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices.at(row)->uuid == uuid)
            return row;
    }
    return -1;
}

IScannerDevice *ScanFactory::at(int index) const
{
    return index >= 0 && index < m_devices.size() ? m_devices.at(index) : nullptr;
}

void ScanFactory::disconnectAll()
{
    for (IScannerDevice *device : std::as_const(m_devices))
        device->disconnect();
}

IScannerDevice *ScanFactory::makeKind(const QString &type, const QJsonObject &settings)
{
    if (type == TYPE_COM)
        return new ComScannerDevice(settings);
    if (type == TYPE_KEYBOARD)
        return new KeyboardScannerDevice(settings);
    if (type == TYPE_BLUETOOTH)
        return new BluetoothScannerDevice(settings);
    return nullptr;
}

IScannerDevice *ScanFactory::createDevice(QJsonObject settings) const
{
    const QString type = settings.value(QLatin1String("type")).toString();
    IScannerDevice *device = makeKind(type, settings);
    if (!device)
        return nullptr;
    device->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    device->terminal_user_id = device->isShared() ? 0 : m_terminalUserId;
    device->name = settings.value(QLatin1String("name")).toString();
    device->type = type;
    for (const char *key : {"uuid", "name", "type"})
        settings.remove(QLatin1String(key));
    device->data = settings;
    const qint64 now = nowSeconds();
    device->created_at = now;
    device->updated_at = now;
    return device;
}

void ScanFactory::makeConnect(IScannerDevice *device)
{
    connect(
        device, &IScannerDevice::error, device,
        [this, device](const QString &message) {
            Q_EMIT error(tr("\"%1\" произошла ошибка: %2").arg(device->name, message));
        },
        Qt::DirectConnection);
    connect(device, &IScannerDevice::textScanned, this, &ScanFactory::textScanned);
    connect(device, &IScannerDevice::changed, this, &ScanFactory::reSave);
}

void ScanFactory::connectDevice(IScannerDevice *device)
{
    if (!device->connect())
        Q_EMIT error(tr("К \"%1\" не удалось подключиться").arg(device->name));
}

void ScanFactory::destroyDevice(IScannerDevice *device)
{
    const qsizetype row = m_devices.indexOf(device);
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_devices.removeAt(row);
        endRemoveRows();
    }
    device->disconnect();
    delete device;
}

QFuture<void> ScanFactory::update()
{
    const int terminalUserId = m_terminalUserId;
    QFuture<QList<QSqlRecord>> rows =
        DeviceRepo::asyncRemoveDeleted(DeviceRepo::scannerTable).then([terminalUserId](QSqlQuery) {
            // On the thread that ran the purge: the select runs there at once.
            QSqlQuery query = DeviceRepo::asyncSelect(DeviceRepo::scannerTable, terminalUserId).result();
            QList<QSqlRecord> records;
            while (query.next())
                records.append(query.record());
            return records;
        });
    return GuiSteps::then<void>(this, rows,
                                [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
}

void ScanFactory::install(const QList<QSqlRecord> &rows)
{
    ZT_SCOPE("ScanFactory::update");
    beginResetModel();
    // Each kind frees its port or filter when destroyed.
    const QList<IScannerDevice *> old = std::exchange(m_devices, {});
    qDeleteAll(old);
    for (const QSqlRecord &row : rows) {
        const QJsonDocument document =
            QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
        IScannerDevice *device = makeKind(row.value(QStringLiteral("type")).toString(),
                                          document.isObject() ? document.object() : QJsonObject());
        if (!device)
            continue;
        device->fromRecord(row);
        m_devices.append(device);
        // Wired first: a kind that fails at once reports it through its error.
        makeConnect(device);
        connectDevice(device);
    }
    endResetModel();
}

QFuture<void> ScanFactory::save(const IScannerDevice &device, bool insert) const
{
    auto copy = std::make_shared<RowSnapshot>(device);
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

QFuture<IScannerDevice *> ScanFactory::upsert(const QJsonObject &settings)
{
    ZT_SCOPE("ScanFactory::upsert");
    const QString uuid = settings.value(QLatin1String("uuid")).toString();
    if (uuid.isEmpty()) {
        IScannerDevice *made = createDevice(settings);
        if (!made)
            return GuiSteps::failed<IScannerDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
        // Owned by the registry until it is listed, so it goes with the registry.
        made->setParent(this);
        makeConnect(made);
        connectDevice(made);
        QPointer<IScannerDevice> added(made);
        return GuiSteps::then<IScannerDevice *>(this, save(*made, true), [this, added](QFuture<void> saved) {
            try {
                saved.waitForFinished();
            } catch (...) {
                // Never listed: it must not keep its port or keep scanning.
                if (added)
                    destroyDevice(added.data());
                throw;
            }
            if (!added)
                return static_cast<IScannerDevice *>(nullptr);
            added->setParent(nullptr);
            const int row = int(m_devices.size());
            beginInsertRows(QModelIndex(), row, row);
            m_devices.append(added.data());
            endInsertRows();
            return added.data();
        });
    }

    const int row = indexOf(uuid);
    if (row < 0)
        return GuiSteps::failed<IScannerDevice *>(TextException(tr("Устройство не найдено"), QString()));
    const QString type = settings.value(QLatin1String("type")).toString();
    IScannerDevice *probe = makeKind(type, QJsonObject());
    if (!probe)
        return GuiSteps::failed<IScannerDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
    delete probe;

    IScannerDevice *old = m_devices.at(row);
    const qint64 createdAt = old->created_at;
    // The form has no item for the calibrated separator keys: an edited
    // keyboard-wedge scanner keeps them.
    QJsonObject kept = settings;
    const QString gs1 = QStringLiteral("gs1");
    if (type == TYPE_KEYBOARD && old->type == TYPE_KEYBOARD && !kept.contains(gs1) && old->data.contains(gs1))
        kept.insert(gs1, old->data.value(gs1));
    // What the table still holds, should the new row not be written.
    QJsonObject stored = old->toJson();
    stored.insert(QStringLiteral("data"), old->data);
    // The old device goes first, freeing its port for the new one; the new one
    // takes its place at once, so the list never holds a destroyed device.
    delete old;
    IScannerDevice *made = createDevice(kept);
    made->uuid = uuid;
    made->created_at = createdAt;
    m_devices[row] = made;
    makeConnect(made);
    connectDevice(made);
    QPointer<IScannerDevice> replacement(made);
    return GuiSteps::then<IScannerDevice *>(this, save(*made, true), [this, replacement, uuid,
                                                                      stored](QFuture<void> saved) {
        try {
            saved.waitForFinished();
        } catch (...) {
            if (replacement)
                restore(replacement.data(), stored);
            throw;
        }
        const int now = indexOf(uuid);
        if (now >= 0)
            Q_EMIT dataChanged(index(now), index(now));
        return byUuid(uuid);
    });
}

QFuture<void> ScanFactory::remove(const QString &uuid)
{
    ZT_SCOPE("ScanFactory::remove");
    IScannerDevice *device = byUuid(uuid);
    if (!device)
        return GuiSteps::failed<void>(TextException(tr("Устройство не найдено"), QString()));
    device->deleted_at = nowSeconds();
    QFuture<void> saved = save(*device, false);
    QPointer<IScannerDevice> guard(device);
    return GuiSteps::then<void>(this, saved, [this, guard](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // Still a live scanner: the row was not marked.
            if (guard)
                guard->deleted_at = 0;
            throw;
        }
        if (guard)
            destroyDevice(guard.data());
    });
}

void ScanFactory::restore(IScannerDevice *replacement, const QJsonObject &stored)
{
    const qsizetype row = m_devices.indexOf(replacement);
    if (row < 0) {
        destroyDevice(replacement);
        return;
    }
    delete replacement;
    IScannerDevice *back = makeKind(stored.value(QLatin1String("type")).toString(),
                                    stored.value(QLatin1String("data")).toObject());
    back->fromJson(stored);
    m_devices[row] = back;
    makeConnect(back);
    connectDevice(back);
    Q_EMIT dataChanged(index(int(row)), index(int(row)));
}

void ScanFactory::reSave()
{
    auto *device = qobject_cast<IScannerDevice *>(sender());
    if (!device)
        return;
    const QString uuid = device->uuid;
    GuiSteps::then<void>(this, save(*device, false),
                         [this, uuid](QFuture<void> done) {
                             done.waitForFinished();
                             const int row = indexOf(uuid);
                             if (row >= 0)
                                 Q_EMIT dataChanged(index(row), index(row));
                         })
        .onFailed([](const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE,
                              "ScanFactory::reSave", __LINE__, Logger::Warning);
        });
}
