#pragma once

#include "AppServices.h"
#include "core/Futures.h"
#include "core/IService.h"
#include "core/PushDecimator.h"
#include "env/AppEnv.h"
#include "flows/ShiftCloseFollower.h"
#include "services/acquiring/AcquiringService.h"
#include "services/api/ZTAPI.h"
#include "services/api/ZTApiService.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/cashdraw/CashdrawService.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/contact/ContactWatch.h"
#include "services/crashdump/CrashDumpService.h"
#include "services/db/DBService.h"
#include "services/device/DeviceService.h"
#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "services/docsInBox/marking/DocsInBoxMarkingService.h"
#include "services/env/ENVService.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/kkt/Service.h"
#include "services/logic/LogicService.h"
#include "services/logs/LogService.h"
#include "services/markirovkaoffline/MarkirovkaOfflineService.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/orderScreenApp/OrderScreenAppService.h"
#include "services/paidtwice/PaidTwiceNotice.h"
#include "services/fiscalKktService/SharedDocumentNotice.h"
#include "services/received/LateOrderNotice.h"
#include "services/printing/PrintService.h"
#include "services/restore/RestoredCopy.h"
#include "services/witness/DeviceWitness.h"
#include "services/witness/UnaccountedNotice.h"
#include "services/rotation/RotationDBService.h"
#include "services/scale/ScaleService.h"
#include "services/scanner/ScanService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/useraccess/UserAccessService.h"

#include <QJSValue>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QVariant>

#include <functional>

class QThreadPool;

// The one service container: owns every long-lived service, starts them in two
// waves, relays their signals to the user interface and dispatches flows by name.
class AppCore : public QObject
{
    Q_OBJECT
    // The first wave has run: the database is open and up to date and the environment is loaded.
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged FINAL)
    Q_PROPERTY(Kkt::Service *kktService READ kktService CONSTANT FINAL)
    Q_PROPERTY(CashdrawService *cashdrawService READ cashdrawService CONSTANT FINAL)
    Q_PROPERTY(DeviceService *deviceService READ deviceService CONSTANT FINAL)
    Q_PROPERTY(ScaleService *scaleService READ scaleService CONSTANT FINAL)
    Q_PROPERTY(ScanService *scanService READ scanService CONSTANT FINAL)
    // The bill paid twice the cashier has not acknowledged yet.
    Q_PROPERTY(PaidTwiceNotice *paidTwiceNotice READ paidTwiceNotice CONSTANT FINAL)
    // The register document two receipts hold the cashier has not acknowledged yet.
    Q_PROPERTY(SharedDocumentNotice *sharedDocumentNotice READ sharedDocumentNotice CONSTANT FINAL)
    Q_PROPERTY(UnaccountedNotice *unaccountedNotice READ unaccountedNotice CONSTANT FINAL)
    // The open order a sale added after a payment became, until the cashier has read of it.
    Q_PROPERTY(LateOrderNotice *lateOrderNotice READ lateOrderNotice CONSTANT FINAL)
public:
    // Starts one service of a wave; the core's own calls run(), a test passes one that also records the call.
    using ServiceRunner = std::function<void(IService *)>;
    // When the first wave runs: inside the constructor, or at start(), so that a window can show
    // before the database is opened.
    enum class Start { Now, Later };

    explicit AppCore(QObject *parent = nullptr);
    explicit AppCore(Start start, QObject *parent = nullptr);
    explicit AppCore(ServiceRunner runService, QObject *parent = nullptr);
    AppCore(ServiceRunner runService, Start start, QObject *parent = nullptr);
    ~AppCore() override;

    // Runs the first wave, once; raises what it raises (AppException when the database cannot be
    // brought up to date, after telling the user). Nothing to do when the core is ready.
    void start();
    bool isReady() const { return m_ready; }

    const AppServices &services() const { return m_services; }
    AppEnv *env() { return &m_env; }
    // The back-office client every service shares.
    ZTAPI *api() { return &m_api; }
    Kkt::Service *kktService() { return &m_kktService; }
    CashdrawService *cashdrawService() { return &m_cashdrawService; }
    DeviceService *deviceService() { return &m_deviceService; }
    ScaleService *scaleService() { return &m_scaleService; }
    ScanService *scanService() { return &m_scanService; }
    HttpSyncDBService *syncDBService() { return &m_syncDBService; }
    // The exchange between the point's terminals; the QML shows its state and peers.
    MqttSyncDBService *mqttSyncDBService() { return &m_mqttSyncDBService; }
    ZTApiService *apiService() { return &m_apiService; }
    // When the point's other terminals or the back office were last heard.
    ContactWatch *contactWatch() { return &m_contactWatch; }
    HeardOrderNumbers *heardOrderNumbers() { return &m_heardOrderNumbers; }
    ShiftCloseFollower *shiftCloseFollower() { return &m_shiftCloseFollower; }
    PaidTwiceNotice *paidTwiceNotice() { return &m_paidTwiceNotice; }
    // Whether this terminal runs on a copy of its data folder still waiting for its rows.
    RestoredCopy *restoredCopy() { return &m_restoredCopy; }
    SharedDocumentNotice *sharedDocumentNotice() { return &m_sharedDocumentNotice; }
    LateOrderNotice *lateOrderNotice() { return &m_lateOrderNotice; }
    DeviceWitness *deviceWitness() { return &m_deviceWitness; }
    UnaccountedNotice *unaccountedNotice() { return &m_unaccountedNotice; }

    // Services run at once by the constructor, and after the first exchange, in order.
    QList<IService *> firstWave() const;
    QList<IService *> secondWave() const;

    // Doubles a pool of five threads or fewer, once.
    static void adjustThreadPool(QThreadPool *pool);

