#pragma once

#include "services/device/DeviceRegistry.h"
#include "services/orderScreenApp/OrderScreenAppDevice.h"

#include <QFuture>
#include <QJsonObject>

class AppEnv;

// The customer displays of this terminal (its own rows and the shared ones)
// as live connections, and the list of the settings page. It is the one
// channel to the displays: every message goes as one binary frame of compact
// JSON {"path", "content"} to each connected display. It also sends the
// account logo and the promotional images whenever they change.
class OrderScreenAppFactory : public DeviceRegistry<OrderScreenAppDevice>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        IpAddressRole,
        IsConnectedRole,
    };

    explicit OrderScreenAppFactory(AppEnv *env, QObject *parent = nullptr);
    ~OrderScreenAppFactory() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reloads the displays of this terminal and connects each.
    QFuture<void> update();
    // Adds a display from the form's {"name", "ip_address"}: it connects at
    // once, and is listed once its row is stored and queued.
    QFuture<void> append(QJsonObject settings);
    // Soft-deletes the display's row and drops it; a uuid no display has changes nothing.
    QFuture<void> remove(const QString &uuid);

    // The message as the displays receive it.
    static QByteArray message(const QString &path, const QJsonObject &content);

public Q_SLOTS:
    void writeToOrderScreenApps(const QString &path, const QJsonObject &content);

Q_SIGNALS:
    void isConnectedChanged(OrderScreenAppDevice *device);
    void failedConnection(OrderScreenAppDevice *device);

private:
    OrderScreenAppDevice *make(const QString &type, const QJsonObject &settings) const override;
    bool keeps(const OrderScreenAppDevice *device) const override { return device->isValid(); }
    void wire(OrderScreenAppDevice *device) override;
    void start(OrderScreenAppDevice *device, bool reloaded) override;
    void listedAfterStart(OrderScreenAppDevice *device) override;
    void describe(OrderScreenAppDevice *made, const QJsonObject &settings) const override;
    void markRemoved(OrderScreenAppDevice &device, qint64 now) const override;
    // Closing its socket raises nothing: the display cuts its signals as it goes.
    void drop(OrderScreenAppDevice *device) override { delete device; }
    void onIsConnectedChanged(OrderScreenAppDevice *device);
    void takeTerminalUser();

    AppEnv *m_env;
};
