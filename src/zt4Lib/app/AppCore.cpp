#include "AppCore.h"

#include "core/exceptions/TextException.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/PrivateFiles.h"
#include "flows/FlowFactory.h"
#include "flows/IFlow.h"
#include "records/ReceiptFiscal.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>

#include <memory>
#include <utility>

AppCore::AppCore(QObject *parent)
    : AppCore(Start::Now, parent)
{
}

AppCore::AppCore(Start start, QObject *parent)
    : AppCore([](IService *service) { service->run(); }, start, parent)
{
}

AppCore::AppCore(ServiceRunner runService, QObject *parent)
    : AppCore(std::move(runService), Start::Now, parent)
{
}

AppCore::AppCore(ServiceRunner runService, Start start, QObject *parent)
    : QObject(parent), m_runService(std::move(runService))
{
    ZT_SCOPE("AppCore");
    m_api.bindEnvironment(&m_env);
    m_services.dbService = &m_dbService;
    m_services.envService = &m_envService;
    m_services.syncDBService = &m_syncDBService;
    m_services.markOnlineService = &m_markOnlineService;
    m_services.markOfflineService = &m_markOfflineService;
    m_services.rotationDBService = &m_rotationDBService;
    m_services.logService = &m_logService;
    m_services.apiService = &m_apiService;
    m_services.mathCoreService = &m_mathCoreService;
    m_services.kktService = &m_kktService;
    m_services.printService = &m_printService;
    m_services.crashDumpService = &m_crashDumpService;
    m_services.logicService = &m_logicService;
    m_services.scanService = &m_scanService;
    m_services.cashdrawService = &m_cashdrawService;
    m_services.scaleService = &m_scaleService;
    m_services.acquiringService = &m_acquiringService;
    m_services.userAccessService = &m_userAccessService;
    m_services.businessAccessService = &m_businessAccessService;
    m_services.docsInBoxEgaisService = &m_docsInBoxEgaisService;
    m_services.docsInBoxMarkingService = &m_docsInBoxMarkingService;
    m_services.codeCheckService = &m_codeCheckService;
    m_services.fiscalKktService = &m_fiscalKktService;
    m_services.orderScreenAppService = &m_orderScreenAppService;
    m_services.contactWatch = &m_contactWatch;
    m_services.restoredCopy = &m_restoredCopy;

    adjustThreadPool(QThreadPool::globalInstance());
    // The settings keep the PIN salt: made for the owner alone before a service writes them.
    PrivateFiles::makeSettings();
    // The log hooks store records through this instance.
    ILogService::instance = &m_logService;

    if (start == Start::Now)
        runFirstWave();

    // The end of the first exchange starts the second wave, then every model reloads.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, this, &AppCore::run);
    // Once the cashier is in, orders whose sale was cut short are named.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_businessAccessService,
            &BusinessAccessService::announceInterruptedSales);
    connect(&m_env, &AppEnv::updateEnv, &m_envService, &ENVService::run);
    connect(&m_env, &AppEnv::updateEnvEntity, &m_envService, &ENVService::updateEnvEntities);
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_env, &AppEnv::updateAllModels);
    // The point's keys come by the back office's road only.
    connect(&m_syncDBService, &HttpSyncDBService::tableSynced, &m_mqttSyncDBService, &MqttSyncDBService::tableSynced);
    // The general shift closed on another terminal: the registers here close theirs, on the
    // cashier's word for a peer's close, at once for one the back office carried.
    connect(&m_mqttSyncDBService, &MqttSyncDBService::generealShiftClose, &m_shiftCloseFollower,
            &ShiftCloseFollower::heardClose);
    connect(&m_syncDBService, &HttpSyncDBService::generalShiftCloseCarried, &m_shiftCloseFollower,
            &ShiftCloseFollower::closeCarried);
    // After the second wave loaded the registers: a close left unfollowed before a stop or a kill.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_shiftCloseFollower,
            &ShiftCloseFollower::resume);
    // A bill paid here and on another terminal stays on screen until acknowledged: looked for in the
    // stored payments at start (a kill may have come before the cashier was told) and whenever
    // payments arrive by either road.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_paidTwiceNotice, &PaidTwiceNotice::reload);
    // Its payment given back by the return flow, as the return page does it.
    m_paidTwiceNotice.setDispatch([this](const QString &name, const QJsonObject &args) { return dispatch(name, args); });
    // A register document bound here on the cashier's word stays on screen once another receipt's
    // record of it arrives (the records come by the back office), until acknowledged.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_sharedDocumentNotice,
            &SharedDocumentNotice::reload);
    // The rows another writer changed here, by either road, told once per table after their
    // commit: what follows them hangs on this one announcement.
    const auto heard = [this](const QString &table) {
        // A return made on the terminal that took the payment settles the paid-twice notice: its
        // receipt, lines and payments may come in separate tables.
        if (table == ReceiptPayment::staticTableName || table == Receipt::staticTableName
            || table == ReceiptItem::staticTableName)
            m_paidTwiceNotice.reload();
        if (table == ReceiptFiscal::staticTableName)
            m_sharedDocumentNotice.reload();
        // A record of a device's document found ahead accounts for it.
        if (table == ReceiptFiscal::staticTableName || table == ReceiptPayment::staticTableName)
            m_unaccountedNotice.reload();
        // Orders heard from elsewhere: two open at once under one number are numbered apart.
        m_heardOrderNumbers.heard(table);
    };
    connect(&m_syncDBService, &HttpSyncDBService::tableSynced, this, heard);
    connect(m_mqttSyncDBService.updater(), &MqttEntitiesUpdater::tableWritten, this, heard);
    // A sale added after a payment, made an order of its own: looked for at start (a kill may have
    // come before the cashier read of it) and in each shift; the stores' writes bring the rest.
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, &m_lateOrderNotice, &LateOrderNotice::reload);
    // The registers and card terminals keep their documents outside the data folder: asked once they
    // are known (a register out of reach then at its first contact), whether point.db accounts for their last
    // documents; what no record accounts for stays on screen from the start, before anything is sold.
    m_deviceWitness.setAcquiringService(&m_acquiringService);
    connect(&m_kktService, &Kkt::AbstractService::registersLoaded, &m_deviceWitness, &DeviceWitness::look);
    connect(m_kktService.factory(), &Kkt::Factory::kktConnected, &m_deviceWitness, &DeviceWitness::contacted);
    connect(m_acquiringService.factory(), &QAbstractItemModel::modelReset, &m_deviceWitness, &DeviceWitness::look);
    connect(&m_kktService, &Kkt::AbstractService::registersLoaded, &m_unaccountedNotice, &UnaccountedNotice::reload);
    connect(&m_deviceWitness, &DeviceWitness::found, &m_unaccountedNotice, &UnaccountedNotice::reload);
    connect(&m_env.generalShift, &PrivateEnvVariable::changed, &m_lateOrderNotice, &LateOrderNotice::reload);
    // Orders and items a peer changed reach the back office with the next exchange.
    connect(&m_mqttSyncDBService, &MqttSyncDBService::needHttpSync, &m_syncDBService, &HttpSyncDBService::insertMqttSync);
    // A terminal back on the broker without the session it had missed what was said meanwhile:
    // the back office has it.
    connect(&m_mqttSyncDBService, &MqttSyncDBService::catchUpNeeded, &m_syncDBService, &HttpSyncDBService::catchUp);
    // Peers and the back office heard: before a payment the cashier hears of a long silence.
    m_mqttSyncDBService.setContactWatch(&m_contactWatch);
    // Messages that may be lost keep the terminal out of touch until the catch-up has finished.
    connect(&m_mqttSyncDBService, &MqttSyncDBService::catchUpNeeded, &m_contactWatch, &ContactWatch::missed);
    connect(&m_syncDBService, &HttpSyncDBService::caughtUp, &m_contactWatch, &ContactWatch::caughtUp);
    // Its question before paying reaches the window as the services' questions do.
    connect(&m_contactWatch, &ContactWatch::request, this, &AppCore::request);
    connect(&m_syncDBService, &HttpSyncDBService::timeout, &m_contactWatch, [this](int periodMs) {
        m_contactWatch.setPeriod(periodMs);
        m_contactWatch.officeHeard();
    });
    // A longer period counts at once, since the next exchange comes that much later; a shorter
    // one counts from the end of the next exchange, which tells it.
    connect(&m_syncDBService, &HttpSyncDBService::intervalChanged, &m_contactWatch, [this](int periodMs) {
        if (periodMs > m_contactWatch.period())
            m_contactWatch.setPeriod(periodMs);
    });
    connect(&m_heardOrderNumbers, &HeardOrderNumbers::told, this,
            [this](const QString &text) { pushDecimation(PushType::Attention, text, true); });
    // Receipts a peer's lines or discount changed are recalculated, whichever way the rows came.
    m_mqttSyncDBService.updater()->setMathCore(&m_mathCoreService);
    m_syncDBService.setRecalculation(&m_logicService, &m_mathCoreService);
    // A copy of the data folder asks the back office for every row, and its payments wait for them;
    // a first exchange that did not bring them tells the cashier at once, not at the first payment.
    m_syncDBService.setRestoredCopy(&m_restoredCopy);
    connect(&m_syncDBService, &HttpSyncDBService::firstSyncFinished, this, [this] {
        if (m_restoredCopy.catchingUp())
            pushDecimation(PushType::Attention, RestoredCopy::waitingTitle(), true);
    });
    // Witnesses outside the copy: its own money writes, counted as they are queued, and what its peers
    // heard of it; found later than the start, it is told at once. The peers hand its rows back.
    connect(&m_env.syncModel, &SyncModel::inserted, &m_restoredCopy, &RestoredCopy::queued);
    m_mqttSyncDBService.setRestoredCopy(&m_restoredCopy);
    connect(&m_restoredCopy, &RestoredCopy::catchingUpChanged, this, [this] {
        if (m_restoredCopy.catchingUp())
            pushDecimation(PushType::Attention, RestoredCopy::waitingTitle(), true);
    }, Qt::QueuedConnection);

    for (IService *service : relayedServices()) {
        relay(service);
        service->setUserAccess(&m_userAccessService);
    }
    connect(&m_codeCheckService, &CodeCheckService::addReceitItem, this, &AppCore::addReceiptItem, Qt::DirectConnection);

    // A login, online or offline, starts the back-office exchange.
    connect(&m_apiService, &ZTApiService::logged, this, &AppCore::sync);
    // A device the back office no longer knows (its terminal retired) neither exchanges nor
    // publishes; registered anew, it starts over with a first exchange, which brings the broker back.
    connect(&m_apiService, &ZTApiService::registrationRefusedChanged, this, [this] {
        if (m_apiService.registrationRefused()) {
            m_syncDBService.stop();
            m_mqttSyncDBService.stop();
        } else if (m_apiService.isLogged()) {
            m_runService(&m_syncDBService);
        }
    });

    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AppCore::prepareQuit);
    // A card slip the acquiring service hands over goes to the printers that take slips.
    connect(&m_acquiringService, &AcquiringService::print, &m_printService, &Printing::PrintService::printAcquiringSlip);
}