Q_SIGNALS:
    void readyChanged();
    void error(const QString &title, const QString &message);
    void push(int type, const QString &text);
    void request(const QString &title, const QString &message, std::function<void(bool)> callback);
    // A service's question whose cause is gone: its dialog closes unanswered.
    void requestWithdrawn(const QString &title, const QString &message);

public Q_SLOTS:
    void approveRequest(bool result, const QVariant &callback);
    void setWindowSize(double width, double height, double dpi, int orientation);
    void dispatch(const QString &name, const QJsonObject &args, const QJSValue &callback);
    QFuture<FlowResult> dispatch(const QString &name, const QJsonObject &args);

private Q_SLOTS:
    void sync();
    void run();
    void pushDecimation(PushType type, const QString &text, bool force);
    void addReceiptItem(QPromise<QVariantList> *promise, const QJsonObject &data);
    void prepareQuit();

protected:
    // Called by start() once the first wave has run, before the core reports itself ready.
    virtual void firstWaveRan() {}

private:
    void relay(IService *service);
    // The services whose errors, notices and requests this relays.
    QList<IService *> relayedServices();
    void runFirstWave();

    ServiceRunner m_runService;
    bool m_ready = false;
    // Built in this order and destroyed in reverse; each later service takes its place here.
    AppEnv m_env;
    ZTAPI m_api;
    DBService m_dbService{this};
    ENVService m_envService{&m_env, this};
    // Before the exchange, which tells it from its thread until it goes.
    RestoredCopy m_restoredCopy{this};
    HttpSyncDBService m_syncDBService{&m_api, &m_env, this};
    MarkirovkaOnlineService m_markOnlineService{&m_env, &m_kktService, this};
    MarkirovkaOfflineService m_markOfflineService{&m_env};
    RotationDBService m_rotationDBService{&m_env, this};
    LogService m_logService{&m_api, &m_env, this};
    ZTApiService m_apiService{&m_env, &m_api, this};
    MathCoreService m_mathCoreService{&m_env, this};
    Kkt::Service m_kktService{&m_env, this};
    Printing::PrintService m_printService{&m_env, &m_kktService, this};
    ScaleService m_scaleService{&m_env, this};
    ScanService m_scanService{&m_env, this};
    CrashDumpService m_crashDumpService{&m_env, &m_api};
    LogicService m_logicService{&m_env};
    CashdrawService m_cashdrawService{m_kktService.factory(), m_printService.factory(), this};
    AcquiringService m_acquiringService{&m_env, &m_scanService, &m_logicService, this};
    UserAccessService m_userAccessService{&m_env, this};
    BusinessAccessService m_businessAccessService{&m_env, &m_logicService, this};
    // Before the exchange between terminals, which tells it from its network thread until it goes.
    ContactWatch m_contactWatch{this};
    MqttSyncDBService m_mqttSyncDBService{&m_env, &m_logicService, this};
    CodeCheckService m_codeCheckService{&m_env,          &m_kktService, &m_markOnlineService, &m_markOfflineService,
                                        &m_scanService, &m_logicService, this};
    DocsInBoxEgaisService m_docsInBoxEgaisService{&m_env, &m_logicService, &m_printService, this};
    DocsInBoxMarkingService m_docsInBoxMarkingService{&m_env, &m_logicService, this};
    FiscalKktService m_fiscalKktService{&m_env, &m_kktService, &m_codeCheckService, &m_logicService, this};
    OrderScreenAppService m_orderScreenAppService{&m_env, &m_logicService, this};
    ShiftCloseFollower m_shiftCloseFollower{&m_env, &m_kktService, this};
    HeardOrderNumbers m_heardOrderNumbers{&m_env, this};
    PaidTwiceNotice m_paidTwiceNotice{&m_env, this};
    SharedDocumentNotice m_sharedDocumentNotice{&m_env, this};
    LateOrderNotice m_lateOrderNotice{&m_env, this};
    DeviceWitness m_deviceWitness{&m_env, &m_kktService, &m_restoredCopy, this};
    UnaccountedNotice m_unaccountedNotice{&m_env, this};
    // Last of the services.
    DeviceService m_deviceService{this};
    AppServices m_services;
    PushDecimator m_decimator{300};
};
