// The settings and service-menu panels over the real models they are shown with: the table
// viewers and the console on a migrated point.db and a real logs.db, the MQTT peer list.
#include "zt4App/QuickTestSetup.h"

#include "env/AppEnv.h"
#include "services/device/DeviceService.h"
#include "services/logs/LogWriter.h"
#include "services/mqtt/MqttDeviceModel.h"
#include "services/useraccess/UserAccessService.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThreadPool>
#include <QtQuickTest/quicktest.h>

#include <memory>

// What the panels' pages would hand them, made once for the whole run.
class ServicePanelsHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceService *deviceService READ deviceService CONSTANT FINAL)
    Q_PROPERTY(QObject *mqttDevices READ mqttDevices CONSTANT FINAL)

public:
    ServicePanelsHost()
        : m_db(std::make_unique<TestSupport::MigratedPointDatabase>())
        , m_logs(std::make_unique<LogWriter>())
        , m_access(&m_env)
    {
        m_logs->start();
        // The console answers behind the service menu's accepted code.
        m_access.setServiceMenuOpen(true);
        m_service.setUserAccess(&m_access);
        m_service.run();
    }

    ~ServicePanelsHost() override { QThreadPool::globalInstance()->waitForDone(); }

    DeviceService *deviceService() { return &m_service; }
    QObject *mqttDevices() { return &m_devices; }

    // A statement on the point database, for a case's own rows.
    Q_INVOKABLE bool exec(const QString &sql) const { return m_db->exec(sql); }

    // A statement on the log database.
    Q_INVOKABLE bool execLogs(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(LogWriter::connectionName));
        return query.exec(sql);
    }

    // A device whose heartbeat came the given seconds ago by this terminal's clock.
    Q_INVOKABLE void hear(const QString &name, const QString &uuid, const QString &type, bool isMaster, int secondsAgo)
    {
        MqttDevice device;
        device.name = name;
        device.uuid = uuid;
        device.type = type;
        device.isMaster = isMaster;
        device.lastHeartbeat = QDateTime::currentSecsSinceEpoch() - secondsAgo;
        m_devices.insert(device);
    }

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<LogWriter> m_logs;
    AppEnv m_env;
    UserAccessService m_access;
    DeviceService m_service;
    MqttDeviceModel m_devices;
};

class ServicePanelsSetup : public QuickTestSetup
{
    Q_OBJECT
    std::unique_ptr<ServicePanelsHost> m_host;

public Q_SLOTS:
    void applicationAvailable()
    {
        // The base's font first: the panels' screenshots show the interface's face.
        QuickTestSetup::applicationAvailable();
        TestSupport::enterTestMode();
        m_host = std::make_unique<ServicePanelsHost>();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("host"), m_host.get());
    }
    void cleanupTestCase() { m_host.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_servicepanels, ServicePanelsSetup)

#include "tst_servicepanels.moc"
#include "zt4App/moc_QuickTestSetup.cpp"