AppCore::~AppCore()
{
    // The services end after this body: what one tells on its way out (a print its registry abandons
    // fails its waiter) reaches no application whose own parts are gone already.
    for (IService *service : relayedServices())
        disconnect(service, nullptr, this, nullptr);
}

QList<IService *> AppCore::relayedServices()
{
    // In the order of the services record.
    return {
        &m_dbService,
        &m_envService,
        &m_syncDBService,
        &m_markOnlineService,
        &m_markOfflineService,
        &m_rotationDBService,
        &m_logService,
        &m_apiService,
        &m_mathCoreService,
        &m_kktService,
        &m_printService,
        &m_scaleService,
        &m_crashDumpService,
        &m_logicService,
        &m_scanService,
        &m_cashdrawService,
        &m_acquiringService,
        &m_userAccessService,
        &m_businessAccessService,
        &m_mqttSyncDBService,
        &m_docsInBoxEgaisService,
        &m_docsInBoxMarkingService,
        &m_codeCheckService,
        &m_fiscalKktService,
        &m_orderScreenAppService,
        &m_shiftCloseFollower,
        &m_deviceService,
    };
}

void AppCore::start()
{
    if (m_ready)
        return;
    runFirstWave();
    firstWaveRan();
    Q_EMIT readyChanged();
}

