#include "Factory.h"

#include "core/GuiSteps.h"
#include "records/RowSnapshot.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "models/LegalEntityModel.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "repositories/DeviceRepo.h"
#include "services/kkt/atol/AtolKktDevice.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "services/kkt/mock/MockKktDevice.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>
#include <QFuture>

namespace Kkt {

namespace {

// A register's row as it was when the write was asked for, so the change
// queue reads no live object from a pool thread.
using RecordCopy = RowSnapshot;

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The GUI-thread step and the failed future are the core's shared ones.
template <typename R, typename T, typename Step>
QFuture<R> thenOnGui(QObject *context, QFuture<T> source, Step step)
{
    return GuiSteps::then<R>(context, std::move(source), std::move(step));
}

using GuiSteps::failed;

} // namespace

Factory::Factory(LegalEntityModel *legalEntityModel, SyncModel *syncModel, QObject *parent)
    : IFactory(parent)
    , m_syncModel(syncModel)
    , m_legalEntityModel(legalEntityModel)
{
}

Factory::~Factory()
{
    QList<IDevice *> devices;
    {
        QMutexLocker lock(&m_mutex);
        devices.swap(m_devices);
    }
    for (IDevice *device : std::as_const(devices))
        delete device;
    // Registers still answering their last task outlive the registry: their relays must not call it.
    for (const QPointer<IDevice> &device : std::as_const(m_retiring)) {
        if (device) {
            disconnect(device, &IDevice::taskStartExecute, nullptr, nullptr);
            disconnect(device, &IDevice::taskEndExecute, nullptr, nullptr);
        }
    }
}

// --- Lookups ------------------------------------------------------------------

int Factory::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return size();
}

IDevice *Factory::kkt(int index) const
{
    QMutexLocker lock(&m_mutex);
    return index >= 0 && index < m_devices.size() ? m_devices.at(index) : nullptr;
}

IDevice *Factory::byUuid(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (IDevice *device : m_devices) {
        if (device->uuid == uuid)
            return device;
    }
    return nullptr;
}

int Factory::indexOf(IDevice *device) const
{
    QMutexLocker lock(&m_mutex);
    return int(m_devices.indexOf(device));
}

int Factory::indexOf(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_devices.size(); ++row) {
        if (m_devices.at(row)->uuid == uuid)
            return row;
    }
    return -1;
}

IDevice *Factory::kktByLegalEntity(int legalEntityId) const
{
    QMutexLocker lock(&m_mutex);
    for (IDevice *device : m_devices) {
        if (device->legal_entity_id == legalEntityId)
            return device;
    }
    return nullptr;
}

int Factory::size() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_devices.size());
}

QList<IDevice *> Factory::getList() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

HeldDevice Factory::holdByUuid(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (IDevice *device : m_devices) {
        if (device->uuid == uuid)
            return HeldDevice(device);
    }
    return HeldDevice();
}

HeldDevice Factory::holdByLegalEntity(int legalEntityId) const
{
    QMutexLocker lock(&m_mutex);
    for (IDevice *device : m_devices) {
        if (device->legal_entity_id == legalEntityId)
            return HeldDevice(device);
    }
    return HeldDevice();
}

QList<HeldDevice> Factory::holdAll() const
{
    QMutexLocker lock(&m_mutex);
    QList<HeldDevice> held;
    held.reserve(m_devices.size());
    for (IDevice *device : m_devices)
        held.append(HeldDevice(device));
    return held;
}

void Factory::setTerminalUserId(int id)
{
    m_terminalUserId = id;
}

void Factory::adopt(IDevice *device)
{
    makeConnect(device);
    const int row = size();
    beginInsertRows(QModelIndex(), row, row);
    {
        QMutexLocker lock(&m_mutex);
        m_devices.append(device);
    }
    endInsertRows();
}

// --- Making registers -----------------------------------------------------------

bool Factory::canMake(const QString &type)
{
    return type == TYPE_ATOL || type == TYPE_KASSATKA;
}

IDevice *Factory::make(const QString &type, const QJsonObject &data)
{
    if (type == TYPE_ATOL) {
        if (data.value(QStringLiteral("is_mock")).toBool(false))
            return new Mock::KktDevice(data);
        return new Atol::KktDevice(data);
    }
    if (type == TYPE_KASSATKA)
        return new Kassatka::KktDevice(data);
    return nullptr;
}

IDevice *Factory::createDevice(QJsonObject settings) const
{
    const QString type = settings.value(QStringLiteral("type")).toString();
    IDevice *device = make(type, settings);
    if (!device)
        return nullptr;
    device->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    device->terminal_user_id = device->isShared() ? 0 : m_terminalUserId;
    device->name = settings.value(QStringLiteral("name")).toString();
    device->type = type;
    device->legal_entity_id = settings.value(QStringLiteral("legal_entity_id")).toInt(0);
    for (const char *key : {"legal_entity_id", "uuid", "name", "type"})
        settings.remove(QLatin1String(key));
    device->data = settings;
    device->created_at = device->updated_at = nowSeconds();
    return device;
}

