#include "QmlAppCore.h"

#include "core/exceptions/AppException.h"
#include "services/kkt/DemoRegisters.h"

#include "actions/ActionFactory.h"
#include "actions/IAction.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <memory>

QUrl ABTestingQmlUrlInterceptor::intercept(const QUrl &path, DataType)
{
    return path;
}

ABTestingQmlUrlInterceptor &QmlAppCore::urlInterceptor()
{
    // Keeps nothing of its own, so one serves every engine for the process's life.
    static ABTestingQmlUrlInterceptor interceptor;
    return interceptor;
}

void QmlAppCore::prepareEngine(QQmlEngine &engine)
{
    if (!engine.urlInterceptors().contains(&urlInterceptor()))
        engine.addUrlInterceptor(&urlInterceptor());
}

PageServices QmlAppCore::pageServicesOf(const AppServices &services)
{
    PageServices pageServices;
    pageServices.businessAccessService = services.businessAccessService;
    pageServices.userAccessService = services.userAccessService;
    pageServices.scanService = services.scanService;
    pageServices.codeCheckService = services.codeCheckService;
    // The core builds exactly these services behind the interfaces it hands to flows.
    pageServices.acquiringService = static_cast<AcquiringService *>(services.acquiringService);
    pageServices.scaleService = static_cast<ScaleService *>(services.scaleService);
    pageServices.mathCoreService = services.mathCoreService;
    pageServices.logicService = services.logicService;
    pageServices.markOnlineService = static_cast<MarkirovkaOnlineService *>(services.markOnlineService);
    return pageServices;
}

QmlAppCore::QmlAppCore(QQmlApplicationEngine *engine, QObject *parent)
    : QmlAppCore(engine, Start::Now, parent)
{
}

QmlAppCore::QmlAppCore(QQmlApplicationEngine *engine, Start start, QObject *parent)
    : AppCore(start, parent),
      m_qmlEnv(env(), services().logicService),
      m_pageServices(pageServicesOf(services())),
      m_authPage(env(), m_pageServices, syncDBService(), mqttSyncDBService()),
      m_settingsPage(env(), m_pageServices),
      m_secretMenuPage(env(), m_pageServices),
      m_engine(engine)
{
    IAction::setPagesGone(false);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(&m_memoryRelease);
    AppEnv *environment = env();
    connect(&environment->user, &PrivateEnvVariable::changed, this, &QmlAppCore::userAccessServiceChanged);
    connect(&m_settingsPage, &SettingsPage::retranslateUI, this, &QmlAppCore::retranslateUI);
    connect(&environment->generalShift, &PrivateEnvVariable::changed, this,
            &QmlAppCore::businessAccessServiceChanged);
    connect(&environment->personalShift, &PrivateEnvVariable::changed, this,
            &QmlAppCore::businessAccessServiceChanged);
    connect(&environment->order, &PrivateEnvVariable::changed, this, &QmlAppCore::businessAccessServiceChanged);

    if (engine) {
        engine->setNetworkAccessManagerFactory(&m_networkFactory);
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), &m_moneyFormatter);
        prepareEngine(*engine);
        connect(this, &QmlAppCore::retranslateUI, engine, &QQmlEngine::retranslate, Qt::DirectConnection);
    }

    if (isReady())
        firstWaveRan();
}

QmlAppCore::WorkPages::WorkPages(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services)
    : shift(env, services),
      order(qmlEnv, env, services),
      menu(qmlEnv, env, services, qmlEnv->receiptItemViewModel()),
      payment(env, services, qmlEnv->receiptItemViewModel()),
      client(env, services),
      finance(env, services),
      returnOrder(env, services),
      warehouse(env, services)
{
}

QmlAppCore::WorkPages &QmlAppCore::workPages()
{
    if (!m_workPages) {
        m_workPages = std::make_unique<WorkPages>(&m_qmlEnv, env(), m_pageServices);
        WorkPages &pages = *m_workPages;
        m_pages = {&pages.shift,   &pages.order,       &pages.menu,      &pages.finance,
                   &pages.payment, &pages.returnOrder, &pages.warehouse, &pages.client};
    }
    return *m_workPages;
}

