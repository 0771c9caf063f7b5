// The window's page stack and its application-wide dialogs on the real core
// and Main, against the demo back office and the simulated registers: every
// stack change is checked as the whole stack, page by page.
#include "services/contact/ContactWatch.h"
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "QmlAppCore.h"
#include "pages/settingspage/models/UiSettings.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>


#include <algorithm>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

const QStringList kEntry{QStringLiteral("authpage"), QStringLiteral("loadingpage"), QStringLiteral("blockpage")};

QStringList entryAnd(const QStringList &pages)
{
    return kEntry + pages;
}

} // namespace

class TestMainTransitions : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;
    QString m_order;

    QObject *root() const { return m_engine->rootObjects().value(0); }

    QObject *item(const QString &name) const
    {
        return root() ? root()->findChild<QObject *>(name) : nullptr;
    }

    // For a person to look at, in the build's screenshots/.
    void grab(const QString &name) const
    {
        if (auto *window = qobject_cast<QQuickWindow *>(root()))
            window->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/") + name + QStringLiteral(".png"));
    }

    // The same once the window has drawn what was changed before.
    void grabDrawn(const QString &name) const
    {
        if (!DemoPointHarness::framesDrawn(qobject_cast<QQuickWindow *>(root())))
            qWarning() << "no frame drawn before" << name;
        grab(name);
    }

    // Every toast card of the view has faded in.
    static bool cardsShown(QObject *toasts)
    {
        for (QObject *card : toasts->findChildren<QObject *>(QStringLiteral("notifyview.card"))) {
            auto *delegate = qobject_cast<QQuickItem *>(card->parent());
            if (delegate && delegate->isVisible() && delegate->opacity() < 1.0)
                return false;
        }
        return true;
    }

    QObject *stack() const { return item(QStringLiteral("stackView")); }
    QObject *header() const { return item(QStringLiteral("main.header")); }
    QObject *qmlEnv() const { return m_core->property("qmlEnv").value<QObject *>(); }

    QString currentPage() const { return DemoPointHarness::currentPage(root()); }

    // The whole stack from the bottom, by the pages' object names.
    QStringList stackPages() const { return DemoPointHarness::stackPages(stack()); }

    bool settled() const { return !stack()->property("busy").toBool(); }
    bool loggedIn() const { return m_core->env()->user.value().isValid(); }
    // The environment's order: the window's mirror keeps the last order's values.
    QString selectedOrder() const { return m_core->env()->order.value().uuid; }

    QList<QObject *> dialogs(const QString &name) const
    {
        return root()->findChildren<QObject *>(name);
    }

    void runAction(const QString &name, const QJsonObject &args = QJsonObject())
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }

    void signIn()
    {
        QMetaObject::invokeMethod(item(QStringLiteral("blockpage")), "signIn",
                                  Q_ARG(QVariant, DemoPoint::administratorPin));
    }

    // What the window's own code sees, evaluated in its context.
    QVariant inWindow(const QString &expression) const
    {
        QQmlExpression evaluation(qmlContext(root()), root(), expression);
        return evaluation.evaluate();
    }

    // One step of a case: a signal of a page, the header or a service, or a selection.
    void perform(const QString &step)
    {
        if (step == QLatin1String("select")) {
            m_core->dispatch(QStringLiteral("select_order"), QJsonObject{{QStringLiteral("uuid"), m_order}});
            QTRY_COMPARE(selectedOrder(), m_order);
        } else if (step == QLatin1String("order")) {
            QMetaObject::invokeMethod(item(QStringLiteral("orderpage")), "orderClicked");
        } else if (step == QLatin1String("pay")) {
            QMetaObject::invokeMethod(item(QStringLiteral("menupage")), "paymentClicked");
        } else if (step == QLatin1String("paid")) {
            QMetaObject::invokeMethod(item(QStringLiteral("paymentpage")), "paymentFinished");
        } else if (step == QLatin1String("shifts")) {
            QMetaObject::invokeMethod(header(), "shiftsClicked");
        } else if (step == QLatin1String("back")) {
            QMetaObject::invokeMethod(header(), "backClicked");
        } else if (step == QLatin1String("lock")) {
            QMetaObject::invokeMethod(header(), "blockClicked");
        } else if (step == QLatin1String("shiftBack")) {
            QMetaObject::invokeMethod(item(QStringLiteral("shiftpage")), "backClicked");
        } else if (step == QLatin1String("client")) {
            QMetaObject::invokeMethod(item(QStringLiteral("menupage")), "clientPageClicked");
        } else if (step == QLatin1String("clientChosen")) {
            QMetaObject::invokeMethod(item(QStringLiteral("clientpage")), "clientSelected");
        } else if (step == QLatin1String("clientCancel")) {
            QMetaObject::invokeMethod(item(QStringLiteral("clientpage")), "cancelClicked");
        } else if (step == QLatin1String("finance")) {
            QMetaObject::invokeMethod(header(), "financeClicked");
        } else if (step == QLatin1String("settings")) {
            QMetaObject::invokeMethod(header(), "settingsClicked");
        } else if (step == QLatin1String("warehouse")) {
            QMetaObject::invokeMethod(header(), "warehouseClicked");
        } else if (step == QLatin1String("returnPage")) {
            QMetaObject::invokeMethod(item(QStringLiteral("orderpage")), "returnOrderClicked");
        } else if (step == QLatin1String("returned")) {
            QMetaObject::invokeMethod(item(QStringLiteral("returnorderpage")), "returnFinished");
        } else if (step == QLatin1String("mqttOpen")) {
            Q_EMIT m_core->mqttSyncDBService()->generalShiftOpen();
        } else if (step == QLatin1String("mqttClose")) {
            Q_EMIT m_core->mqttSyncDBService()->generealShiftClose();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        QTRY_VERIFY(settled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(root());

        // The first frame needs the login page only: the other pages, the header and the window's
        // dialogs come after it, and what a signal needs sooner is built at once.
        QCOMPARE(currentPage(), QStringLiteral("authpage"));
        QVERIFY(!root()->property("pagesReady").toBool());
        QVERIFY(!item(QStringLiteral("orderpage")));
        QVERIFY(!header());
        QVERIFY(!item(QStringLiteral("main.status_dialog")));
        QVERIFY(!item(QStringLiteral("main.notify_popup")));

        // The core reads its database after that frame. The stored account (the demo point's) is
        // known only then, so the login page signs in with it once the core is ready, not before.
        QObject *login = item(QStringLiteral("authpage.loginWidget"));
        QVERIFY(login);
        QVERIFY(!m_core->isReady());
        QVERIFY(!login->property("isLoading").toBool());
        bool signingInAtReady = false;
        const auto atReady = connect(m_core, &AppCore::readyChanged, this,
                                     [&] { signingInAtReady = login->property("isLoading").toBool(); });
        QTRY_VERIFY_WITH_TIMEOUT(m_core->isReady(), 30000);
        disconnect(atReady);
        QVERIFY(signingInAtReady);

        Q_EMIT m_core->syncDBService()->timeout(600000);
        QVERIFY(item(QStringLiteral("statusconnectpopup.progress")));

        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("blockpage"), 60000);
        QVERIFY(root()->property("pagesReady").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), 30000);
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    // The interface switches and the theme come from the settings page, the
    // two "off" switches inverted; the page menu's icons follow the theme. Where the scene graph
    // draws no shader effects, the effects stay off whatever is stored.
    void settingsReachTheWindow()
    {
        SettingsPage *settings = m_core->settingsPage();
        auto *window = qobject_cast<QQuickWindow *>(root());
        QVERIFY(window);
        const bool drawsShaders = window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
        QCOMPARE(inWindow(QStringLiteral("drawsShaderEffects")).toBool(), drawsShaders);
        QCOMPARE(inWindow(QStringLiteral("UiSettings.isEnabledEffects")).toBool(), !settings->isEnabledEffects() && drawsShaders);
        QVERIFY(root()->setProperty("drawsShaderEffects", true));
        QCOMPARE(inWindow(QStringLiteral("UiSettings.isEnabledEffects")).toBool(), !settings->isEnabledEffects());
        QVERIFY(root()->setProperty("drawsShaderEffects", drawsShaders));
        QCOMPARE(inWindow(QStringLiteral("UiSettings.visibleOrderTab")).toBool(), !settings->visibleOrderTab());
        QCOMPARE(inWindow(QStringLiteral("UiSettings.winterDesign")).toBool(), settings->winterDesign());
        QCOMPARE(inWindow(QStringLiteral("Theme.theme")).toString(), QStringLiteral("dark"));

        const auto firstIcon = [this] {
            return header()->property("modelPopup").toList().value(0).toMap().value(QStringLiteral("icon")).toString();
        };
        QCOMPARE(firstIcon(), QStringLiteral("qrc:/icons/clock-white.svg"));
        settings->setTheme(QStringLiteral("light"));
        QCOMPARE(inWindow(QStringLiteral("Theme.theme")).toString(), QStringLiteral("light"));
        QCOMPARE(inWindow(QStringLiteral("Theme.isDark")).toBool(), false);
        QCOMPARE(firstIcon(), QStringLiteral("qrc:/icons/clock-gray.svg"));
        settings->setTheme(QStringLiteral("dark"));
        QCOMPARE(firstIcon(), QStringLiteral("qrc:/icons/clock-white.svg"));
    }

    // The PIN page leads by the general shift; opening it rebuilds the stack;
    // a shift opened elsewhere never lets anyone past the PIN page.
    void entryFollowsTheGeneralShift()
    {
        QCOMPARE(stackPages(), kEntry);
        QVERIFY(!loggedIn());
        perform(QStringLiteral("mqttOpen"));
        QCOMPARE(stackPages(), kEntry);

        // Closed: the shift page.
        QCOMPARE(qmlEnv()->property("generalShiftIsOpened").toBool(), false);
        signIn();
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("shiftpage"), 30000);
        QTRY_VERIFY(settled());
        QCOMPARE(stackPages(), entryAnd({QStringLiteral("shiftpage")}));

        // Opening the shift rebuilds with the orders page.
        runAction(QStringLiteral("open_shift"));
        QObject *cash = item(QStringLiteral("shiftpage.cashBalanceDialog"));
        QVERIFY(cash);
        QTRY_VERIFY(cash->property("opened").toBool());
        auto *balance = qvariant_cast<QAbstractItemModel *>(cash->property("model"));
        QVERIFY(balance && balance->rowCount() >= 1);
        QVERIFY(balance->setData(balance->index(0, 0), 100000, Qt::UserRole + 4));
        QMetaObject::invokeMethod(cash, "acceptClicked");
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY(settled());
        QCOMPARE(stackPages(), entryAnd({QStringLiteral("orderpage")}));

        // Open: the orders page.
        perform(QStringLiteral("lock"));
        QTRY_VERIFY(!loggedIn());
        QCOMPARE(stackPages(), kEntry);
        signIn();
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY(settled());
        QCOMPARE(stackPages(), entryAnd({QStringLiteral("orderpage")}));

        // The order the stack cases open.
        runAction(QStringLiteral("create_order_clicked"), {{QStringLiteral("table_id"), 1}});
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("menupage"), 30000);
        m_order = selectedOrder();
        QVERIFY(!m_order.isEmpty());
    }

    void stackTransitions_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("orderSelected");

        const QString orders = QStringLiteral("orderpage"), menu = QStringLiteral("menupage"),
                      shift = QStringLiteral("shiftpage");
        const QStringList toPayment{QStringLiteral("select"), QStringLiteral("order"), QStringLiteral("pay")};

        QTest::newRow("back from the first working page keeps the user")
            << QStringList() << "back" << kEntry << true << false;
        QTest::newRow("lock signs out") << QStringList() << "lock" << kEntry << false << false;
        QTest::newRow("back from the menu leaves no order selected")
            << QStringList{QStringLiteral("select"), QStringLiteral("order")} << "back" << entryAnd({orders}) << true
            << false;
        QTest::newRow("back from the shift page over the orders page")
            << QStringList{QStringLiteral("shifts")} << "shiftBack" << entryAnd({orders}) << true << false;
        QTest::newRow("paid: down to the orders page") << toPayment << "paid" << entryAnd({orders}) << true << false;
        QTest::newRow("shift opened elsewhere over the payment page")
            << toPayment << "mqttOpen" << entryAnd({orders}) << true << false;
        QTest::newRow("shift closed elsewhere over the menu")
            << QStringList{QStringLiteral("select"), QStringLiteral("order")} << "mqttClose" << entryAnd({shift})
            << true << true;
        // Deeper than one working page: the order opens over the orders page and stays selected.
        QTest::newRow("order from the shift page")
            << QStringList{QStringLiteral("shifts"), QStringLiteral("select")} << "order" << entryAnd({orders, menu})
            << true << true;
        QTest::newRow("order from the payment page") << toPayment << "order" << entryAnd({orders, menu}) << true
                                                     << true;

        const QString client = QStringLiteral("clientpage"), finance = QStringLiteral("financepage"),
                      warehouse = QStringLiteral("warehousepage"), returns = QStringLiteral("returnorderpage");
        const QStringList toClient{QStringLiteral("select"), QStringLiteral("order"), QStringLiteral("client")};
        QTest::newRow("guests over the menu")
            << QStringList{QStringLiteral("select"), QStringLiteral("order")} << "client"
            << entryAnd({orders, menu, client}) << true << true;
        QTest::newRow("guest chosen: back to the menu") << toClient << "clientChosen" << entryAnd({orders, menu})
                                                        << true << true;
        QTest::newRow("guests cancelled: back to the menu") << toClient << "clientCancel" << entryAnd({orders, menu})
                                                            << true << true;
        QTest::newRow("finance from the page menu") << QStringList() << "finance" << entryAnd({orders, finance})
                                                    << true << false;
        QTest::newRow("back from the finance page") << QStringList{QStringLiteral("finance")} << "back"
                                                    << entryAnd({orders}) << true << false;
        QTest::newRow("warehouse from the page menu") << QStringList() << "warehouse" << entryAnd({orders, warehouse})
                                                      << true << false;
        const QString settings = QStringLiteral("settingspage");
        QTest::newRow("settings from the page menu") << QStringList() << "settings" << entryAnd({orders, settings})
                                                     << true << false;
        QTest::newRow("back from the settings page") << QStringList{QStringLiteral("settings")} << "back"
                                                     << entryAnd({orders}) << true << false;
        QTest::newRow("settings over the shift page") << QStringList{QStringLiteral("shifts")} << "settings"
                                                      << entryAnd({orders, shift, settings}) << true << false;
        QTest::newRow("return page over the orders") << QStringList{QStringLiteral("select")} << "returnPage"
                                                     << entryAnd({orders, returns}) << true << true;
        QTest::newRow("returned: down to the orders page")
            << QStringList{QStringLiteral("select"), QStringLiteral("returnPage")} << "returned" << entryAnd({orders})
            << true << false;
    }

    // The page menu offers the pages that are not on the stack, whatever the stack holds.
    void pageMenuByStack_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("offered");
        const QString shifts = QStringLiteral("shifts"), finance = QStringLiteral("finance"),
                      warehouse = QStringLiteral("warehouse"), settings = QStringLiteral("settings");
        QTest::newRow("orders page") << QStringList() << QStringList{shifts, finance, warehouse, settings};
        QTest::newRow("finance page") << QStringList{finance} << QStringList{shifts, warehouse, settings};
        QTest::newRow("warehouse page") << QStringList{warehouse} << QStringList{shifts, finance, settings};
        QTest::newRow("settings page") << QStringList{settings} << QStringList{shifts, finance, warehouse};
        QTest::newRow("finance over the shift page") << QStringList{shifts, finance} << QStringList{warehouse, settings};
        QTest::newRow("settings over the finance page") << QStringList{finance, settings} << QStringList{shifts, warehouse};
    }

    void pageMenuByStack()
    {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, offered);
        QVERIFY(loggedIn());
        QMetaObject::invokeMethod(root(), "rebuildWith", Q_ARG(QVariant, QVariant::fromValue(item(QStringLiteral("orderpage")))));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY(settled());
        for (const QString &step : setup)
            perform(step);
        // Entries without a page of their own (support) and other pages' entries are not this table's.
        QStringList types;
        for (const QVariant &entry : header()->property("modelPopup").toList()) {
            const QString type = entry.toMap().value(QStringLiteral("type")).toString();
            if (type == QLatin1String("shifts") || type == QLatin1String("finance") || type == QLatin1String("warehouse")
                || type == QLatin1String("settings"))
                types << type;
        }
        QCOMPARE(types, offered);
    }

    void stackTransitions()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, signal);
        QFETCH(QStringList, pages);
        QFETCH(bool, signedIn);
        QFETCH(bool, orderSelected);
        QVERIFY(!m_order.isEmpty());

        // From the orders page of a signed-in user with nothing selected.
        if (!loggedIn()) {
            QVERIFY(currentPage() == QLatin1String("blockpage"));
            signIn();
        } else {
            QMetaObject::invokeMethod(root(), "rebuildWith",
                                      Q_ARG(QVariant, QVariant::fromValue(item(QStringLiteral("orderpage")))));
        }
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY(settled());
        QTRY_VERIFY(selectedOrder().isEmpty());

        for (const QString &step : setup)
            perform(step);
        perform(signal);
        QCOMPARE(stackPages(), pages);
        QTRY_COMPARE(loggedIn(), signedIn);
        if (orderSelected) {
            // A reset would come from the flow, through the pool and back here.
            QVERIFY(TestSupport::settleEventLoop());
            QCOMPARE(selectedOrder(), m_order);
        } else {
            QTRY_VERIFY(selectedOrder().isEmpty());
        }
        const bool headerShown = header()->property("visible").toBool();
        QCOMPARE(headerShown, pages.size() > 3);
    }

    // Back on the order list from an order, the script heap is collected once the page has come in:
    // an object the scripts no longer reach, dropped on the menu page, is gone then.
    void scriptHeapCollectedBackOnTheOrderList()
    {
        if (loggedIn())
            QMetaObject::invokeMethod(root(), "rebuildWith",
                                      Q_ARG(QVariant, QVariant::fromValue(item(QStringLiteral("orderpage")))));
        else
            signIn();
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY(settled());
        QTRY_VERIFY(selectedOrder().isEmpty());
        perform(QStringLiteral("select"));
        perform(QStringLiteral("order"));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("menupage"), 30000);
        QTRY_VERIFY(settled());
        QPointer<QObject> dropped = new QObject;
        m_engine->newQObject(dropped.data());
        QVERIFY(dropped);
        perform(QStringLiteral("back"));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(settled() && dropped.isNull(), 30000);
    }

    // Each failure the core reports gets a dialog of its own, gone once closed;
    // the actions' status dialog is left alone.
    void coreErrorsOpenDialogsOfTheirOwn()
    {
        const QString name = QStringLiteral("main.error_dialog");
        QCOMPARE(dialogs(name).size(), 0);
        // Closed first: the shift's opening left its notice there.
        QObject *status = item(QStringLiteral("main.status_dialog"));
        QMetaObject::invokeMethod(status, "close");
        QTRY_VERIFY(!status->property("visible").toBool());
        Q_EMIT m_core->error(QStringLiteral("Нет связи"), QStringLiteral("Сервер не ответил"));
        Q_EMIT m_core->error(QStringLiteral("Ошибка"), QString());
        QList<QObject *> shown = dialogs(name);
        QCOMPARE(shown.size(), 2);
        QStringList texts;
        for (QObject *dialog : shown) {
            QTRY_VERIFY(dialog->property("opened").toBool());
            QCOMPARE(dialog->property("isError").toBool(), true);
            QCOMPARE(dialog->property("visibleCancel").toBool(), false);
            texts << dialog->property("text").toString() + QLatin1Char('/') + dialog->property("body").toString();
        }
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("Нет связи/Сервер не ответил"), QStringLiteral("Ошибка/")}));
        QVERIFY2(!status->property("visible").toBool(), qPrintable(status->property("text").toString()));

        QMetaObject::invokeMethod(shown.at(0), "accept");
        QTRY_COMPARE(dialogs(name).size(), 1);
        QMetaObject::invokeMethod(dialogs(name).at(0), "reject");
        QTRY_COMPARE(dialogs(name).size(), 0);
    }

    void requestAnswersThroughItsCallback_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("approved");
        QTest::newRow("continue") << "accept" << true;
        QTest::newRow("cancel") << "reject" << false;
    }

    void requestAnswersThroughItsCallback()
    {
        QFETCH(QString, answer);
        QFETCH(bool, approved);
        const QString name = QStringLiteral("main.request_dialog");
        auto answers = std::make_shared<QList<bool>>();
        Q_EMIT m_core->request(QStringLiteral("Закрыть смену?"), QStringLiteral("Есть открытые заказы"),
                               [answers](bool value) { answers->append(value); });
        const QList<QObject *> shown = dialogs(name);
        QCOMPARE(shown.size(), 1);
        QObject *dialog = shown.at(0);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("text").toString(), QStringLiteral("Закрыть смену?"));
        QCOMPARE(dialog->property("body").toString(), QStringLiteral("Есть открытые заказы"));
        QCOMPARE(dialog->property("visibleCancel").toBool(), true);
        QCOMPARE(dialog->property("acceptText").toString(), QStringLiteral("Продолжить"));
        QVERIFY(answers->isEmpty());

        QMetaObject::invokeMethod(dialog, answer.toLatin1().constData());
        QTRY_COMPARE(dialogs(name).size(), 0);
        QCOMPARE(*answers, QList<bool>{approved});
    }

    // A question whose cause went is withdrawn by the core: its dialog goes unanswered, in both
    // themes, and another question of other words stays.
    void withdrawnRequestLeavesUnanswered()
    {
        const QString name = QStringLiteral("main.request_dialog");
        const QString title = QStringLiteral("Общая смена закрыта");
        const QString question = QStringLiteral(
            "Общая смена №1 закрыта на другом терминале, а смена кассы не закрыта: Демо ККТ ООО «Бар». Снять Z-отчёт?");
        const QString other = QStringLiteral("Есть открытые заказы");
        auto answers = std::make_shared<QList<bool>>();
        Q_EMIT m_core->request(title, question, [answers](bool value) { answers->append(value); });
        Q_EMIT m_core->request(QStringLiteral("Закрыть смену?"), other, [answers](bool value) { answers->append(value); });
        QTRY_COMPARE(dialogs(name).size(), 2);
        for (QObject *dialog : dialogs(name))
            QTRY_VERIFY(dialog->property("opened").toBool());
        SettingsPage *settings = m_core->settingsPage();
        const QString before = settings->property("currentTheme").toString();
        QObject *others = nullptr;
        for (QObject *dialog : dialogs(name)) {
            if (dialog->property("body").toString() == other)
                others = dialog;
            else
                dialog->setProperty("z", 10);
        }
        QVERIFY(others);
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            settings->setTheme(theme);
            grabDrawn(QStringLiteral("Main-zQuestion-") + theme);
        }

        // The same title with other words withdraws nothing.
        Q_EMIT m_core->requestWithdrawn(title, other);
        Q_EMIT m_core->requestWithdrawn(title, question);
        QTRY_COMPARE(dialogs(name).size(), 1);
        QCOMPARE(dialogs(name).at(0), others);
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            settings->setTheme(theme);
            grabDrawn(QStringLiteral("Main-zQuestionWithdrawn-") + theme);
        }
        settings->setTheme(before);
        QVERIFY(answers->isEmpty());
        QMetaObject::invokeMethod(others, "reject");
        QTRY_COMPARE(dialogs(name).size(), 0);
        QCOMPARE(*answers, QList<bool>{false});
    }

    // Messages that may have been lost: paying asks through the core's question dialog, in both
    // themes; "no" is the answer the payment gets.
    void outOfTouchAsksInTheCoresDialog()
    {
        const QString name = QStringLiteral("main.request_dialog");
        ContactWatch *watch = m_core->contactWatch();
        // Another terminal of the point was heard once.
        watch->heartbeat();
        watch->missed();
        QFuture<bool> pay = watch->askBeforePaying();
        QTRY_COMPARE(dialogs(name).size(), 1);
        QObject *dialog = dialogs(name).at(0);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("text").toString(), ContactWatch::noticeTitle());
        QCOMPARE(dialog->property("body").toString(), watch->question());
        SettingsPage *settings = m_core->settingsPage();
        const QString before = settings->property("currentTheme").toString();
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            settings->setTheme(theme);
            grabDrawn(QStringLiteral("Main-outOfTouchQuestion-") + theme);
        }
        settings->setTheme(before);
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_COMPARE(dialogs(name).size(), 0);
        QTRY_VERIFY(pay.isFinished());
        QCOMPARE(pay.result(), false);
        watch->caughtUp();
    }

    // A push lands in the toasts and the popup; the header counts it until the popup opens.
    void pushReachesToastsAndPopup()
    {
        QObject *toasts = item(QStringLiteral("main.notify_view"));
        QObject *popup = item(QStringLiteral("main.notify_popup"));
        QVERIFY(toasts && popup);
        auto *toastRows = qvariant_cast<QAbstractItemModel *>(toasts->property("model"));
        QObject *archive = popup->findChild<QObject *>(QStringLiteral("notifypopup.list"));
        QVERIFY(archive);
        auto *archiveRows = qvariant_cast<QAbstractItemModel *>(archive->property("model"));
        QVERIFY(toastRows && archiveRows);
        QCOMPARE(popup->property("notificationsCount").toInt(), 0);

        Q_EMIT m_core->push(1, QStringLiteral("Нет связи с ККТ"));
        Q_EMIT m_core->push(2, QStringLiteral("Заказ передан"));
        Q_EMIT m_core->push(2, QStringLiteral("Заказ передан"));
        Q_EMIT m_core->push(7, QStringLiteral("Без типа"));

        const auto rowsOf = [](QAbstractItemModel *model) {
            const QHash<int, QByteArray> roles = model->roleNames();
            QStringList rows;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex at = model->index(row, 0);
                rows << at.data(roles.key("type")).toString() + QLatin1Char('|') + at.data(roles.key("text")).toString();
                static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
                if (!time.match(at.data(roles.key("date")).toString()).hasMatch())
                    rows << QStringLiteral("bad time ") + at.data(roles.key("date")).toString();
            }
            return rows;
        };
        const QStringList oldestFirst{QStringLiteral("error|Нет связи с ККТ"), QStringLiteral("information|Заказ передан"),
                                      QStringLiteral("information|Заказ передан"), QStringLiteral("|Без типа")};
        QStringList newestFirst = oldestFirst;
        std::reverse(newestFirst.begin(), newestFirst.end());
        QCOMPARE(rowsOf(toastRows), oldestFirst);
        QCOMPARE(rowsOf(archiveRows), newestFirst);
        QCOMPARE(popup->property("notificationsCount").toInt(), 4);
        QCOMPARE(header()->property("notificationsCount").toInt(), 4);
        QVERIFY(toasts->property("visible").toBool());
        // The cards fade in.
        QTRY_VERIFY(cardsShown(toasts));
        grabDrawn(QStringLiteral("Main-toasts"));

        // The header's button opens the popup: the count is read, the toasts hide.
        QMetaObject::invokeMethod(header(), "notificationClicked");
        QTRY_VERIFY(popup->property("visible").toBool());
        QCOMPARE(header()->property("notificationsCount").toInt(), 0);
        QVERIFY(!toasts->property("visible").toBool());
        Q_EMIT m_core->push(3, QStringLiteral("Смена скоро закончится"));
        QCOMPARE(rowsOf(archiveRows).value(0), QStringLiteral("attention|Смена скоро закончится"));
        QCOMPARE(header()->property("notificationsCount").toInt(), 1);
        QTRY_VERIFY(popup->property("opened").toBool());
        grabDrawn(QStringLiteral("Main-notification-popup"));

        QMetaObject::invokeMethod(header(), "notificationClicked");
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(toasts->property("visible").toBool());
        QCOMPARE(header()->property("notificationsCount").toInt(), 1);

        // Floating cards leave by themselves; the popup keeps them all.
        QTRY_COMPARE_WITH_TIMEOUT(toastRows->rowCount(), 0, 30000);
        QCOMPARE(archiveRows->rowCount(), 5);
    }

    // The exchange's interval restarts the header's countdown strip from empty. The strip runs with
    // the effects on, so the window is told it draws them, whatever this scene graph does.
    void exchangeTimeoutRestartsTheCountdown()
    {
        QObject *strip = item(QStringLiteral("statusconnectpopup.progress"));
        QVERIFY(strip);
        const QVariant drawsShaders = root()->property("drawsShaderEffects");
        const auto restore = qScopeGuard([&] { root()->setProperty("drawsShaderEffects", drawsShaders); });
        QVERIFY(root()->setProperty("drawsShaderEffects", true));
        QVERIFY(inWindow(QStringLiteral("UiSettings.isEnabledEffects")).toBool());
        const auto width = [strip] { return strip->property("width").toDouble(); };
        // A short interval fills the strip at once; a long one starts it again from empty.
        Q_EMIT m_core->syncDBService()->timeout(400);
        QTRY_VERIFY_WITH_TIMEOUT(width() > 100.0, 30000);
        Q_EMIT m_core->syncDBService()->timeout(600000);
        QVERIFY(width() < 2.0);
        // The short fill, were it still running, would widen the strip again with the next frame.
        QVERIFY(DemoPointHarness::framesDrawn(qobject_cast<QQuickWindow *>(root())));
        QVERIFY(width() < 2.0);
    }

    // Remote support: the dialog follows the start, the frame shows while the engineer watches
    // (with the pointer dot while the engineer's input is on), and its cross stops it all.
    void remoteSupportShowsFrameAndDialog()
    {
        RemoteControlService *remote = m_core->remoteControlService();
        QVERIFY(!item(QStringLiteral("main.remote_control_dialog")));
        Q_EMIT remote->changeStatus(QStringLiteral("start"));
        QObject *dialog = item(QStringLiteral("main.remote_control_dialog"));
        QObject *border = item(QStringLiteral("main.remote_border"));
        QVERIFY(dialog && border);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("status").toString(), QStringLiteral("start"));
        QVERIFY(!border->property("visible").toBool());

        Q_EMIT remote->changeStatus(QStringLiteral("wait_connect_receiver"), QStringLiteral("482913"));
        QCOMPARE(dialog->property("accessCode").toString(), QStringLiteral("482913"));
        QCOMPARE(border->property("code").toString(), QStringLiteral("482913"));
        grab(QStringLiteral("Main-remote-code"));

        Q_EMIT remote->changeStatus(QStringLiteral("video_receiver_connected"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(border->property("visible").toBool());
        Q_EMIT remote->changeStatus(QStringLiteral("event_receiver_connected"));
        Q_EMIT remote->remoteMouseMove(QPoint(300, 200));
        QCOMPARE(border->property("cursorVisible").toBool(), true);
        QCOMPARE(border->property("cursorX").toInt(), 300);
        QCOMPARE(border->property("cursorY").toInt(), 200);
        grab(QStringLiteral("Main-remote-frame"));
        Q_EMIT remote->changeStatus(QStringLiteral("event_receiver_disconnected"));
        QCOMPARE(border->property("cursorVisible").toBool(), false);

        QMetaObject::invokeMethod(border, "closeClicked");
        QVERIFY(!border->property("visible").toBool());

        // A failed start keeps the dialog until its cross, which stops the service.
        Q_EMIT remote->changeStatus(QStringLiteral("start"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        Q_EMIT remote->changeStatus(QStringLiteral("error_start"), QStringLiteral("Host not found"));
        QCOMPARE(dialog->property("errorString").toString(), QStringLiteral("Host not found"));
        QMetaObject::invokeMethod(dialog, "closeClicked");
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The watcher's video gone: the frame shows, the dialog goes.
        Q_EMIT remote->changeStatus(QStringLiteral("start"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        Q_EMIT remote->changeStatus(QStringLiteral("video_receiver_disconnected"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(border->property("visible").toBool());
        QMetaObject::invokeMethod(border, "closeClicked");
        QVERIFY(!border->property("visible").toBool());
    }

    // The page menu's support entry is drawn in the theme's colour, as its neighbours are.
    void supportEntryFollowsTheTheme()
    {
        SettingsPage *settings = m_core->settingsPage();
        const QString before = settings->property("currentTheme").toString();
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            settings->setTheme(theme);
            QString icon;
            for (const QVariant &entry : root()->property("availablePages").toList()) {
                if (entry.toMap().value(QStringLiteral("type")).toString() == QLatin1String("support"))
                    icon = entry.toMap().value(QStringLiteral("icon")).toString();
            }
            QCOMPARE(icon, theme == QLatin1String("dark") ? QStringLiteral("qrc:/icons/support-white.svg")
                                                          : QStringLiteral("qrc:/icons/support-gray.svg"));
        }
        settings->setTheme(before);
    }

    // With the on-screen keyboard switched on, a text field that takes the focus gets the window's
    // keyboard; switched off, nothing opens.
    void virtualKeyboardServesAFocusedField()
    {
        auto *window = qobject_cast<QQuickWindow *>(root());
        QVERIFY(window);
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport QtQuick.Controls\nTextField { text: \"Иван\" }", QUrl());
        std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(field, qPrintable(component.errorString()));
        field->setParentItem(window->contentItem());
        QObject *loader = item(QStringLiteral("main.keyboard_loader"));
        QVERIFY(loader);

        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
        QVERIFY(!loader->property("item").value<QObject *>());
        field->setFocus(false);

        m_core->env()->useVirtualKeyboard.set(true);
        QTRY_VERIFY(qmlEnv()->property("useVirtualKeyboard").toBool());
        field->forceActiveFocus();
        auto *keyboard = loader->property("item").value<QObject *>();
        QVERIFY(keyboard);
        QTRY_VERIFY(keyboard->property("opened").toBool());
        QCOMPARE(keyboard->property("textInput").value<QObject *>(), field.get());
        grab(QStringLiteral("Main-virtual-keyboard"));
        QMetaObject::invokeMethod(keyboard, "cancel");
        QTRY_VERIFY(!keyboard->property("visible").toBool());
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Иван"));
        m_core->env()->useVirtualKeyboard.set(false);
    }

    // The header's logo opens the service menu on five taps each within a second of the one
    // before; four taps, or a fifth after the count has lapsed, open nothing.
    void headerLogoTapsOpenTheServiceMenu_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("lapseBefore");
        QTest::addColumn<bool>("opens");
        QTest::newRow("five quick taps") << 5 << -1 << true;
        QTest::newRow("four taps") << 4 << -1 << false;
        QTest::newRow("the fifth too slow") << 5 << 4 << false;
    }
    void headerLogoTapsOpenTheServiceMenu()
    {
        QFETCH(int, taps);
        QFETCH(int, lapseBefore);
        QFETCH(bool, opens);
        auto *window = qobject_cast<QQuickWindow *>(root());
        QVERIFY(window);
        QVERIFY(header()->property("visible").toBool());
        auto *counter = qobject_cast<QQuickItem *>(item(QStringLiteral("headerwidget.logo_counter")));
        QVERIFY(counter);
        QTRY_COMPARE_WITH_TIMEOUT(counter->property("clickCount").toInt(), 0, 30000);
        const QPoint at = counter->mapToScene(QPointF(counter->width() / 2, counter->height() / 2)).toPoint();
        for (int tap = 0; tap < taps; ++tap) {
            // The count lapses a second after the last tap.
            if (tap == lapseBefore)
                QTRY_COMPARE_WITH_TIMEOUT(counter->property("clickCount").toInt(), 0, 30000);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
        QObject *menu = item(QStringLiteral("secretmenudialog"));
        if (!opens) {
            QVERIFY(!menu || !menu->property("visible").toBool());
            return;
        }
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), 30000);
        // The code first, with nothing typed and no message.
        QCOMPARE(menu->property("serviceShown").toBool(), false);
        QCOMPARE(menu->property("errorText").toString(), QString());
        QCOMPARE(root()->findChildren<QObject *>(QStringLiteral("secretmenudialog")).size(), 1);
        grab(QStringLiteral("Main-servicemenu-code"));
        QMetaObject::invokeMethod(menu, "reject");
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), 30000);
    }

    // The snow comes with the winter design: 40 flakes on one timer, which keeps moving them while
    // they fade and stops a while after the design is switched off; switched on again in that
    // while, the flakes keep moving.
    void snowFollowsTheWinterDesign()
    {
        SettingsPage *settings = m_core->settingsPage();
        // As the interface panel switches it: the form's third row, then saved; the answer tells
        // whether the row was written.
        const auto setWinter = [this, settings](bool on) {
            UiSettings *form = settings->uiSettings();
            QVERIFY(form->setData(form->index(2), on, UiSettings::ValueRole));
            QJSValue answer = m_engine->evaluate(QStringLiteral("(function () { return function (error) {"
                                                                "  answered.push(error === undefined ? '' : String(error)) } })()"));
            m_engine->globalObject().setProperty(QStringLiteral("answered"), m_engine->newArray());
            settings->saveUiSettings(answer);
            QTRY_COMPARE_WITH_TIMEOUT(m_engine->globalObject().property(QStringLiteral("answered")).property(QStringLiteral("length")).toInt(), 1, 30000);
            QCOMPARE(m_engine->globalObject().property(QStringLiteral("answered")).property(0).toString(), QString());
            QCOMPARE(settings->winterDesign(), on);
        };
        setWinter(true);
        QObject *snow = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((snow = item(QStringLiteral("main.snow"))) != nullptr, 30000);
        QCOMPARE(snow->property("flakes").toInt(), 40);
        auto *layer = qobject_cast<QQuickItem *>(snow);
        QCOMPARE(qobject_cast<QQuickItem *>(item(QStringLiteral("main.snow_loader")))->z(), 10000.0);
        QVERIFY(snow->property("moving").toBool());
        QList<QQuickItem *> flakes;
        for (QQuickItem *child : layer->childItems()) {
            if (child->objectName() == QLatin1String("snow.flake"))
                flakes << child;
        }
        QCOMPARE(flakes.size(), 40);
        for (QQuickItem *flake : std::as_const(flakes)) {
            QVERIFY2(flake->width() >= 5 && flake->width() <= 20, qPrintable(QString::number(flake->width())));
            QCOMPARE(flake->height(), flake->width());
        }
        grab(QStringLiteral("Main-snow"));
        QQuickItem *flake = flakes.first();
        const auto movesOn = [flake](qreal ticks) {
            const qreal from = flake->y();
            const qreal step = flake->property("dy").toReal();
            return [flake, from, step, ticks] { return flake->y() > from + step * ticks || flake->y() < from; };
        };

        snow->setProperty("stopDelay", 600);
        setWinter(false);
        QVERIFY(snow->property("moving").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!snow->property("moving").toBool(), 30000);
        QVERIFY(flake->opacity() < 1.0);

        // On again: moving at once. Off and on within the delay: still moving well past it.
        setWinter(true);
        QVERIFY(snow->property("moving").toBool());
        setWinter(false);
        setWinter(true);
        const auto moved = movesOn(40);
        QTRY_VERIFY_WITH_TIMEOUT(moved(), 30000);
        QVERIFY(snow->property("moving").toBool());
        snow->setProperty("stopDelay", 30000);
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainTransitions>(argc, argv);
}

#include "tst_maintransitions.moc"
