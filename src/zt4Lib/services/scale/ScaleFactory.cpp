#include "services/scale/ScaleFactory.h"

#include "services/scale/CasMScaleDevice.h"
#include "services/scale/MassaKScaleDevice.h"
#include "services/scale/Pos2MScaleDevice.h"

ScaleFactory::ScaleFactory(SyncModel *syncModel, QObject *parent)
    : DeviceRegistry(Going::AtOnce, QStringLiteral("protocol"),
                     {QStringLiteral("uuid"), QStringLiteral("name"), QStringLiteral("protocol"),
                      QStringLiteral("is_active"), QStringLiteral("is_auto_weight")},
                     syncModel, parent)
{
}

ScaleFactory::~ScaleFactory()
{
    // Each driver frees its port as it goes.
    qDeleteAll(takeAll());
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

IScaleDevice *ScaleFactory::activeScale() const
{
    return firstWhere([](const IScaleDevice *device) { return device->is_active; });
}

IScaleDevice *ScaleFactory::make(const QString &protocol, const QJsonObject &settings) const
{
    if (protocol == QLatin1String("casm"))
        return new CasMScaleDevice(settings);
    if (protocol == QLatin1String("pos2m"))
        return new Pos2MScaleDevice(settings);
    if (protocol == QLatin1String("massak"))
        return new MassaKScaleDevice(settings);
    return nullptr;
}

void ScaleFactory::start(IScaleDevice *device, bool reloaded)
{
    Q_UNUSED(reloaded)
    if (!device->connect())
        Q_EMIT error(tr("К \"%1\" не удалось подключиться").arg(device->name));
    QObject::connect(
        device, &IScaleDevice::error, device,
        [this, device](const QString &message) {
            Q_EMIT error(tr("\"%1\" произошла ошибка: %2").arg(device->name, message));
        },
        Qt::DirectConnection);
}
