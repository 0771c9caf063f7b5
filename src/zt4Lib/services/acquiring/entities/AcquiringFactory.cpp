#include "AcquiringFactory.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "records/RowSnapshot.h"
#include "repositories/DeviceRepo.h"
#include "services/acquiring/sber/AcquiringSber.h"
#include "services/acquiring/smartsale/AcquiringSmartSale.h"
#include "services/acquiring/yandexlunch/AcquiringYandexLunch.h"
#include "services/acquiring/yapay/AcquiringYaPay.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QPointer>
#include <QUuid>

namespace {

const QString TYPE_SBER = QStringLiteral("sber");
const QString TYPE_YALUNCH = QStringLiteral("yalunch");
const QString TYPE_SMARTSALE = QStringLiteral("smartsale");
const QString TYPE_YAPAY = QStringLiteral("yapay");

// The device class of a type word; null for a word it does not know.
IAcquiringDevice *builtIn(const QString &type, const QJsonObject &json)
{
    if (type == TYPE_SBER)
        return new Sber::Acquiring(json);
    if (type == TYPE_YALUNCH)
        return new AcquiringYandexLunch(json);
    if (type == TYPE_SMARTSALE)
        return new SmartSale::Acquiring(json);
    if (type == TYPE_YAPAY)
        return new YaPay::Acquiring(json);
    return nullptr;
}

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

AcquiringFactory::AcquiringFactory(SyncModel *syncModel, QObject *parent)
    : QAbstractListModel(parent)
    , m_syncModel(syncModel)
    , m_maker(builtIn)
{
}

AcquiringFactory::~AcquiringFactory()
{
    setDevices({});
}

void AcquiringFactory::setTerminalUserId(int terminalUserId)
{
    m_terminalUserId = terminalUserId;
}

int AcquiringFactory::rowCount(const QModelIndex &) const
{
    QMutexLocker lock(&m_mutex);
    return int(m_devices.size());
}

QVariant AcquiringFactory::data(const QModelIndex &index, int role) const
{
    IAcquiringDevice *device = at(index.row());
    if (!device)
        return {};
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
    case LastStatusRole:
        return device->lastStatus();
    default:
        return {};
    }
}

QHash<int, QByteArray> AcquiringFactory::roleNames() const
{
    return {{UuidRole, "uuid"},         {NameRole, "name"},       {TypeRole, "type"},
            {JsonDataRole, "jsondata"}, {ActionsRole, "actions"}, {LastStatusRole, "lastStatus"}};
}

IAcquiringDevice *AcquiringFactory::byUuid(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (IAcquiringDevice *device : m_devices) {
        if (device->uuid == uuid)
            return device;
    }
    return nullptr;
}

int AcquiringFactory::indexOf(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices.at(row)->uuid == uuid)
            return row;
    }
    return -1;
}

IAcquiringDevice *AcquiringFactory::at(int row) const
{
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
}

IAcquiringDevice *AcquiringFactory::byPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const
{
    return holdByPaymentTypeAndLegalEntityId(paymentTypeId, legalEntityId).get();
}

HeldAcquiringDevice AcquiringFactory::holdByPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const
{
    QMutexLocker lock(&m_mutex);
    for (IAcquiringDevice *device : m_devices) {
        if (device->payment_type_id == paymentTypeId && device->legal_entity_id == legalEntityId)
            return HeldAcquiringDevice(device);
    }
    return {};
}

QList<IAcquiringDevice *> AcquiringFactory::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

IAcquiringDevice *AcquiringFactory::createDevice(QJsonObject json) const
{
    IAcquiringDevice *device = m_maker(json.value(QLatin1String("type")).toString(), json);
    if (!device)
        return nullptr;
    device->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 now = nowSeconds();
    for (const char *key : {"uuid", "name", "type", "payment_type_id", "legal_entity_id"})
        json.remove(QLatin1String(key));
    device->data = json;
    device->terminal_user_id = device->isShared() ? 0 : m_terminalUserId;
    device->created_at = now;
    device->updated_at = now;
    return device;
}

void AcquiringFactory::makeConnections(IAcquiringDevice *device)
{
    connect(
        device, &IAcquiringDevice::error, device,
        [this, device](const QString &message) {
            Q_EMIT error(tr("С '%1' произошла ошибка: %2").arg(device->name, message));
        },
        Qt::DirectConnection);
    connect(device, &IAcquiringDevice::changed, this, &AcquiringFactory::onDeviceChanged);
}

void AcquiringFactory::setDevices(const QList<IAcquiringDevice *> &devices)
{
    QList<IAcquiringDevice *> old;
    {
        QMutexLocker lock(&m_mutex);
        old = m_devices;
        m_devices = devices;
    }
    for (IAcquiringDevice *device : std::as_const(old)) {
        if (!devices.contains(device))
            device->retire();
    }
}