void QmlAppCore::firstWaveRan()
{
    // The pages' filters follow their lists before the core reports itself ready.
    WorkPages &pages = workPages();
    for (const IPage *page : std::initializer_list<const IPage *>{&pages.shift, &pages.order, &pages.menu,
                                                                  &pages.payment, &pages.client, &pages.finance,
                                                                  &pages.warehouse})
        page->attachSources();
    // Made before the database was open, the table list reads it now.
    pages.menu.tableBaseViewModel()->update();
    // So are the interface switches stored in "ui_config".
    m_settingsPage.loadUiSettings();

    // The demonstration run's new database holds the demo back office's account,
    // so the login page signs in with it as with any stored account. The first
    // load of the environment has already run.
    if (Kkt::DemoRegisters::requested(QCoreApplication::arguments()) && env()->domain.value().isEmpty()
        && !env()->domain.isLocked())
        env()->domain.set(QStringLiteral("demo"));
}

QmlAppCore::~QmlAppCore()
{
    // The window went before the core: an action still waiting (a PIN question
    // the core's end cancels) must not reach its items.
    IAction::setPagesGone(true);
    if (m_engine) {
        m_engine->removeUrlInterceptor(&urlInterceptor());
        m_engine->setNetworkAccessManagerFactory(nullptr);
    }
}

Printing::PrintService *QmlAppCore::printService() const
{
    return static_cast<Printing::PrintService *>(services().printService);
}

MarkirovkaOfflineService *QmlAppCore::markOfflineService() const
{
    return static_cast<MarkirovkaOfflineService *>(services().markOfflineService);
}

void QmlAppCore::runAction(const QString &name, const QJsonObject &args, const QJSValue &cb)
{
    m_memoryRelease.touched();
    // There is always an action: an unknown name gives the one that says so.
    QObject *action = ActionFactory::create(name, this, env(), pages(), m_pageServices, m_root.data(), args);
    // Owned by the core too: one still waiting when the core goes is deleted with it, not left behind.
    action->setParent(this);
    QFuture<void> future = static_cast<IAction *>(action)->run();

    // A watcher reports a finished future on a later turn of the event loop,
    // whichever thread finished it, and also when it failed or was cancelled:
    // the action is released in every case, the callback runs only after a
    // normal end, with no arguments.
    auto *watcher = new QFutureWatcher<void>(this);
    // A payment's end is the waiter's moment between two guests.
    const bool payment = name == QLatin1String("create_payment_clicked");
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, action, cb, payment]() mutable {
        const bool completed = !watcher->future().isCanceled();
        if (payment)
            m_memoryRelease.paymentEnded();
        watcher->deleteLater();
        if (action)
            action->deleteLater();
        if (completed && cb.isCallable())
            cb.call();
    });
    watcher->setFuture(future);
}

void QmlAppCore::runAction(const QString &name, const QJsonObject &args)
{
    runAction(name, args, QJSValue());
}

void QmlAppCore::runAction(const QString &name)
{
    runAction(name, QJsonObject(), QJSValue());
}

void QmlAppCore::mainCompleted(QObject *main)
{
    m_root = main;
    // Main's window joins the engine's root objects only once its onCompleted has returned.
    QMetaObject::invokeMethod(
        this, [this] { m_remoteControlService.setQmlEngine(m_engine.data()); }, Qt::QueuedConnection);
    startAfterFirstFrame(main);
}

void QmlAppCore::startAfterFirstFrame(QObject *main)
{
    auto *window = qobject_cast<QQuickWindow *>(main);
    if (isReady() || m_startRequested || !window)
        return;
    m_startRequested = true;
    // The login page shows at once; the database is opened, brought up to date and read once it is
    // on the screen. Queued: the frame may have been swapped on the render thread.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, swapped] {
            if (!*swapped)
                return;
            disconnect(*swapped);
            *swapped = QMetaObject::Connection();
            try {
                start();
            } catch (const AppException &) {
                // The failing service has already told the user.
                Q_EMIT startFailed();
            }
        },
        Qt::QueuedConnection);
}
