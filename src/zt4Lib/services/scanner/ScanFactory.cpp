#include "ScanFactory.h"

#include "BluetoothScannerDevice.h"
#include "ComScannerDevice.h"
#include "KeyboardScannerDevice.h"

namespace {

const QString TYPE_COM = QStringLiteral("com");
const QString TYPE_KEYBOARD = QStringLiteral("keyboard");
const QString TYPE_BLUETOOTH = QStringLiteral("bluetooth");

} // namespace

ScanFactory::ScanFactory(SyncModel *syncModel, QObject *parent)
    : DeviceRegistry(Going::AtOnce, QStringLiteral("type"),
                     {QStringLiteral("uuid"), QStringLiteral("name"), QStringLiteral("type")}, syncModel, parent)
{
}

ScanFactory::~ScanFactory()
{
    qDeleteAll(takeAll());
}

int ScanFactory::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ScanFactory::data(const QModelIndex &index, int role) const
{
    const IScannerDevice *device = at(index.row());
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

void ScanFactory::disconnectAll()
{
    for (IScannerDevice *device : devices())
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

IScannerDevice *ScanFactory::make(const QString &type, const QJsonObject &settings) const
{
    return makeKind(type, settings);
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

void ScanFactory::start(IScannerDevice *device, bool reloaded)
{
    Q_UNUSED(reloaded)
    // Wired first: a kind that fails at once reports it through its error.
    if (!device->connect())
        Q_EMIT error(tr("К \"%1\" не удалось подключиться").arg(device->name));
}

QJsonObject ScanFactory::edited(const QJsonObject &settings, const IScannerDevice &old) const
{
    // The form has no item for the calibrated separator keys: an edited
    // keyboard-wedge scanner keeps them.
    QJsonObject kept = settings;
    const QString gs1 = QStringLiteral("gs1");
    if (settings.value(QLatin1String("type")).toString() == TYPE_KEYBOARD && old.type == TYPE_KEYBOARD &&
        !kept.contains(gs1) && old.data.contains(gs1))
        kept.insert(gs1, old.data.value(gs1));
    return kept;
}

void ScanFactory::refused(IScannerDevice *replacement, const QJsonObject &stored)
{
    IScannerDevice *back = makeKind(stored.value(QLatin1String("type")).toString(),
                                    stored.value(QLatin1String("data")).toObject());
    back->fromJson(stored);
    makeConnect(back);
    if (!putInPlace(replacement, back))
        delete back;
}

void ScanFactory::reSave()
{
    if (auto *device = qobject_cast<IScannerDevice *>(sender()))
        noteChange(device, true, true);
}
