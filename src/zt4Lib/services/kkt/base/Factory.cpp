#include "Factory.h"

#include "models/LegalEntityModel.h"
#include "services/kkt/atol/AtolKktDevice.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "services/kkt/mock/MockKktDevice.h"

namespace Kkt {

Factory::Factory(LegalEntityModel *legalEntityModel, SyncModel *syncModel, QObject *parent)
    : DeviceRegistry(Going::AtOnce, QStringLiteral("type"),
                     {QStringLiteral("legal_entity_id"), QStringLiteral("uuid"), QStringLiteral("name"),
                      QStringLiteral("type")},
                     syncModel, parent)
    , m_legalEntityModel(legalEntityModel)
{
}

Factory::~Factory()
{
    qDeleteAll(takeAll());
    // Registers still answering their last task outlive the registry: their relays must not call it.
    for (const QPointer<IDevice> &device : std::as_const(m_retiring)) {
        if (device) {
            disconnect(device, &IDevice::taskStartExecute, nullptr, nullptr);
            disconnect(device, &IDevice::taskEndExecute, nullptr, nullptr);
        }
    }
}

// --- Lookups ------------------------------------------------------------------

IDevice *Factory::kktByLegalEntity(int legalEntityId) const
{
    return firstWhere([legalEntityId](const IDevice *device) { return device->legal_entity_id == legalEntityId; });
}

HeldDevice Factory::holdByUuid(const QString &uuid) const
{
    return holdFirst([&uuid](const IDevice *device) { return device->uuid == uuid; });
}

HeldDevice Factory::holdByLegalEntity(int legalEntityId) const
{
    return holdFirst([legalEntityId](const IDevice *device) { return device->legal_entity_id == legalEntityId; });
}

// --- Making, starting and dropping registers ---------------------------------------

IDevice *Factory::make(const QString &type, const QJsonObject &data) const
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

void Factory::describe(IDevice *made, const QJsonObject &settings) const
{
    made->name = settings.value(QStringLiteral("name")).toString();
    made->type = settings.value(QStringLiteral("type")).toString();
    made->legal_entity_id = settings.value(QStringLiteral("legal_entity_id")).toInt(0);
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

void Factory::start(IDevice *device, bool reloaded)
{
    Q_UNUSED(reloaded)
    QPointer<IDevice> guard(device);
    const QString title = tr("Не удалось установить соединение с ККТ %1 и прочитать настройки").arg(device->kktName());
    thenHere<void>(device->scanKktSettings(), [this, guard, title](const QFuture<bool> &scanned) {
        // A register dropped meanwhile ends its scan false; that is no connection failure.
        if (!scanned.result() && guard && !guard->isRetired())
            Q_EMIT error(title, tr("Проверьте соединение"));
    });
}

void Factory::drop(IDevice *device)
{
    // The registry no longer follows it; the journal relays stay until it goes.
    disconnect(device, nullptr, this, nullptr);
    if (device->kktBusy())
        m_retiring.append(QPointer<IDevice>(device));
    device->retire();
}

// --- Registers' reports -----------------------------------------------------------

void Factory::onKktChanged(bool needSave)
{
    auto *device = qobject_cast<IDevice *>(sender());
    if (!device)
        return;
    device->updated_at = DeviceRows::now();
    noteChange(device, needSave, false);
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
