#pragma once

#include "Pages.h"
#include "PageServices.h"
#include "QmlAppEnv.h"
#include "app/AppCore.h"
#include "core/MoneyFormatter.h"
#include "pages/authpage/AuthPage.h"
#include "pages/clientpage/ClientPage.h"
#include "pages/financepage/FinancePage.h"
#include "pages/menupage/MenuPage.h"
#include "pages/orderpage/OrderPage.h"
#include "pages/paymentpage/PaymentPage.h"
#include "pages/returnorderpage/ReturnOrderPage.h"
#include "pages/secretmenupage/SecretMenuPage.h"
#include "pages/settingspage/SettingsPage.h"
#include "pages/shiftpage/ShiftPage.h"
#include "pages/warehousepage/WarehousePage.h"
#include "services/api/CachingNetworkAccessManagerFactory.h"
#include "services/memory/IdleMemoryRelease.h"
#include "services/remotecontrol/RemoteControlService.h"

#include <QJSValue>
#include <QJsonObject>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;

// Hands every URL the engine resolves back unchanged; the place where an
// interface variant would swap files.
class ABTestingQmlUrlInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &path, DataType type) override;
};

// The core as the user interface sees it: published to QML as `appCore`. Adds
// to the service container the environment mirror, the page controllers and
// the entry of user actions.
class QmlAppCore : public AppCore
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCore)
    QML_UNCREATABLE("Published by the application as appCore")
    Q_PROPERTY(QmlAppEnv *qmlEnv READ qmlEnv CONSTANT FINAL)
    Q_PROPERTY(AppEnv *env READ env CONSTANT FINAL)
    Q_PROPERTY(HttpSyncDBService *syncDBService READ syncDBService CONSTANT FINAL)
    Q_PROPERTY(MqttSyncDBService *mqttSyncDBService READ mqttSyncDBService CONSTANT FINAL)
    Q_PROPERTY(ZTApiService *apiService READ apiService CONSTANT FINAL)
    Q_PROPERTY(UserAccessService *userAccessService READ userAccessService NOTIFY userAccessServiceChanged FINAL)
    Q_PROPERTY(BusinessAccessService *businessAccessService READ businessAccessService NOTIFY
                   businessAccessServiceChanged FINAL)
    Q_PROPERTY(Printing::PrintService *printService READ printService CONSTANT FINAL)
    Q_PROPERTY(AcquiringService *acquiringService READ acquiringService CONSTANT FINAL)
    Q_PROPERTY(MarkirovkaOnlineService *markOnlineService READ markOnlineService CONSTANT FINAL)
    Q_PROPERTY(MarkirovkaOfflineService *markOfflineService READ markOfflineService CONSTANT FINAL)
    Q_PROPERTY(DBService *dbService READ dbService CONSTANT FINAL)
    Q_PROPERTY(AuthPage *authPage READ authPage CONSTANT FINAL)
    Q_PROPERTY(ShiftPage *shiftPage READ shiftPage CONSTANT FINAL)
    Q_PROPERTY(OrderPage *orderPage READ orderPage CONSTANT FINAL)
    Q_PROPERTY(MenuPage *menuPage READ menuPage CONSTANT FINAL)
    Q_PROPERTY(PaymentPage *paymentPage READ paymentPage CONSTANT FINAL)
    Q_PROPERTY(SettingsPage *settingsPage READ settingsPage CONSTANT FINAL)
    Q_PROPERTY(ClientPage *clientPage READ clientPage CONSTANT FINAL)
    Q_PROPERTY(FinancePage *financePage READ financePage CONSTANT FINAL)
    Q_PROPERTY(ReturnOrderPage *returnOrderPage READ returnOrderPage CONSTANT FINAL)
    Q_PROPERTY(WarehousePage *warehousePage READ warehousePage CONSTANT FINAL)
    Q_PROPERTY(SecretMenuPage *secretmenuPage READ secretmenuPage CONSTANT FINAL)
    Q_PROPERTY(RemoteControlService *remoteControlService READ remoteControlService CONSTANT FINAL)
    Q_PROPERTY(OrderScreenAppService *orderScreenAppService READ orderScreenAppService CONSTANT FINAL)
    // Whether the point's other writers were heard lately: the payment page warns while not.
    Q_PROPERTY(ContactWatch *contactWatch READ contactWatch CONSTANT FINAL)