void Factory::makeConnect(IDevice *device)
{
    connect(device, &IDevice::kktConnectedChanged, this, &Factory::onkktConnectedChanged);
    connect(device, &IDevice::changed, this, &Factory::onKktChanged);
    connect(device, &IDevice::serialNumberActuallyChanged, this, &Factory::onSerialNumberChanged);
    connect(device, &IDevice::dateTimeIsError, this, &Factory::onDateTimeIsError);
    // Relayed where the register emits, so the journal sees start and end in
    // order; bound to the register, they end with it.
    connect(
        device, &IDevice::taskStartExecute, device,
        [this, device](const QString &uuid, const QString &taskName, const QJsonDocument &task) {
            Q_EMIT deviceStartExecute(device->uuid, uuid, taskName, task);
        },
        Qt::DirectConnection);
    connect(
        device, &IDevice::taskEndExecute, device,
        [this, device](const QString &uuid, const QJsonDocument &answer, int errorCode, const QString &error) {
            Q_EMIT deviceEndExecute(device->uuid, uuid, answer, errorCode, error);
        },
        Qt::DirectConnection);
}

void Factory::scan(IDevice *device)
{
    QPointer<IDevice> guard(device);
    const QString title = tr("Не удалось установить соединение с ККТ %1 и прочитать настройки").arg(device->kktName());
    thenOnGui<void>(this, device->scanKktSettings(), [this, guard, title](const QFuture<bool> &scanned) {
        // A register dropped meanwhile ends its scan false; that is no connection failure.
        if (!scanned.result() && guard && !guard->isRetired())
            Q_EMIT error(title, tr("Проверьте соединение"));
    });
}

void Factory::connectAll()
{
    for (int row = 0; row < size(); ++row) {
        if (IDevice *device = kkt(row))
            scan(device);
    }
}

void Factory::dispose(IDevice *device)
{
    // The registry no longer follows it; the journal relays stay until it goes.
    disconnect(device, nullptr, this, nullptr);
    if (device->kktBusy())
        m_retiring.append(QPointer<IDevice>(device));
    device->retire();
}

// --- Reload, add, replace, remove ------------------------------------------------

