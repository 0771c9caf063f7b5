#include "AcquiringFactory.h"

#include "services/acquiring/sber/AcquiringSber.h"
#include "services/acquiring/smartsale/AcquiringSmartSale.h"
#include "services/acquiring/yandexlunch/AcquiringYandexLunch.h"
#include "services/acquiring/yapay/AcquiringYaPay.h"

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

} // namespace

AcquiringFactory::AcquiringFactory(SyncModel *syncModel, QObject *parent)
    : DeviceRegistry(Going::OnceStored, QStringLiteral("type"),
                     {QStringLiteral("uuid"), QStringLiteral("name"), QStringLiteral("type"),
                      QStringLiteral("payment_type_id"), QStringLiteral("legal_entity_id")},
                     syncModel, parent)
    , m_maker(builtIn)
{
}

AcquiringFactory::~AcquiringFactory()
{
    for (IAcquiringDevice *device : takeAll())
        device->retire();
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

IAcquiringDevice *AcquiringFactory::byPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const
{
    return holdByPaymentTypeAndLegalEntityId(paymentTypeId, legalEntityId).get();
}

HeldAcquiringDevice AcquiringFactory::holdByPaymentTypeAndLegalEntityId(int paymentTypeId, int legalEntityId) const
{
    return holdFirst([paymentTypeId, legalEntityId](const IAcquiringDevice *device) {
        return device->payment_type_id == paymentTypeId && device->legal_entity_id == legalEntityId;
    });
}

QFuture<void> AcquiringFactory::upsert(const QJsonObject &json)
{
    return QFuture<void>(DeviceRegistry::upsert(json));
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

void AcquiringFactory::start(IAcquiringDevice *device, bool reloaded)
{
    if (!device->connectToTerminal(connectTimeoutMs) && reloaded)
        Q_EMIT error(tr("К %1 не удалось подключиться").arg(device->name));
    makeConnections(device);
}

void AcquiringFactory::drop(IAcquiringDevice *device)
{
    // A payment still holding it may end with a change: the row is no longer its to write.
    disconnect(device, &IAcquiringDevice::changed, this, nullptr);
    device->retire();
}

void AcquiringFactory::onDeviceChanged(bool needSave)
{
    if (auto *device = qobject_cast<IAcquiringDevice *>(sender()))
        noteChange(device, needSave, false);
}