QFuture<void> AcquiringFactory::update()
{
    ZT_SCOPE("update");
    const int terminalUserId = m_terminalUserId;
    QFuture<QList<QSqlRecord>> rows =
        DeviceRepo::asyncRemoveDeleted(DeviceRepo::acquiringTable).then([terminalUserId](QSqlQuery) {
            // On the thread that ran the purge: the select runs there at once.
            QSqlQuery query = DeviceRepo::asyncSelect(DeviceRepo::acquiringTable, terminalUserId).result();
            QList<QSqlRecord> records;
            while (query.next())
                records.append(query.record());
            return records;
        });
    return GuiSteps::then<void>(this, rows, [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
}

void AcquiringFactory::install(const QList<QSqlRecord> &rows)
{
    beginResetModel();
    setDevices({});
    QList<IAcquiringDevice *> built;
    for (const QSqlRecord &row : rows) {
        const QJsonDocument data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
        IAcquiringDevice *device =
            m_maker(row.value(QStringLiteral("type")).toString(), data.isObject() ? data.object() : QJsonObject());
        if (!device)
            continue;
        device->fromRecord(row);
        built.append(device);
        {
            QMutexLocker lock(&m_mutex);
            m_devices = built;
        }
        if (!device->connectToTerminal(connectTimeoutMs))
            Q_EMIT error(tr("К %1 не удалось подключиться").arg(device->name));
        makeConnections(device);
    }
    endResetModel();
}

QFuture<void> AcquiringFactory::save(const IAcquiringDevice *device, bool insert) const
{
    auto copy = std::make_shared<RowSnapshot>(*device);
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

QFuture<void> AcquiringFactory::upsert(const QJsonObject &json)
{
    ZT_SCOPE("upsert");
    const QString uuid = json.value(QLatin1String("uuid")).toString();
    if (uuid.isEmpty()) {
        IAcquiringDevice *made = createDevice(json);
        if (!made)
            return GuiSteps::failed<void>(TextException(tr("Неизвестный тип устройства"), QString()));
        QPointer<IAcquiringDevice> added(made);
        return GuiSteps::then<void>(this, save(made, true), [this, added](QFuture<void> saved) {
            try {
                saved.waitForFinished();
            } catch (...) {
                if (added)
                    added->retire();
                throw;
            }
            if (!added)
                return;
            const int row = rowCount();
            beginInsertRows(QModelIndex(), row, row);
            {
                QMutexLocker lock(&m_mutex);
                m_devices.append(added.data());
            }
            endInsertRows();
            added->connectToTerminal(connectTimeoutMs);
            makeConnections(added.data());
        });
    }

    IAcquiringDevice *old = byUuid(uuid);
    if (!old)
        return GuiSteps::failed<void>(TextException(tr("Устройство не найдено"), QString()));
    IAcquiringDevice *made = createDevice(json);
    if (!made)
        return GuiSteps::failed<void>(TextException(tr("Неизвестный тип устройства"), QString()));
    made->uuid = uuid;
    made->created_at = old->created_at;
    QPointer<IAcquiringDevice> replacement(made);
    QPointer<IAcquiringDevice> replaced(old);
    return GuiSteps::then<void>(this, save(made, true), [this, replacement, replaced](QFuture<void> saved) {
        try {
            saved.waitForFinished();
        } catch (...) {
            if (replacement)
                replacement->retire();
            throw;
        }
        QList<IAcquiringDevice *> list = devices();
        const qsizetype row = replaced ? list.indexOf(replaced.data()) : -1;
        if (!replacement)
            return;
        if (row < 0) {
            // Removed meanwhile: the replacement has no row to take.
            replacement->retire();
            return;
        }
        list[row] = replacement.data();
        setDevices(list);
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
        replacement->connectToTerminal(connectTimeoutMs);
        makeConnections(replacement.data());
    });
}

QFuture<void> AcquiringFactory::remove(const QString &uuid)
{
    ZT_SCOPE("remove");
    IAcquiringDevice *device = byUuid(uuid);
    if (!device)
        return GuiSteps::failed<void>(TextException(tr("Устройство не найдено"), QString()));
    const qint64 deletedAt = device->deleted_at;
    device->deleted_at = nowSeconds();
    QFuture<void> saved = save(device, false);
    device->deleted_at = deletedAt;
    QPointer<IAcquiringDevice> guard(device);
    return GuiSteps::then<void>(this, saved, [this, guard](QFuture<void> done) {
        done.waitForFinished();
        if (!guard)
            return;
        QList<IAcquiringDevice *> list = devices();
        const qsizetype row = list.indexOf(guard.data());
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        list.removeAt(row);
        setDevices(list);
        endRemoveRows();
    });
}

void AcquiringFactory::onDeviceChanged(bool needSave)
{
    auto *device = qobject_cast<IAcquiringDevice *>(sender());
    if (!device)
        return;
    const int row = indexOf(device->uuid);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
    if (!needSave)
        return;
    save(device, false).onFailed([](const AppException &e) {
        Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE,
                          "AcquiringFactory::onDeviceChanged", __LINE__, Logger::Warning);
    });
}