void AppCore::runFirstWave()
{
    ZT_SCOPE("AppCore::runFirstWave");
    for (IService *service : firstWave())
        m_runService(service);
    // Migrated and loaded: the database's mark is read before anything can be paid.
    m_restoredCopy.check();
    m_ready = true;
}

QList<IService *> AppCore::firstWave() const
{
    // Log upload, database migrations, environment loading, then the two access services.
    return {const_cast<LogService *>(&m_logService), const_cast<DBService *>(&m_dbService),
            const_cast<ENVService *>(&m_envService), const_cast<UserAccessService *>(&m_userAccessService),
            const_cast<BusinessAccessService *>(&m_businessAccessService)};
}

QList<IService *> AppCore::secondWave() const
{
    // ENVService, then ZTApiService, then retention, ..., crash dumps, the two integrator services.
    QList<IService *> wave{const_cast<ENVService *>(&m_envService),
                           const_cast<ZTApiService *>(&m_apiService),
                           const_cast<RotationDBService *>(&m_rotationDBService),
                           const_cast<Kkt::Service *>(&m_kktService),
                           const_cast<AcquiringService *>(&m_acquiringService),
                           const_cast<Printing::PrintService *>(&m_printService),
                           const_cast<ScanService *>(&m_scanService),
                           const_cast<ScaleService *>(&m_scaleService),
                           const_cast<MarkirovkaOnlineService *>(&m_markOnlineService),
                           const_cast<MqttSyncDBService *>(&m_mqttSyncDBService),
                           const_cast<MarkirovkaOfflineService *>(&m_markOfflineService),
                           const_cast<CashdrawService *>(&m_cashdrawService),
                           const_cast<CrashDumpService *>(&m_crashDumpService),
                           const_cast<DocsInBoxEgaisService *>(&m_docsInBoxEgaisService),
                           const_cast<DocsInBoxMarkingService *>(&m_docsInBoxMarkingService),
                           const_cast<OrderScreenAppService *>(&m_orderScreenAppService),
                           const_cast<DeviceService *>(&m_deviceService)};
    return wave;
}

