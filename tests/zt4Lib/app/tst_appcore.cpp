#include "support/QueuedTurns.h"
#include "app/AppCore.h"
#include "services/acquiring/IAcquiringService.h"
#include "core/exceptions/TextException.h"
#include "flows/FlowFactory.h"
#include "flows/IFlow.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

#include "support/TestSupport.h"

namespace {
// A flow that answers a fixed list, or fails, on the pool.
class ScriptedFlow : public IFlow
{
public:
    enum Mode { Answer, Throw, ThrowForeign, Cancel };
    ScriptedFlow(const QJsonObject &args, Mode mode)
        : IFlow(nullptr, AppServices{}, args, QStringLiteral("scripted_flow")), m_mode(mode)
    {
        ++alive;
    }
    ~ScriptedFlow() override { --alive; }

    QFuture<FlowResult> run() override
    {
        const Mode mode = m_mode;
        const QJsonArray answer = args.value(QStringLiteral("answer")).toArray();
        if (mode == Cancel) {
            QFutureInterface<FlowResult> fi;
            fi.reportStarted();
            fi.reportCanceled();
            fi.reportFinished();
            return fi.future();
        }
        return QtConcurrent::run([mode, answer]() -> FlowResult {
            if (mode == Throw)
                throw TextException(QStringLiteral("Сбой"), QStringLiteral("подробности"));
            if (mode == ThrowForeign)
                throw std::runtime_error("foreign");
            FlowResult r;
            for (const QJsonValue &v : answer)
                r << QJSValue(v.isNull() ? QJSValue(QJSValue::NullValue)
                              : v.isBool() ? QJSValue(v.toBool())
                              : v.isDouble() ? QJSValue(v.toDouble())
                                             : QJSValue(v.toString()));
            return r;
        });
    }

    static inline std::atomic<int> alive{0};

private:
    Mode m_mode;
};

void registerFlows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QList<QPair<QString, ScriptedFlow::Mode>> modes = {{QStringLiteral("test_answer"), ScriptedFlow::Answer},
                                                            {QStringLiteral("test_throw"), ScriptedFlow::Throw},
                                                            {QStringLiteral("test_foreign"), ScriptedFlow::ThrowForeign},
                                                            {QStringLiteral("test_cancel"), ScriptedFlow::Cancel}};
    for (const auto &m : modes) {
        const auto mode = m.second;
        FlowFactory::add(m.first, [mode](AppEnv *, const AppServices &, const QJsonObject &args) -> IFlow * {
            return new ScriptedFlow(args, mode);
        });
    }
}

QJsonObject answer(const QJsonArray &values)
{
    return QJsonObject{{QStringLiteral("answer"), values}};
}
} // namespace

class TestAppCore : public QObject
{
    Q_OBJECT
private:
    QJSEngine js;
    QJSValue recorder;

