#pragma once

#include "core/IService.h"
#include "services/orderScreenApp/OrderScreenAppFactory.h"
#include "services/orderScreenApp/OrderScreenAppSettings.h"
#include "services/orderScreenApp/OrderScreenItemModel.h"

#include <QJSValue>
#include <QJsonObject>

class AppEnv;
class LogicService;

// The customer displays: loads and connects them, feeds them the current
// order, the logo and the promotional images, tells the user of their
// connections and failures, and serves the settings page's add, save and
// remove. Lives on the GUI thread.
class OrderScreenAppService : public IService
{
    Q_OBJECT
    Q_PROPERTY(OrderScreenAppSettings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(OrderScreenAppFactory *factory READ factory NOTIFY factoryChanged FINAL)
public:
    OrderScreenAppService(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~OrderScreenAppService() override;

    OrderScreenAppSettings *settings() { return &m_settings; }
    OrderScreenAppFactory *factory() { return &m_factory; }
    OrderScreenItemModel *model() { return &m_model; }

public Q_SLOTS:
    // Loads the displays again; the feed goes on once there is one.
    void run() override;
    // The feed stops and every display is let go, until run() again.
    void stop() override;
    void add();
    // The callback gets nothing on success, (message, description) on
    // failure, and is not called when the form does not validate.
    void save(QJSValue cb);
    // The callback gets (false) on success, (message, description) on failure.
    void remove(QString uuid, QJSValue cb);

Q_SIGNALS:
    void settingsChanged();
    void factoryChanged();

private Q_SLOTS:
    void onIsConnectedChanged(OrderScreenAppDevice *device);
    void onFailedConnection(OrderScreenAppDevice *device);
    void onSendItemsToClientApps(QJsonObject content);
    void sendLogoToClientApps();

private:
    AppEnv *m_env;
    OrderScreenAppSettings m_settings;
    OrderScreenAppFactory m_factory;
    QMetaObject::Connection m_followsTerminal;
    LogicService *m_logic;
    OrderScreenItemModel m_model;
};