void AppCore::adjustThreadPool(QThreadPool *pool)
{
    PoolWork::sizePool(pool);
}

void AppCore::relay(IService *service)
{
    connect(service, &IService::error, this, &AppCore::error);
    connect(service, &IService::push, this, &AppCore::pushDecimation);
    connect(service, &IService::request, this, &AppCore::request);
    connect(service, &IService::requestWithdrawn, this, &AppCore::requestWithdrawn);
}

void AppCore::sync()
{
    // Logged in, online or not: the exchange starts, or reports the terminal offline at once.
    m_runService(&m_syncDBService);
}

void AppCore::run()
{
    ZT_SCOPE("run");
    for (IService *service : secondWave())
        m_runService(service);
}

void AppCore::pushDecimation(PushType type, const QString &text, bool force)
{
    if (force || !m_decimator.isDecimation(text))
        Q_EMIT push(static_cast<int>(type), text);
}

void AppCore::approveRequest(bool result, const QVariant &callback)
{
    if (!callback.canConvert<std::function<void(bool)>>())
        return;
    const auto fn = callback.value<std::function<void(bool)>>();
    if (fn)
        fn(result);
}

void AppCore::setWindowSize(double width, double height, double dpi, int orientation)
{
    m_api.setWindowSize(width, height, dpi, orientation);
}

void AppCore::dispatch(const QString &name, const QJsonObject &args, const QJSValue &callback)
{
    std::shared_ptr<IFlow> flow(FlowFactory::create(name, &m_env, m_services, args));
    // A watcher sees every ending (result, exception, cancellation) on the GUI
    // thread, so the callback is always called and a waiting screen never hangs.
    auto *watcher = new QFutureWatcher<FlowResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, flow, callback]() mutable {
        QJSValueList values;
        QFuture<FlowResult> future = watcher->future();
        try {
            future.waitForFinished(); // rethrows a stored exception
            if (future.isCanceled() || future.resultCount() == 0)
                values = {QJSValue(QObject::tr("Операция отменена")), QJSValue(QString())};
            else
                values = future.result();
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE,
                              "dispatch", __LINE__, Logger::Warning);
            values = {QJSValue(e.message()), QJSValue(e.description())};
        } catch (const std::exception &e) {
            Logger::debugInfo(QString::fromLocal8Bit(e.what()), ZT_FILE, "dispatch", __LINE__, Logger::Warning);
            values = {QJSValue(AppException().message()), QJSValue(QString())};
        } catch (...) {
            values = {QJSValue(AppException().message()), QJSValue(QString())};
        }
        if (callback.isCallable())
            callback.call(values);
        flow.reset();
        watcher->deleteLater();
    });
    watcher->setFuture(flow->run());
}

QFuture<FlowResult> AppCore::dispatch(const QString &name, const QJsonObject &args)
{
    std::shared_ptr<IFlow> flow(FlowFactory::create(name, &m_env, m_services, args));
    return flow->run().then([flow](const FlowResult &result) {
        if (!result.isEmpty() && result.first().toBool())
            throw TextException(result.first().toString(), result.size() > 1 ? result.at(1).toString() : QString());
        return result;
    });
}

void AppCore::addReceiptItem(QPromise<QVariantList> *promise, const QJsonObject &data)
{
    // The core takes the promise and deletes it once finished: finish() runs
    // the waiting side's continuations, so no one else can tell when it returned.
    promise->start();
    dispatch(QStringLiteral("create_receipt_item"), data)
        .then([promise](const FlowResult &result) {
            QVariantList values;
            for (qsizetype i = 1; i < result.size(); ++i)
                values << result.at(i).toVariant();
            promise->addResult(values);
            promise->finish();
            delete promise;
        })
        .onFailed([promise](const AppException &e) {
            promise->setException(e);
            promise->finish();
            delete promise;
        })
        .onFailed([promise]() {
            promise->setException(std::make_exception_ptr(AppException()));
            promise->finish();
            delete promise;
        })
        .onCanceled([promise]() {
            promise->finish();
            delete promise;
        });
}

void AppCore::prepareQuit()
{
    ZT_SCOPE("prepareQuit");
    // Unsent changes get one last exchange, waited for; without any, the exchange is left alone.
    if (m_env.syncModel.rowCount() <= 0)
        return;
    m_syncDBService.manualSync();
    m_syncDBService.stop();
}