    // Calls dispatch with a JS callback that stores its arguments; answers them.
    QVariantList dispatchFromJs(AppCore &core, const QString &name, const QJsonObject &args)
    {
        js.globalObject().setProperty(QStringLiteral("calls"), js.newArray());
        core.dispatch(name, args, recorder);
        bool ok = QTest::qWaitFor([&] { return js.globalObject().property("calls").property("length").toInt() > 0; }, 30000);
        if (!ok)
            return {QStringLiteral("<no callback>")};
        // A second call already on its way lands here.
        if (!TestSupport::settleTurns())
            return {QStringLiteral("<work still running>")};
        const QJSValue calls = js.globalObject().property(QStringLiteral("calls"));
        if (calls.property("length").toInt() != 1)
            return {QStringLiteral("<called %1 times>").arg(calls.property("length").toInt())};
        return calls.property(0).toVariant().toList();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        registerFlows();
        recorder = js.evaluate(QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
        QVERIFY(recorder.isCallable());
    }

    void dispatchToQmlCallback_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("unknown") << "no_such_flow" << QJsonObject() << QVariantList{QStringLiteral("Неизвестное действие")};
        QTest::newRow("case differs") << "Test_answer" << QJsonObject() << QVariantList{QStringLiteral("Неизвестное действие")};
        QTest::newRow("empty name") << "" << QJsonObject() << QVariantList{QStringLiteral("Неизвестное действие")};
        QTest::newRow("success") << "test_answer" << answer({QJsonValue::Null, 42}) << QVariantList{QVariant::fromValue(nullptr), 42};
        QTest::newRow("failure") << "test_answer" << answer({"Нет смены", "откройте смену"}) << QVariantList{"Нет смены", "откройте смену"};
        QTest::newRow("payment success") << "test_answer" << answer({}) << QVariantList{};
        // A flow that throws still answers, so the screen never waits forever.
        QTest::newRow("throws") << "test_throw" << QJsonObject() << QVariantList{"Сбой", "подробности"};
        QTest::newRow("throws foreign") << "test_foreign" << QJsonObject() << QVariantList{"Неизвестная ошибка", ""};
        QTest::newRow("cancelled") << "test_cancel" << QJsonObject() << QVariantList{"Операция отменена", ""};
    }
    void dispatchToQmlCallback()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, args);
        QFETCH(QVariantList, expected);
        AppCore core;
        QCOMPARE(dispatchFromJs(core, name, args), expected);
        QTRY_COMPARE(ScriptedFlow::alive.load(), 0);
    }

    void noCallback()
    {
        AppCore core;
        core.dispatch(QStringLiteral("test_answer"), answer({false}), QJSValue());
        QTRY_COMPARE(ScriptedFlow::alive.load(), 0);
    }

    void codeOverload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("size");
        QTest::newRow("null then value") << "test_answer" << answer({QJsonValue::Null, 42}) << "" << "" << 2;
        QTest::newRow("empty string is success") << "test_answer" << answer({"", "x"}) << "" << "" << 2;
        QTest::newRow("zero is success") << "test_answer" << answer({0}) << "" << "" << 1;
        QTest::newRow("one is failure") << "test_answer" << answer({1}) << "1" << "" << 0;
        QTest::newRow("message only") << "test_answer" << answer({"Ошибка"}) << "Ошибка" << "" << 0;
        QTest::newRow("message and description") << "test_answer" << answer({"Ошибка", "деталь"}) << "Ошибка" << "деталь" << 0;
        QTest::newRow("unknown") << "nothing" << QJsonObject() << "Неизвестное действие" << "" << 0;
        QTest::newRow("exception passes") << "test_throw" << QJsonObject() << "Сбой" << "подробности" << 0;
    }
    void codeOverload()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, args);
        QFETCH(QString, failure);
        QFETCH(QString, description);
        QFETCH(int, size);
        AppCore core;
        QFuture<FlowResult> f = core.dispatch(name, args);
        QVERIFY(TestSupport::waitFor(f));
        if (failure.isEmpty()) {
            QCOMPARE(f.result().size(), size);
        } else {
            try {
                f.result();
                QFAIL("expected a failure");
            } catch (const AppException &e) {
                QCOMPARE(e.message(), failure);
                QCOMPARE(e.description(), description);
            }
        }
        QTRY_COMPARE(ScriptedFlow::alive.load(), 0);
    }

    void addReceiptItemBridge()
    {
        AppCore core;
        // A line is added by a user who may edit the order.
        User cashier;
        cashier.id = 7;
        cashier.access = QString(20, QLatin1Char('a'));
        core.env()->user.set(cashier);
        // The bridge is a private slot reached through the marking queue's signal; call it by name.
        // The core takes the promise and deletes it once it has finished.
        auto *ok = new QPromise<QVariantList>();
        QFuture<QVariantList> okFuture = ok->future();
        FlowFactory::add(QStringLiteral("create_receipt_item"),
                         [](AppEnv *, const AppServices &, const QJsonObject &a) -> IFlow * {
                             return new ScriptedFlow(a, ScriptedFlow::Answer);
                         });
        QVERIFY(QMetaObject::invokeMethod(&core, "addReceiptItem", Q_ARG(QPromise<QVariantList>*, ok),
                                          Q_ARG(QJsonObject, answer({false, "item-uuid"}))));
        QVERIFY(TestSupport::waitFor(okFuture));
        QCOMPARE(okFuture.result(), QVariantList{QStringLiteral("item-uuid")});

        auto *bad = new QPromise<QVariantList>();
        QFuture<QVariantList> badFuture = bad->future();
        QVERIFY(QMetaObject::invokeMethod(&core, "addReceiptItem", Q_ARG(QPromise<QVariantList>*, bad),
                                          Q_ARG(QJsonObject, answer({"Код не найден", "проверьте код"}))));
        QVERIFY(TestSupport::waitFor(badFuture));
        try {
            badFuture.waitForFinished();
            QFAIL("expected a failure");
        } catch (const TextException &e) {
            QCOMPARE(e.message(), QStringLiteral("Код не найден"));
            QCOMPARE(e.description(), QStringLiteral("проверьте код"));
        }
    }

    void approveRequest()
    {
        AppCore core;
        QList<bool> answers;
        std::function<void(bool)> fn = [&](bool v) { answers << v; };
        core.approveRequest(true, QVariant::fromValue(fn));
        core.approveRequest(false, QVariant::fromValue(fn));
        core.approveRequest(true, QVariant(42));
        core.approveRequest(true, QVariant::fromValue(std::function<void(bool)>()));
        QCOMPARE(answers, QList<bool>({true, false}));
    }

    // The register service takes its place: in the services record, run
    // after the first exchange right after retention, its dialogs relayed.
    void registerService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        Kkt::Service *kkt = core.kktService();
        QCOMPARE(static_cast<Kkt::AbstractService *>(kkt), core.services().kktService);
        QVERIFY(!ran.contains(kkt));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(kkt), wave.indexOf(core.services().rotationDBService) + 1);
        QCOMPARE(core.property("kktService").value<Kkt::Service *>(), kkt);
        QSignalSpy errors(&core, &AppCore::error);
        Q_EMIT kkt->error(QStringLiteral("Ошибка"), QStringLiteral("Не удалось напечатать документ"));
        QCOMPARE(errors.size(), 1);
    }

    // The back-office login service joins the core: in the services record,
    // run after the first exchange right after the environment, its dialogs
    // relayed; it starts logged out.
    void loginService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        ZTApiService *login = core.services().apiService;
        QVERIFY(login);
        QVERIFY(!login->isLogged());
        QVERIFY(!ran.contains(login));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(login), wave.indexOf(core.services().envService) + 1);
        QSignalSpy errors(&core, &AppCore::error);
        Q_EMIT login->error(QStringLiteral("Не удалось подключиться к серверу"),
                            QStringLiteral("Работа в режиме онлайн невозможна"));
        QCOMPARE(errors.size(), 1);
    }

    // The print service follows the acquiring service in the second wave; its
    // dialogs and notices are relayed.
    void printService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        auto *print = dynamic_cast<Printing::PrintService *>(core.services().printService);
        QVERIFY(print);
        QVERIFY(!ran.contains(print));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(print), wave.indexOf(core.services().acquiringService) + 1);
        QSignalSpy errors(&core, &AppCore::error);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT print->error(QStringLiteral("Ошибка"), QStringLiteral("Не удалось напечатать документ"));
        Q_EMIT print->push(PushType::Error, QStringLiteral("Не удалось произвести печать"), false);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(pushes.size(), 1);
    }

    // The scanner service follows the print service in the second wave; the
    // QML reaches it as appCore.scanService and its notices are relayed.
    void scanService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        ScanService *scan = core.scanService();
        QCOMPARE(core.services().scanService, scan);
        QCOMPARE(core.property("scanService").value<ScanService *>(), scan);
        QVERIFY(!ran.contains(scan));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(scan), wave.indexOf(core.services().printService) + 1);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT scan->push(PushType::Attention, QStringLiteral("К \"Сканер\" не удалось подключиться"), false);
        QCOMPARE(pushes.size(), 1);
    }

    // The acquiring service joins the core after the logic service: in the
    // services record, run after the first exchange after the register
    // service, its notices relayed.
    void acquiringService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        IAcquiringService *acquiring = core.services().acquiringService;
        QVERIFY(acquiring);
        QVERIFY(core.services().scanService);
        QVERIFY(!ran.contains(acquiring));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(acquiring), wave.indexOf(core.kktService()) + 1);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT acquiring->push(PushType::Attention, QStringLiteral("К Сбер не удалось подключиться"), false);
        QCOMPARE(pushes.size(), 1);
    }

    // The cash drawer joins after the scanners with the register and printer
    // registries; the diagnostics service comes last of all. Both reach QML
    // as properties of the core and run after the first exchange.
    void cashdrawAndDeviceServices()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        CashdrawService *cashdraw = core.cashdrawService();
        DeviceService *device = core.deviceService();
        QCOMPARE(core.services().cashdrawService, cashdraw);
        QCOMPARE(core.property("cashdrawService").value<CashdrawService *>(), cashdraw);
        QCOMPARE(core.property("deviceService").value<DeviceService *>(), device);
        QVERIFY(!ran.contains(cashdraw));
        QVERIFY(!ran.contains(device));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(cashdraw), wave.indexOf(core.services().markOfflineService) + 1);
        QCOMPARE(wave.last(), device);
        // The drawer list follows the register registry.
        QCOMPARE(cashdraw->model()->rowCount(), 0);
    }

    // The scale service joins the core after the print service: in the
    // services record, run after the first exchange right after the
    // scanners, reachable from the user interface, its notices relayed.
    void scaleService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        ScaleService *scales = core.scaleService();
        QCOMPARE(static_cast<IScaleService *>(scales), core.services().scaleService);
        QVERIFY(!ran.contains(scales));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(scales), wave.indexOf(core.services().scanService) + 1);
        QCOMPARE(core.property("scaleService").value<ScaleService *>(), scales);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT scales->push(PushType::Attention, QStringLiteral("К \"Весы\" не удалось подключиться"), false);
        QCOMPARE(pushes.size(), 1);
    }

    // The EGAIS reporting joins the core: in the services record, run after
    // the first exchange after the crash dumps, its notices relayed.
    void egaisService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        IService *egais = core.services().docsInBoxEgaisService;
        QVERIFY(egais);
        QVERIFY(!ran.contains(egais));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(egais), wave.indexOf(core.services().crashDumpService) + 1);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT egais->push(PushType::Error, QStringLiteral("Не удалось запустить сервис docxinbox: x"), false);
        QCOMPARE(pushes.size(), 1);
    }

    // The draught-beer marking service runs after the first exchange right
    // after the EGAIS reporting, switched on.
    void draughtMarkingService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        IService *marking = core.services().docsInBoxMarkingService;
        QVERIFY(marking);
        QVERIFY(core.services().docsInBoxMarkingService->isEnabled());
        QVERIFY(!ran.contains(marking));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(marking), wave.indexOf(core.services().docsInBoxEgaisService) + 1);
    }

    // The customer display service joins the core: in the services record,
    // run after the first exchange just before the diagnostics service, its
    // notices relayed through the decimation (an unforced repeat is dropped).
    void orderScreenAppService()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        OrderScreenAppService *displays = core.services().orderScreenAppService;
        QVERIFY(displays);
        QVERIFY(!ran.contains(displays));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(displays), wave.indexOf(core.deviceService()) - 1);
        QSignalSpy pushes(&core, &AppCore::push);
        const QString failure = QStringLiteral("Неудалось подключиться к экрану покупателя: 'Зал'");
        Q_EMIT displays->push(PushType::Error, failure, false);
        Q_EMIT displays->push(PushType::Error, failure, false);
        Q_EMIT displays->push(PushType::Error, QStringLiteral("Разовно соединение с экраном покупателя: 'Зал'"), true);
        Q_EMIT displays->push(PushType::Error, QStringLiteral("Разовно соединение с экраном покупателя: 'Зал'"), true);
        QCOMPARE(pushes.size(), 3);
    }

    // The two marking services join the core: in the services record, run
    // after the first exchange after the scales (online, then the local
    // modules), their notices relayed; the check queue has the core add items.
    void markingServices()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        IService *online = core.services().markOnlineService;
        IService *offline = core.services().markOfflineService;
        QVERIFY(online && offline);
        QVERIFY(!ran.contains(online) && !ran.contains(offline));
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(online), wave.indexOf(core.scaleService()) + 1);
        // The exchange between terminals runs between them.
        QCOMPARE(wave.indexOf(offline), wave.indexOf(online) + 2);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT online->push(PushType::Attention, QStringLiteral("Не удалось получить список CDN площадок ЧЗ"), false);
        Q_EMIT offline->push(PushType::Error, QStringLiteral("Ошибка при получении статуса ЛМ ЧЗ"), false);
        QCOMPARE(pushes.size(), 2);
        QVERIFY(core.services().codeCheckService);
        QVERIFY(QObject::disconnect(core.services().codeCheckService, &CodeCheckService::addReceitItem, &core, nullptr));
    }

    // The exchange between terminals joins the core: run after the first
    // exchange between the two marking services, never at once; its notices
    // relayed. What its rows change in the environment goes by the environment's
    // own table list, as the back office's does.
    void mqttExchange()
    {
        QList<IService *> ran;
        AppCore core([&](IService *service) { ran << service; });
        MqttSyncDBService *mqtt = core.mqttSyncDBService();
        QVERIFY(!ran.contains(mqtt));
        QVERIFY(!mqtt->isConnected());
        const QList<IService *> wave = core.secondWave();
        QCOMPARE(wave.indexOf(mqtt), wave.indexOf(core.services().markOnlineService) + 1);
        QSignalSpy errors(&core, &AppCore::error);
        Q_EMIT mqtt->error(QStringLiteral("Ошибка"), QStringLiteral("Нет связи"));
        QCOMPARE(errors.size(), 1);
    }

    // What a service tells while the core is torn down (a print its registry abandons fails its
    // waiter with a notice) reaches the core no more: the core's own parts may be gone already.
    void nothingReachesACoreOnItsWayOut()
    {
        auto core = std::make_unique<AppCore>();
        QSignalSpy pushes(core.get(), &AppCore::push);
        QSignalSpy errors(core.get(), &AppCore::error);
        auto *print = dynamic_cast<Printing::PrintService *>(core->services().printService);
        QVERIFY(print);
        connect(print, &QObject::destroyed, this, [print] {
            Q_EMIT print->push(PushType::Error, QStringLiteral("Не удалось произвести печать"), true);
            Q_EMIT print->error(QStringLiteral("Ошибка"), QStringLiteral("Не удалось напечатать документ"));
        });
        core.reset();
        QCOMPARE(pushes.size(), 0);
        QCOMPARE(errors.size(), 0);
    }

    void pushDecimation()
    {
        AppCore core;
        QSignalSpy spy(&core, &AppCore::push);
        auto push = [&](int type, const QString &text, bool force) {
            QMetaObject::invokeMethod(&core, "pushDecimation", Q_ARG(PushType, PushType(type)), Q_ARG(QString, text),
                                      Q_ARG(bool, force));
        };
        push(1, QStringLiteral("Принтер недоступен"), false);
        push(1, QStringLiteral("Принтер недоступен"), false);
        push(3, QStringLiteral("Принтер недоступен"), true);
        push(2, QStringLiteral("Другое"), false);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(1).at(0).toInt(), 3);
        QCOMPARE(spy.at(2).at(1).toString(), QStringLiteral("Другое"));
    }

    void threadPoolDoubling_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("2") << 2 << 4;
        QTest::newRow("4") << 4 << 8;
        QTest::newRow("5") << 5 << 10;
        QTest::newRow("6") << 6 << 6;
    }
    void threadPoolDoubling()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QThreadPool pool;
        pool.setMaxThreadCount(before);
        AppCore::adjustThreadPool(&pool);
        QCOMPARE(pool.maxThreadCount(), after);
    }
};

QTEST_MAIN(TestAppCore)
#include "tst_appcore.moc"