QFuture<void> Factory::update()
{
    ZT_SCOPE("update");
    const int terminalUserId = m_terminalUserId;
    QFuture<QList<QSqlRecord>> rows =
        DeviceRepo::asyncRemoveDeleted(DeviceRepo::kktTable).then([terminalUserId](QSqlQuery) {
            // On the thread that ran the purge: the select runs there at once.
            QSqlQuery query = DeviceRepo::asyncSelect(DeviceRepo::kktTable, terminalUserId).result();
            QList<QSqlRecord> records;
            while (query.next())
                records.append(query.record());
            return records;
        });
    return thenOnGui<void>(this, rows, [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
}

void Factory::install(const QList<QSqlRecord> &rows)
{
    ZT_SCOPE("install");
    beginResetModel();
    QList<IDevice *> old;
    {
        QMutexLocker lock(&m_mutex);
        old.swap(m_devices);
    }
    for (IDevice *device : std::as_const(old))
        dispose(device);
    QList<IDevice *> built;
    for (const QSqlRecord &row : rows) {
        const QString type = row.value(QStringLiteral("type")).toString();
        const QJsonDocument data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
        IDevice *device = make(type, data.isObject() ? data.object() : QJsonObject());
        if (!device)
            continue;
        device->fromRecord(row);
        makeConnect(device);
        built.append(device);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_devices = built;
    }
    endResetModel();
    connectAll();
}

QFuture<void> Factory::save(IDevice *device, bool insert)
{
    auto copy = std::make_shared<RecordCopy>(*device);
    SyncModel *sync = m_syncModel;
    // The row and its queue row are stored together or not at all.
    return SqlTransaction::together([copy, sync, insert] {
        if (insert)
            DeviceRepo::asyncInsert(QList<const RecordCopy *>{copy.get()}).waitForFinished();
        else
            DeviceRepo::asyncUpdate(*copy).waitForFinished();
        if (sync)
            sync->insert(copy.get()).waitForFinished();
    });
}

QFuture<IDevice *> Factory::upsert(const QJsonObject &settings)
{
    ZT_SCOPE("upsert");
    const QString uuid = settings.value(QStringLiteral("uuid")).toString();
    const QString type = settings.value(QStringLiteral("type")).toString();
    if (uuid.isEmpty()) {
        IDevice *device = createDevice(settings);
        if (!device)
            return failed<IDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
        makeConnect(device);
        scan(device);
        QPointer<IDevice> guard(device);
        return thenOnGui<IDevice *>(this, save(device, true), [this, guard](VoidFuture saved) -> IDevice * {
            saved.waitForFinished();
            if (!guard || guard->isRetired())
                throw TextException(tr("Устройство не найдено"), QString());
            const int row = size();
            beginInsertRows(QModelIndex(), row, row);
            {
                QMutexLocker lock(&m_mutex);
                m_devices.append(guard.data());
            }
            endInsertRows();
            return guard.data();
        });
    }

    IDevice *old = byUuid(uuid);
    if (!old)
        return failed<IDevice *>(TextException(tr("Устройство не найдено"), QString()));
    if (!canMake(type))
        return failed<IDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
    const qint64 createdAt = old->created_at;
    IDevice *device = createDevice(settings);
    device->uuid = uuid;
    device->created_at = createdAt;
    // The row takes the new register at once, so no reader meets the old one once it is dropped.
    {
        QMutexLocker lock(&m_mutex);
        const qsizetype row = m_devices.indexOf(old);
        m_devices[row] = device;
    }
    dispose(old);
    makeConnect(device);
    scan(device);
    QPointer<IDevice> guard(device);
    return thenOnGui<IDevice *>(this, save(device, true), [this, guard](VoidFuture saved) -> IDevice * {
        saved.waitForFinished();
        if (!guard || guard->isRetired())
            throw TextException(tr("Устройство не найдено"), QString());
        const int row = indexOf(guard.data());
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
        return guard.data();
    });
}

QFuture<void> Factory::remove(const QString &uuid)
{
    ZT_SCOPE("remove");
    IDevice *device = byUuid(uuid);
    if (!device)
        return failed<void>(TextException(tr("Устройство не найдено"), QString()));
    device->deleted_at = device->updated_at = nowSeconds();
    QPointer<IDevice> guard(device);
    return thenOnGui<void>(this, save(device, false), [this, guard](VoidFuture saved) {
        saved.waitForFinished();
        // The list may have changed meanwhile: take the register's row now, if it is still there.
        const int row = guard ? indexOf(guard.data()) : -1;
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        {
            QMutexLocker lock(&m_mutex);
            m_devices.removeAt(row);
        }
        dispose(guard.data());
        endRemoveRows();
    });
}

// --- Registers' reports -----------------------------------------------------------

void Factory::onKktChanged(bool needSave)
{
    auto *device = qobject_cast<IDevice *>(sender());
    if (!device)
        return;
    device->updated_at = nowSeconds();
    const int row = indexOf(device->uuid);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
    if (!needSave)
        return;
    save(device, false).onFailed([](const AppException &e) {
        Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, "onKktChanged",
                          __LINE__, Logger::Warning);
    });
}

void Factory::onSerialNumberChanged(QString oldValue, QString newValue)
{
    if (auto *device = qobject_cast<IDevice *>(sender()))
        Q_EMIT serialNumberChanged(device->kktName(), oldValue, newValue);
}

void Factory::onkktConnectedChanged()
{
    auto *device = qobject_cast<IDevice *>(sender());
    if (!device)
        return;
    const int row = indexOf(device);
    if (device->kktConnected())
        Q_EMIT kktConnected(device);
    else
        Q_EMIT kktDisconnected(device);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

void Factory::onDateTimeIsError(QDateTime datetime)
{
    auto *device = qobject_cast<IDevice *>(sender());
    if (!device)
        return;
    const QString state = device->shiftStateName();
    Q_EMIT dateTimeIsError(device, datetime, state == QStringLiteral("opened") || state == QStringLiteral("expired"));
}

// --- List roles -------------------------------------------------------------------

QHash<int, QByteArray> Factory::roleNames() const
{
    return {
        {UuidRole, "uuid"},
        {NameRole, "name"},
        {TypeRole, "type"},
        {IsConnectedRole, "isConnected"},
        {IsBusyRole, "isBusy"},
        {LegalEntityNameRole, "legalEntityName"},
        {DeviceModelRole, "deviceModel"},
        {ModelCodeRole, "modelCode"},
        {SerialNumberRole, "serialNumber"},
        {ConfigurationVersionRole, "configurationVersion"},
        {FfdVersionRole, "ffdVersion"},
        {FirmwareVersionRole, "firmwareVersion"},
        {ReceiptLineLengthRole, "receiptLineLength"},
        {ReceiptLineLengthPixRole, "receiptLineLengthPix"},
        {DeviceDateTimeRole, "deviceDateTime"},
        {FnNumberRole, "fnNumber"},
        {FnFfdVersionRole, "fnFfdVersion"},
        {FnModelRole, "fnModel"},
        {FnContainsKeysUpdaterServerUriRole, "fnContainsKeysUpdaterServerUri"},
        {FnLivePhaseRole, "fnLivePhase"},
        {FnNumberOfRegistrationsRole, "fnNumberOfRegistrations"},
        {FnRegistrationsRemainingRole, "fnRegistrationsRemaining"},
        {FnValidityDateRole, "fnValidityDate"},
        {FnVersionRole, "fnVersion"},
        {FnCriticalErrorRole, "fnCriticalError"},
        {FnMemoryOverflowRole, "fnMemoryOverflow"},
        {FnNeedReplacementRole, "fnNeedReplacement"},
        {FnOfdTimeoutRole, "fnOfdTimeout"},
        {FnResourceExhaustedRole, "fnResourceExhausted"},
        {FnStateDescriptionRole, "fnStateDescription"},
        {ShiftStateNameRole, "shiftStateName"},
        {TaskQueueCountRole, "taskQueueCount"},
        {RegistrationNumberRole, "registrationNumber"},
        {OfdNameRole, "ofdName"},
        {LastSuccessConnectionAtRole, "lastSuccessConnectionAt"},
        {NotSentCountRole, "notSentCount"},
        {NetworkErrorRole, "networkError"},
        {OfdErrorRole, "ofdError"},
        {FnErrorRole, "fnError"},
    };
}

QString Factory::fnStateDescription(const IDevice *device)
{
    QStringList alarms;
    if (device->fnCriticalError())
        alarms << QStringLiteral("Критическая ошибка фискального накопителя");
    if (device->fnMemoryOverflow())
        alarms << QStringLiteral("Память фискального накопителя переполнена");
    if (device->fnNeedReplacement())
        alarms << QStringLiteral("Требуется срочная замена фискального накопителя");
    if (device->fnOfdTimeout())
        alarms << QStringLiteral("Превышено время ожидания ответа от ОФД");
    if (device->fnResourceExhausted())
        alarms << QStringLiteral("Исчерпан ресурс фискального накопителя");
    return alarms.isEmpty() ? tr("без ошибок") : alarms.join(QLatin1Char('\n'));
}

QVariant Factory::data(const QModelIndex &index, int role) const
{
    const IDevice *d = kkt(index.row());
    if (!d)
        return QVariant();
    switch (role) {
    case UuidRole: return d->uuid;
    case NameRole: return d->name;
    case TypeRole: return d->type;
    case IsConnectedRole: return d->kktConnected();
    case IsBusyRole: return d->kktBusy();
    case LegalEntityNameRole:
        return m_legalEntityModel ? m_legalEntityModel->byId(d->legal_entity_id).name : QString();
    case DeviceModelRole: return d->model_name;
    case ModelCodeRole: return d->modelCode();
    case SerialNumberRole: return d->serial_number;
    case ConfigurationVersionRole: return d->configuration_version;
    case FfdVersionRole: return d->ffd_version;
    case FirmwareVersionRole: return d->firmwareVersion();
    case ReceiptLineLengthRole: return d->receiptLineLength();
    case ReceiptLineLengthPixRole: return d->receiptLineLengthPix();
    case DeviceDateTimeRole: return d->deviceDateTime();
    case FnNumberRole: return d->fn_number;
    case FnFfdVersionRole: return d->fnFfdVersion();
    case FnModelRole: return d->fnModel();
    case FnContainsKeysUpdaterServerUriRole: return d->fnContainsKeysUpdaterServerUri();
    case FnLivePhaseRole: return d->fnLivePhase();
    case FnNumberOfRegistrationsRole: return d->fnNumberOfRegistrations();
    case FnRegistrationsRemainingRole: return d->fnRegistrationsRemaining();
    case FnValidityDateRole: return d->fn_validity_date;
    case FnVersionRole: return d->fn_version;
    case FnCriticalErrorRole: return d->fnCriticalError();
    case FnMemoryOverflowRole: return d->fnMemoryOverflow();
    case FnNeedReplacementRole: return d->fnNeedReplacement();
    case FnOfdTimeoutRole: return d->fnOfdTimeout();
    case FnResourceExhaustedRole: return d->fnResourceExhausted();
    case FnStateDescriptionRole: return fnStateDescription(d);
    case ShiftStateNameRole: return d->shiftStateName();
    case TaskQueueCountRole: return d->taskQueueCount();
    case RegistrationNumberRole: return d->registration_number;
    case OfdNameRole: return d->ofd_name;
    case LastSuccessConnectionAtRole: return d->last_success_connection_at;
    case NotSentCountRole: return d->not_sent_count;
    case NetworkErrorRole: return d->network_error;
    case OfdErrorRole: return d->ofd_error;
    case FnErrorRole: return d->fn_error;
    default: return QVariant();
    }
}

} // namespace Kkt
