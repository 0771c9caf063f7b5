#include "QmlAppCore.h"
#include "services/useraccess/UserAccessService.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "support/TestSupport.h"

// The core the QML sees: what it publishes, the action entry's callback rules
// and the signals that make bindings on the access services re-evaluate.
class TestQmlAppCore : public QObject
{
    Q_OBJECT
private:
    // A script callback that records each call's arguments in the engine's global "calls".
    static QJSValue recorder(QJSEngine &engine)
    {
        engine.globalObject().setProperty(QStringLiteral("calls"), engine.newArray());
        return engine.evaluate(QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
    }
    static int callCount(QJSEngine &engine)
    {
        return engine.globalObject().property(QStringLiteral("calls")).property(QStringLiteral("length")).toInt();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }
    void cleanup() { QVERIFY(TestSupport::settlePoolWork()); }

    void publishesItselfAndThePagesToQml()
    {
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("appCore")).value<QObject *>(), &core);

        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQml\n"
                                            "QtObject {\n"
                                            "  property string currency: appCore.qmlEnv.currency\n"
                                            "  property int tables: appCore.menuPage.enabledTables\n"
                                            "  property bool pages: appCore.authPage !== null && appCore.shiftPage !== null"
                                            " && appCore.orderPage !== null && appCore.paymentPage !== null"
                                            " && appCore.settingsPage !== null && appCore.clientPage !== null"
                                            " && appCore.financePage !== null && appCore.returnOrderPage !== null"
                                            " && appCore.warehousePage !== null && appCore.secretmenuPage !== null\n"
                                            "  property bool services: appCore.userAccessService !== null"
                                            " && appCore.businessAccessService !== null && appCore.dbService !== null"
                                            " && appCore.acquiringService !== null && appCore.markOnlineService !== null\n"
                                            "  property string money: moneyFormatter.formatMoney(123456)\n"
                                            "}\n"),
                          QUrl(QStringLiteral("qrc:/probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("currency").toString(), core.env()->currency.value());
        QCOMPARE(probe->property("tables").toInt(), 1);
        QVERIFY(probe->property("pages").toBool());
        QVERIFY(probe->property("services").toBool());
        QCOMPARE(probe->property("money").toString(), core.moneyFormatter()->formatMoney(123456));

        // Every action reaches the pages through one record.
        QCOMPARE(core.pages().menuPage, core.menuPage());
        QCOMPARE(core.pages().paymentPage, core.paymentPage());
        QCOMPARE(core.pages().shiftPage, core.shiftPage());
        QCOMPARE(core.pageServices().userAccessService, core.userAccessService());
    }

    // A core started after the window's first frame makes its pages with the first wave, as a core
    // started at once does; a page asked for before that is made then, and is the one the wave reads.
    void aCoreStartedLaterMakesItsPagesWithItsStart_data()
    {
        QTest::addColumn<bool>("askedFirst");
        QTest::newRow("asked before the start") << true;
        QTest::newRow("first asked after it") << false;
    }
    void aCoreStartedLaterMakesItsPagesWithItsStart()
    {
        QFETCH(bool, askedFirst);
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine, AppCore::Start::Later);
        QVERIFY(!core.isReady());
        MenuPage *asked = askedFirst ? core.menuPage() : nullptr;
        core.start();
        QVERIFY(core.isReady());
        if (askedFirst)
            QCOMPARE(core.menuPage(), asked);
        // The wave's own reads reached the page: its table list is the database's.
        QCOMPARE(core.menuPage()->property("enabledTables").toInt(), 1);
        QCOMPARE(core.pages().menuPage, core.menuPage());
        QCOMPARE(core.pages().orderPage, core.orderPage());
        QCOMPARE(core.pages().warehousePage, core.warehousePage());
    }

    // The settings page reaches the customer displays through the core: the
    // service, its display list and its add-display form.
    void publishesTheCustomerDisplayService()
    {
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQml\n"
                                            "QtObject {\n"
                                            "  property QtObject service: appCore.orderScreenAppService\n"
                                            "  property QtObject factory: appCore.orderScreenAppService.factory\n"
                                            "  property QtObject form: appCore.orderScreenAppService.settings\n"
                                            "}\n"),
                          QUrl(QStringLiteral("qrc:/displays.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        OrderScreenAppService *service = core.services().orderScreenAppService;
        QVERIFY(service);
        QCOMPARE(probe->property("service").value<QObject *>(), service);
        QCOMPARE(probe->property("factory").value<QObject *>(), service->factory());
        QCOMPARE(probe->property("form").value<QObject *>(), service->settings());
    }

    void callbackRunsOnceWithoutArgumentsAfterTheAction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("unknown name") << QStringLiteral("no_such_action") << QJsonObject{{"x", 1}};
        QTest::newRow("name without arguments") << QStringLiteral("open_shift") << QJsonObject();
    }
    void callbackRunsOnceWithoutArgumentsAfterTheAction()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, args);
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        const QJSValue cb = recorder(engine);
        QVERIFY(cb.isCallable());

        core.runAction(name, args, cb);
        // Never from inside the call: the action's future reports on a later turn.
        QCOMPARE(callCount(engine), 0);
        QTRY_COMPARE(callCount(engine), 1);
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(callCount(engine), 1);
        const QJSValue first = engine.globalObject().property(QStringLiteral("calls")).property(0);
        QCOMPARE(first.property(QStringLiteral("length")).toInt(), 0);
    }

    void shorterFormsNeedNoCallback()
    {
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        core.runAction(QStringLiteral("open_shift"));
        core.runAction(QStringLiteral("no_such_action"), QJsonObject{{"a", true}});
        // Their ends, with no callback to call, come on later turns.
        QVERIFY(TestSupport::settleEventLoop());
    }

    void mainCompletedKeepsTheRoot()
    {
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        QCOMPARE(core.root(), nullptr);
        {
            QObject main;
            core.mainCompleted(&main);
            QCOMPARE(core.root(), &main);
        }
        // A window gone with the engine leaves no dangling root behind.
        QCOMPARE(core.root(), nullptr);
    }

    // The remote support service gets Main's window once Main has completed, and
    // its input relay is the filter the entry installs.
    void remoteSupportTakesMainsWindow()
    {
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        auto *relay = qobject_cast<EventManager *>(core.remoteEventFilter());
        QVERIFY(relay);
        QCOMPARE(core.remoteEventFilter(), core.remoteControlService()->eventFilter());
        QSignalSpy dot(core.remoteControlService(), &RemoteControlService::remoteMouseMove);
        engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                          "Window {\n"
                                          "  width: 200; height: 100\n"
                                          "  property bool remoteIdle: false\n"
                                          "  Component.onCompleted: {\n"
                                          "    remoteIdle = appCore.remoteControlService !== null"
                                          " && !appCore.remoteControlService.isConnected\n"
                                          "    appCore.mainCompleted(this)\n"
                                          "  }\n"
                                          "}\n"));
        QObject *main = engine.rootObjects().value(0);
        QVERIFY(main);
        QVERIFY(main->property("remoteIdle").toBool());
        const QJsonObject move{{"type", 5}, {"x", 65535}, {"y", 65535}};
        QVERIFY(QTest::qWaitFor(
            [&] {
                relay->handleRemoteEvent(move);
                return !dot.isEmpty();
            },
            30000));
        QCOMPARE(dot.constLast().at(0).toPoint(), QPoint(200, 100));
    }

    void accessSignalsFollowTheirVariables_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<int>("userSignals");
        QTest::addColumn<int>("businessSignals");
        QTest::newRow("another user") << "user" << 1 << 0;
        QTest::newRow("general shift") << "generalShift" << 0 << 1;
        QTest::newRow("personal shift") << "personalShift" << 0 << 1;
        QTest::newRow("another order") << "order" << 0 << 1;
        QTest::newRow("the same order again") << "sameOrder" << 0 << 0;
    }
    void accessSignalsFollowTheirVariables()
    {
        QFETCH(QString, variable);
        QFETCH(int, userSignals);
        QFETCH(int, businessSignals);
        QQmlApplicationEngine engine;
        QmlAppCore core(&engine);
        AppEnv *env = core.env();
        Order order;
        order.uuid = TestSupport::fixtureUuid('o', 1);
        env->order.set(order);

        QSignalSpy user(&core, &QmlAppCore::userAccessServiceChanged);
        QSignalSpy business(&core, &QmlAppCore::businessAccessServiceChanged);
        if (variable == QLatin1String("user")) {
            User next;
            next.id = 7;
            next.updated_at = 1;
            env->user.set(next);
        } else if (variable == QLatin1String("generalShift") || variable == QLatin1String("personalShift")) {
            Shift shift;
            shift.uuid = TestSupport::fixtureUuid('s', 1);
            (variable == QLatin1String("generalShift") ? env->generalShift : env->personalShift).set(shift);
        } else if (variable == QLatin1String("order")) {
            Order next;
            next.uuid = TestSupport::fixtureUuid('o', 2);
            env->order.set(next);
        } else {
            env->order.set(order);
        }
        QCOMPARE(user.count(), userSignals);
        QCOMPARE(business.count(), businessSignals);
    }

    // The core goes while a removal waits for another user's PIN: the action
    // it cancels ends without reaching the orders page, gone with the window.
    void coreGoesWhileAnApprovalIsAsked()
    {
        auto engine = std::make_unique<QQmlApplicationEngine>();
        auto core = std::make_unique<QmlAppCore>(engine.get());
        auto main = std::make_unique<QObject>();
        auto *orders = new QObject(main.get());
        orders->setObjectName(QStringLiteral("orderpage"));
        orders->setProperty("enabled", true);
        core->mainCompleted(main.get());
        User user;
        user.id = 7;
        user.access = QString(20, QLatin1Char('a'));
        user.access[10] = QLatin1Char('i');
        core->env()->user.set(user);
        QSignalSpy asked(core->services().userAccessService, &UserAccessService::requestAccess);
        core->runAction(QStringLiteral("remove_order_clicked"), {{"order_uuid", "0d000000-0000-4000-8000-000000000001"}});
        QTRY_COMPARE(asked.size(), 1);
        main.reset();
        core.reset();
        engine.reset();
    }
};

QTEST_MAIN(TestQmlAppCore)
#include "tst_qmlappcore.moc"