public:
    QmlAppCore(QQmlApplicationEngine *engine, QObject *parent = nullptr);
    // With Start::Later the core opens the database once Main's window has shown its first frame.
    QmlAppCore(QQmlApplicationEngine *engine, Start start, QObject *parent = nullptr);
    ~QmlAppCore() override;

    QmlAppEnv *qmlEnv() { return &m_qmlEnv; }
    UserAccessService *userAccessService() const { return m_pageServices.userAccessService; }
    BusinessAccessService *businessAccessService() const { return m_pageServices.businessAccessService; }
    Printing::PrintService *printService() const;
    AcquiringService *acquiringService() const { return m_pageServices.acquiringService; }
    MarkirovkaOnlineService *markOnlineService() const { return m_pageServices.markOnlineService; }
    MarkirovkaOfflineService *markOfflineService() const;
    DBService *dbService() const { return services().dbService; }
    AuthPage *authPage() { return &m_authPage; }
    ShiftPage *shiftPage() { return &workPages().shift; }
    OrderPage *orderPage() { return &workPages().order; }
    MenuPage *menuPage() { return &workPages().menu; }
    PaymentPage *paymentPage() { return &workPages().payment; }
    SettingsPage *settingsPage() { return &m_settingsPage; }
    ClientPage *clientPage() { return &workPages().client; }
    FinancePage *financePage() { return &workPages().finance; }
    ReturnOrderPage *returnOrderPage() { return &workPages().returnOrder; }
    WarehousePage *warehousePage() { return &workPages().warehouse; }
    SecretMenuPage *secretmenuPage() { return &m_secretMenuPage; }
    OrderScreenAppService *orderScreenAppService() const { return services().orderScreenAppService; }

    const PageServices &pageServices() const { return m_pageServices; }
    // What the actions reach the pages through; the work pages are made if they are not yet.
    const Pages &pages()
    {
        workPages();
        return m_pages;
    }
    // The QML root object every action receives; null until Main has completed.
    QObject *root() const { return m_root; }
    MoneyFormatter *moneyFormatter() { return &m_moneyFormatter; }

    // The remote-support input filter the entry installs on the application object.
    QObject *remoteEventFilter() { return m_remoteControlService.eventFilter(); }
    RemoteControlService *remoteControlService() { return &m_remoteControlService; }
    // Gives the heap's free pages back after a pause of the waiter's (the application's input and the
    // actions run count as work).
    IdleMemoryRelease *memoryRelease() { return &m_memoryRelease; }
    static constexpr int kIdleMs = 5000;
    // With no pause, a payment's end gives them back at most this often.
    static constexpr int kBusyTrimMs = 30000;
    QQmlAbstractUrlInterceptor *qmlUrlInterceptor() { return &urlInterceptor(); }
    // Gives the engine what the core's interface needs of it before anything loads (its URL
    // interceptor): the engine's loader thread reads the interceptors while it loads, so they are
    // never added under it. The core does it itself for an engine that has not had it.
    static void prepareEngine(QQmlEngine &engine);

Q_SIGNALS:
    // The start after the first frame failed (the user has been told); nothing can run.
    void startFailed();
    void userAccessServiceChanged();
    void businessAccessServiceChanged();
    void retranslateUI();

public Q_SLOTS:
    void runAction(const QString &name, const QJsonObject &args, const QJSValue &cb);
    void runAction(const QString &name, const QJsonObject &args);
    void runAction(const QString &name);
    void mainCompleted(QObject *main);

protected:
    void firstWaveRan() override;

private:
    // The pages behind the login page: their models and filters wait for the first wave, so that
    // the login page's first frame does not wait for them.
    struct WorkPages
    {
        WorkPages(QmlAppEnv *qmlEnv, AppEnv *env, const PageServices &services);

        ShiftPage shift;
        OrderPage order;
        MenuPage menu;
        PaymentPage payment;
        ClientPage client;
        FinancePage finance;
        ReturnOrderPage returnOrder;
        WarehousePage warehouse;
    };

    WorkPages &workPages();
    static ABTestingQmlUrlInterceptor &urlInterceptor();
    static PageServices pageServicesOf(const AppServices &services);
    void startAfterFirstFrame(QObject *main);

    QmlAppEnv m_qmlEnv;
    PageServices m_pageServices;
    AuthPage m_authPage;
    SettingsPage m_settingsPage;
    SecretMenuPage m_secretMenuPage;
    MoneyFormatter m_moneyFormatter;
    // Installed on the engine: interface images from network addresses are cached on disk.
    CachingNetworkAccessManagerFactory m_networkFactory;
    // The entry destroys its engine before the application object, and with it this core.
    QPointer<QQmlApplicationEngine> m_engine;
    QPointer<QObject> m_root;
    Pages m_pages;
    // Made with the first wave, as a core started at once makes them, or when first asked for.
    std::unique_ptr<WorkPages> m_workPages;
    bool m_startRequested = false;
    // Made here rather than by the domain core: it captures and drives the QML window.
    RemoteControlService m_remoteControlService{env(), this};
    IdleMemoryRelease m_memoryRelease{kIdleMs, kBusyTrimMs};
};
