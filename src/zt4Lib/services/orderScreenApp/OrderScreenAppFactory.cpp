#include "services/orderScreenApp/OrderScreenAppFactory.h"

#include "env/AppEnv.h"

#include <QJsonDocument>

OrderScreenAppFactory::OrderScreenAppFactory(AppEnv *env, QObject *parent)
    // No type word: every row is a display. Name and uuid have columns of their own.
    : DeviceRegistry(Going::AtOnce, QString(), {QStringLiteral("uuid"), QStringLiteral("name")},
                     env ? &env->syncModel : nullptr, parent)
    , m_env(env)
{
    if (!m_env)
        return;
    connect(&m_env->commonConfig, &PrivateEnvVariable::changed, this, [this] {
        writeToOrderScreenApps(QStringLiteral("app_logo"),
                               {{QStringLiteral("logo"), m_env->commonConfig.value().logo}});
    });
    connect(&m_env->promoImageModel, &PromoImageModel::updated, this,
            [this](const QJsonObject &images) { writeToOrderScreenApps(QStringLiteral("promo_image"), images); });
}

OrderScreenAppFactory::~OrderScreenAppFactory()
{
    qDeleteAll(takeAll());
}

QVariant OrderScreenAppFactory::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const OrderScreenAppDevice *device = at(index.row());
    if (!device)
        return {};
    switch (role) {
    case UuidRole:
        return device->uuid;
    case NameRole:
        return device->name;
    case IpAddressRole:
        return device->ipAddress;
    case IsConnectedRole:
        return device->isConnected();
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderScreenAppFactory::roleNames() const
{
    return {{UuidRole, "uuid"}, {NameRole, "name"}, {IpAddressRole, "ipAddress"}, {IsConnectedRole, "isConnected"}};
}

void OrderScreenAppFactory::takeTerminalUser()
{
    if (m_env)
        setTerminalUserId(m_env->terminalConfig.value().user_id);
}

QFuture<void> OrderScreenAppFactory::update()
{
    takeTerminalUser();
    return DeviceRegistry::update();
}

QFuture<void> OrderScreenAppFactory::append(QJsonObject settings)
{
    takeTerminalUser();
    // Always a new display: the form edits none.
    settings.remove(QStringLiteral("uuid"));
    return upsert(settings).then([](OrderScreenAppDevice *) {});
}

QFuture<void> OrderScreenAppFactory::remove(const QString &uuid)
{
    if (!byUuid(uuid))
        return QtFuture::makeReadyFuture();
    return DeviceRegistry::remove(uuid);
}

QByteArray OrderScreenAppFactory::message(const QString &path, const QJsonObject &content)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("content"), content}})
        .toJson(QJsonDocument::Compact);
}

void OrderScreenAppFactory::writeToOrderScreenApps(const QString &path, const QJsonObject &content)
{
    const QByteArray frame = message(path, content);
    // A display that is down gets nothing now; it catches up when it connects.
    for (OrderScreenAppDevice *device : devices()) {
        if (device->isConnected())
            device->sendMessage(frame);
    }
}

OrderScreenAppDevice *OrderScreenAppFactory::make(const QString &type, const QJsonObject &settings) const
{
    Q_UNUSED(type)
    return new OrderScreenAppDevice(settings);
}

void OrderScreenAppFactory::wire(OrderScreenAppDevice *device)
{
    connect(device, &OrderScreenAppDevice::isConnectedChanged, this,
            [this, device] { onIsConnectedChanged(device); });
    connect(device, &OrderScreenAppDevice::failedConnection, this, &OrderScreenAppFactory::failedConnection);
}

void OrderScreenAppFactory::start(OrderScreenAppDevice *device, bool reloaded)
{
    Q_UNUSED(reloaded)
    device->connectToServer();
}

void OrderScreenAppFactory::listedAfterStart(OrderScreenAppDevice *device)
{
    // Connected before its row was stored, it was told to no one: the feed and the notice follow now, once.
    if (device->isConnected())
        onIsConnectedChanged(device);
}

void OrderScreenAppFactory::describe(OrderScreenAppDevice *made, const QJsonObject &settings) const
{
    made->name = settings.value(QLatin1String("name")).toString();
    if (m_env)
        made->created_by = m_env->user.value().id;
}

void OrderScreenAppFactory::markRemoved(OrderScreenAppDevice &device, qint64 now) const
{
    device.updated_at = now;
    device.deleted_at = now;
}

void OrderScreenAppFactory::onIsConnectedChanged(OrderScreenAppDevice *device)
{
    const int row = rowOf(device);
    if (row < 0)
        return;
    Q_EMIT dataChanged(index(row), index(row), {IsConnectedRole});
    Q_EMIT isConnectedChanged(device);
}
