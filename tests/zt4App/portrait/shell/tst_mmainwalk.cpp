// The portrait window on the real core, by taps: MMain as the portrait entry loads it, the demo
// back office and the simulated registers. The stored account signs in by itself, the exchange
// lets the loading page go, the PIN opens the main page on the settings; the bar, the support page
// from the loading and the PIN pages, the core's errors and another user's code on the access
// dialog. Every page is grabbed in both themes once its transition has ended.
#include "DemoPoint.h"
#include "QmlAppCore.h"
#include "support/TestSupport.h"
#include "zt4App/mainroad/DemoPointHarness.h"

#include <QFuture>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kPatience = 30000;

const QStringList kEntry{QStringLiteral("mauthpage"), QStringLiteral("mloadingpage"), QStringLiteral("mblockpage")};

} // namespace

class TestMMainWalk : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root()); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
    QQuickItem *page(const QString &name) const { return qobject_cast<QQuickItem *>(item(name)); }
    QObject *stack() const { return item(QStringLiteral("stackView")); }
    QObject *qmlEnv() const { return m_core->property("qmlEnv").value<QObject *>(); }

    static QQuickItem *content(QObject *popup)
    {
        return popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    }

    static QQuickItem *shown(QQuickItem *scope, const QString &name) { return DemoPointHarness::shown(scope, name); }
    QQuickItem *shown(const QString &scope, const QString &name) const { return shown(page(scope), name); }

    QString currentPage() const
    {
        auto *current = stack() ? stack()->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->objectName() : QString();
    }

    QStringList stackPages() const { return DemoPointHarness::stackPages(stack()); }

    [[nodiscard]] bool settledOn(const QString &name) const
    {
        return QTest::qWaitFor(
            [this, &name] { return currentPage() == name && !stack()->property("busy").toBool(); }, kPatience);
    }

    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tap(window(), target, kPatience); }

    [[nodiscard]] bool tapKeys(QQuickItem *numpad, const QString &digits) const
    {
        for (const QChar digit : digits) {
            if (!tap(shown(numpad, QStringLiteral("numpad.key") + digit)))
                return false;
        }
        return true;
    }

    [[nodiscard]] bool tapPin(const QString &pin) const
    {
        return tapKeys(shown(QStringLiteral("mblockpage"), QStringLiteral("mblockpage.numpad")), pin);
    }

    void grab(const QString &name) const { DemoPointHarness::grabInBothThemes(root(), m_core, name); }

    QObject *mainPage() const { return item(QStringLiteral("mmainpage")); }
    QObject *bar() const { return item(QStringLiteral("mmainpage.bar")); }
    bool profileActive() const { return item(QStringLiteral("ztnavigationbar.profile"))->property("active").toBool(); }

    // The bar's entries drawn as current: the profile, or one of the page entries.
    QStringList markedEntries() const
    {
        QStringList marked;
        if (profileActive())
            marked << QStringLiteral("profile");
        for (int i = 0; i < 3; ++i) {
            QQuickItem *entry = shown(qobject_cast<QQuickItem *>(bar()), QStringLiteral("ztnavigationbar.entry") + QString::number(i));
            if (entry && entry->property("marked").toBool())
                marked << QString::number(i);
        }
        return marked;
    }

    // The hosted page at an index of the main page, shown alone.
    QStringList shownHosted() const
    {
        QStringList names;
        for (const char *name : {"mmainpage.orders", "mmainpage.warehouse", "mmainpage.general", "mmainpage.settings", "mmainpage.shift"}) {
            auto *hosted = qobject_cast<QQuickItem *>(item(QLatin1String(name)));
            if (hosted && hosted->isVisible())
                names << QString::fromLatin1(name).section(QLatin1Char('.'), 1);
        }
        return names;
    }

    // One page off the stack, as the window's own code would pop it.
    // The window's popups that are open or opening, by their object names.
    QStringList shownPopups() const
    {
        QStringList names;
        for (QObject *each : root()->findChildren<QObject *>()) {
            if (each->inherits("QQuickPopup") && (each->property("opened").toBool() || each->property("visible").toBool()))
                names << each->objectName();
        }
        return names;
    }

    void popStack() const
    {
        QQmlExpression pop(qmlContext(root()), root(), QStringLiteral("_stack.pop()"));
        pop.evaluate();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get(), QStringLiteral("qrc:/zt4App/MMain.qml"));
        QVERIFY(root());
        QCOMPARE(window()->size(), QSize(375, 812));
        QCOMPARE(stackPages(), QStringList{QStringLiteral("mauthpage")});

        // The stored account is read with the database: the login starts by itself once the core is ready.
        QObject *waiter = item(QStringLiteral("mauthpage.waiter"));
        QVERIFY(waiter);
        QVERIFY(!waiter->property("visible").toBool());
        bool signingInAtReady = false;
        const auto atReady = connect(m_core, &AppCore::readyChanged, this,
                                     [&] { signingInAtReady = waiter->property("visible").toBool(); });
        QTRY_VERIFY_WITH_TIMEOUT(m_core->isReady(), kPatience);
        disconnect(atReady);
        QVERIFY(signingInAtReady);
        QCOMPARE(item(QStringLiteral("mauthpage.domain"))->property("text").toString(), QStringLiteral("demo"));

        // The exchange's end, or the offline terminal, lets the loading page go.
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);
        QCOMPARE(item(QStringLiteral("mauthpage.status"))->property("text").toString(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), kPatience);
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    // The same support page from the PIN page and from the loading page; back returns to the page
    // that opened it. An exchange that ends while the support page covers the loading page is not
    // seen; the next one, the first exchange over or being offline when uncovered, lets it go.
    void supportFromLoadingAndPin()
    {
        QVERIFY(tap(shown(QStringLiteral("mblockpage"), QStringLiteral("mblockpage.support"))));
        QVERIFY(settledOn(QStringLiteral("msupportpage")));
        QCOMPARE(stackPages(), kEntry + QStringList{QStringLiteral("msupportpage")});
        QObject *view = item(QStringLiteral("msupportpage.view"));
        QCOMPARE(view->property("domain").toString(), m_core->authPage()->property("domain").toString());
        QCOMPARE(view->property("versioName").toString(), m_core->authPage()->property("longVersionString").toString());
        QVERIFY(!view->property("enableRemote").toBool());
        grab(QStringLiteral("MMain-support"));
        QVERIFY(tap(shown(QStringLiteral("msupportpage"), QStringLiteral("msupportpage.back"))));
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);

        // Back on the loading page while the first exchange is still to come (stopped, the exchange
        // counts its next one as the first again): it waits for an exchange's end, and one that ends
        // while the support page covers it is not seen.
        HttpSyncDBService *exchange = m_core->syncDBService();
        exchange->stop();
        qmlEnv()->setProperty("isOnline", true);
        popStack();
        QVERIFY(settledOn(QStringLiteral("mloadingpage")));
        grab(QStringLiteral("MMain-loading"));
        QVERIFY(tap(shown(QStringLiteral("mloadingpage"), QStringLiteral("mloadingpage.support"))));
        QVERIFY(settledOn(QStringLiteral("msupportpage")));
        QCOMPARE(stackPages(), (QStringList{QStringLiteral("mauthpage"), QStringLiteral("mloadingpage"), QStringLiteral("msupportpage")}));
        Q_EMIT exchange->syncFinished();
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(currentPage(), QStringLiteral("msupportpage"));
        QVERIFY(!stack()->property("busy").toBool());
        QVERIFY(tap(shown(QStringLiteral("msupportpage"), QStringLiteral("msupportpage.back"))));
        QVERIFY(settledOn(QStringLiteral("mloadingpage")));
        Q_EMIT exchange->syncFinished();
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);

        // The first exchange over while the support page covers the loading page: uncovered, it lets
        // the PIN page follow at once, not an exchange period later.
        popStack();
        QVERIFY(settledOn(QStringLiteral("mloadingpage")));
        QVERIFY(tap(shown(QStringLiteral("mloadingpage"), QStringLiteral("mloadingpage.support"))));
        QVERIFY(settledOn(QStringLiteral("msupportpage")));
        exchange->run();
        QTRY_VERIFY_WITH_TIMEOUT(!exchange->firstSyncPending(), kPatience);
        QVERIFY(tap(shown(QStringLiteral("msupportpage"), QStringLiteral("msupportpage.back"))));
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);

        // Offline when uncovered: the PIN page follows at once.
        qmlEnv()->setProperty("isOnline", false);
        popStack();
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);
        qmlEnv()->setProperty("isOnline", m_core->env()->isOnline.value());
    }

    // A code of nobody: "Неверный код" with the shake; the keys add nothing until it ends.
    void wrongPin()
    {
        grab(QStringLiteral("MMain-pin"));
        QObject *block = item(QStringLiteral("mblockpage"));
        QVERIFY(tapPin(QStringLiteral("9999")));
        QTRY_COMPARE_WITH_TIMEOUT(block->property("errorText").toString(), QStringLiteral("Неверный код"), kPatience);
        QCOMPARE(currentPage(), QStringLiteral("mblockpage"));
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("MMain-pin-error"));
        QVERIFY(!m_core->env()->user.value().isValid());
        QTRY_COMPARE_WITH_TIMEOUT(block->property("code").toString(), QString(), kPatience);
        QCOMPARE(block->property("errorText").toString(), QString());
    }

    // A key the back office refuses is told along the window's foot, above which the pages end,
    // until the owner retires the key bound in its place; then the terminal's own is bound again.
    void aRefusedKeyIsToldAlongTheFoot()
    {
        auto *banner = root()->findChild<QQuickItem *>(QStringLiteral("main.key_refused_banner"));
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        const QString own = DemoPointHarness::boundKey(m_office, m_core);
        QVERIFY(!own.isEmpty());
        QVERIFY(DemoPointHarness::bindOtherKey(m_office, m_core, QString::fromLatin1(QByteArray(32, 'x').toBase64())));
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), kPatience);
        auto *pages = root()->findChild<QQuickItem *>(QStringLiteral("stackView"));
        QVERIFY(pages);
        QTRY_VERIFY(banner->height() > 0 && pages->height() + banner->height() <= window()->height());
        grab(QStringLiteral("MMain-key-refused"));

        QVERIFY(DemoPointHarness::retireKey(m_office, m_core));
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), kPatience);
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_COMPARE_WITH_TIMEOUT(DemoPointHarness::boundKey(m_office, m_core), own, kPatience);
    }

    // 1111 opens the main page on the settings page, the profile entry alone highlighted.
    void pinOpensTheSettings()
    {
        QVERIFY(tapPin(DemoPoint::administratorPin));
        QVERIFY(settledOn(QStringLiteral("mmainpage")));
        QCOMPARE(stackPages(), kEntry + QStringList{QStringLiteral("mmainpage")});
        QCOMPARE(item(QStringLiteral("mblockpage"))->property("code").toString(), QString());
        QCOMPARE(mainPage()->property("currentIndex").toInt(), 3);
        QCOMPARE(markedEntries(), QStringList{QStringLiteral("profile")});
        QCOMPARE(shownHosted(), QStringList{QStringLiteral("settings")});
        QCOMPARE(bar()->property("firstname").toString(), QStringLiteral("Анна"));
        // The hosted pages by their addresses in the module.
        const QString pages = QStringLiteral("qrc:/zt4App/ZTUI/MPages/");
        QCOMPARE(item(QStringLiteral("mmainpage.orders"))->property("source").toUrl(), QUrl(pages + QStringLiteral("MOrdersPage.qml")));
        QCOMPARE(item(QStringLiteral("mmainpage.settings"))->property("source").toUrl(), QUrl(pages + QStringLiteral("MSettingsPage.qml")));
        QCOMPARE(item(QStringLiteral("mmainpage.shift"))->property("source").toUrl(), QUrl(pages + QStringLiteral("MShiftPage.qml")));
        // The settings page, once it is on the branch: shown under the bar, which stays on top.
        auto *settings = mainPage()->property("settingsPage").value<QQuickItem *>();
        if (settings) {
            QTRY_VERIFY_WITH_TIMEOUT(settings->isVisible(), kPatience);
            QVERIFY(settings->width() > 0 && settings->height() > 0);
        }
        QVERIFY(DemoPointHarness::underFinger(window(), qobject_cast<QQuickItem *>(item(QStringLiteral("ztnavigationbar.profile")))));
        grab(QStringLiteral("MMain-main"));
    }

    void barTaps_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hosted");
        QTest::addColumn<QString>("marked");

        QTest::newRow("orders") << "ztnavigationbar.entry0" << 0 << "orders" << "0";
        QTest::newRow("warehouse: an empty page") << "ztnavigationbar.entry1" << 1 << "warehouse" << "1";
        QTest::newRow("general: an empty page") << "ztnavigationbar.entry2" << 2 << "general" << "2";
        QTest::newRow("profile: the settings again") << "ztnavigationbar.profile" << 3 << "settings" << "profile";
    }

    // Only the bar changes the page; no entry leads to the shift page at index 4.
    void barTaps()
    {
        QFETCH(QString, entry);
        QFETCH(int, index);
        QFETCH(QString, hosted);
        QFETCH(QString, marked);
        QVERIFY(tap(shown(qobject_cast<QQuickItem *>(bar()), entry)));
        QTRY_COMPARE_WITH_TIMEOUT(mainPage()->property("currentIndex").toInt(), index, kPatience);
        QCOMPARE(shownHosted(), QStringList{hosted});
        QCOMPARE(markedEntries(), QStringList{marked});
        QCOMPARE(currentPage(), QStringLiteral("mmainpage"));
        if (index == 1)
            grab(QStringLiteral("MMain-main-empty"));
    }

    // The orders from the bar; a new order leads to the menu page with the point's menu, a dish's
    // card opens from its tile, and back returns to the list.
    void ordersToTheMenu()
    {
        QVERIFY(tap(shown(qobject_cast<QQuickItem *>(bar()), QStringLiteral("ztnavigationbar.entry0"))));
        QObject *orders = item(QStringLiteral("mmainpage.orders"))->property("item").value<QObject *>();
        QVERIFY(orders);
        QTRY_COMPARE_WITH_TIMEOUT(orders->property("currentIndex").toInt(), 2, kPatience);
        auto *scope = window()->contentItem();
        QVERIFY(tap(shown(scope, QStringLiteral("mordersview.create_order_button"))));
        QTRY_COMPARE_WITH_TIMEOUT(orders->property("currentIndex").toInt(), 3, kPatience);
        const auto category = [scope] {
            return DemoPointHarness::shown(scope, [](QQuickItem *c) {
                const QString name = c->objectName();
                return name.startsWith(QLatin1String("menupage.category.")) && c->width() > 0;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(category(), kPatience);
        QVERIFY(tap(category()));
        // A tile the grid keeps beyond its edge is shown but out of reach: the first one a finger reaches.
        const auto dishTile = [this, scope] {
            return DemoPointHarness::shown(scope, [this](QQuickItem *c) {
                return c->objectName().startsWith(QLatin1String("mmenuview.tile.")) && DemoPointHarness::underFinger(window(), c);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(dishTile(), kPatience);
        QQuickItem *tile = dishTile();
        const QString dish = tile->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.name"))->property("text").toString();
        QVERIFY(!dish.isEmpty());
        QVERIFY(tap(tile));
        QObject *drawer = item(QStringLiteral("mmenupage.drawer"));
        QVERIFY(drawer);
        QTRY_VERIFY_WITH_TIMEOUT(drawer->property("opened").toBool(), kPatience);
        QCOMPARE(drawer->property("name").toString(), dish);
        grab(QStringLiteral("MMain-menu-drawer"));
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!drawer->property("visible").toBool(), kPatience);
        QQuickItem *menu = shown(scope, QStringLiteral("mmenupage"));
        QVERIFY(tap(shown(menu, QStringLiteral("mheaderwidget.button_back"))));
        QTRY_COMPARE_WITH_TIMEOUT(orders->property("currentIndex").toInt(), 2, kPatience);
        QVERIFY(tap(shown(qobject_cast<QQuickItem *>(bar()), QStringLiteral("ztnavigationbar.profile"))));
        QTRY_COMPARE_WITH_TIMEOUT(mainPage()->property("currentIndex").toInt(), 3, kPatience);
    }

    // The language page goes over the main page and back, nothing saved.
    void languagePage()
    {
        QMetaObject::invokeMethod(mainPage(), "selectLanguageClicked");
        QVERIFY(settledOn(QStringLiteral("mlanguageselectpage")));
        QCOMPARE(stackPages(), (kEntry + QStringList{QStringLiteral("mmainpage"), QStringLiteral("mlanguageselectpage")}));
        QVERIFY(shown(QStringLiteral("mlanguageselectpage"), QStringLiteral("mlanguageselectpage.row0")));
        grab(QStringLiteral("MMain-language"));
        QVERIFY(tap(shown(QStringLiteral("mlanguageselectpage"), QStringLiteral("mlanguageselectpage.back"))));
        QVERIFY(settledOn(QStringLiteral("mmainpage")));
    }

    // What a service reports goes to the window's error dialog, closed by its one button.
    void coreErrorShown()
    {
        QObject *dialog = item(QStringLiteral("mmain.error_dialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->property("visible").toBool());
        Q_EMIT m_core->error(QStringLiteral("Нет связи с ККТ"), QStringLiteral("Проверьте кабель <b>ККТ</b>"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        QCOMPARE(dialog->property("text").toString(), QStringLiteral("Нет связи с ККТ"));
        QCOMPARE(dialog->property("body").toString(), QStringLiteral("Проверьте кабель <b>ККТ</b>"));
        QVERIFY(dialog->property("isError").toBool());
        QVERIFY(!dialog->property("visibleCancel").toBool());
        grab(QStringLiteral("MMain-error"));
        QVERIFY(tap(shown(content(dialog), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPatience);
        QCOMPARE(currentPage(), QStringLiteral("mmainpage"));

        // Notifications are not shown here: a push, then an error behind it on the same road; once
        // the error's dialog is open, the push's popup would be too.
        Q_EMIT m_core->push(1, QStringLiteral("Ошибка печати"));
        Q_EMIT m_core->error(QStringLiteral("Нет связи с ККТ"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        QCOMPARE(shownPopups(), QStringList{QStringLiteral("mmain.error_dialog")});
        QVERIFY(tap(shown(content(dialog), QStringLiteral("statusdialog.accept_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPatience);
        QCOMPARE(shownPopups(), QStringList());
    }

    // The core's yes/no questions are asked here too, and answered through their callback.
    void coreQuestionAnswered_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::newRow("continue") << true;
        QTest::newRow("cancel") << false;
    }

    void coreQuestionAnswered()
    {
        QFETCH(bool, approve);
        auto answers = std::make_shared<QList<bool>>();
        Q_EMIT m_core->request(QStringLiteral("Синхронизировать время ККТ?"), QStringLiteral("Время ККТ расходится"),
                               [answers](bool value) { answers->append(value); });
        QObject *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = item(QStringLiteral("mmain.request_dialog"))) != nullptr, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        QCOMPARE(dialog->property("text").toString(), QStringLiteral("Синхронизировать время ККТ?"));
        QVERIFY(dialog->property("visibleCancel").toBool());
        if (approve)
            grab(QStringLiteral("MMain-question"));
        QVERIFY(answers->isEmpty());
        QVERIFY(tap(shown(content(dialog), approve ? QStringLiteral("statusdialog.accept_button")
                                                   : QStringLiteral("statusdialog.reject_button"))));
        QTRY_COMPARE_WITH_TIMEOUT(*answers, QList<bool>{approve}, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("mmain.request_dialog")) == nullptr, kPatience);
    }

    // A right the waiter holds only with another user's code: her own code is refused and the dialog
    // stays, the administrator's approves; cancelling cancels the operation.
    void accessDialog()
    {
        QMetaObject::invokeMethod(mainPage(), "blockClicked");
        QVERIFY(settledOn(QStringLiteral("mblockpage")));
        QCOMPARE(stackPages(), kEntry);
        QVERIFY(tapPin(DemoPoint::waiterPin));
        QVERIFY(settledOn(QStringLiteral("mmainpage")));
        QCOMPARE(bar()->property("firstname").toString(), QStringLiteral("Ольга"));

        QObject *dialog = item(QStringLiteral("mmain.granted_dialog"));
        QVERIFY(dialog);
        QFuture<void> approved = m_core->userAccessService()->can(QStringLiteral("payment_order"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        // Fits the window.
        auto *card = content(dialog);
        const QRectF place = card->mapRectToScene(card->boundingRect());
        QVERIFY2(place.left() >= 0 && place.right() <= window()->width() && place.bottom() <= window()->height(),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(place.left()).arg(place.top()).arg(place.right()).arg(place.bottom())));
        QQuickItem *numpad = shown(card, QStringLiteral("granteddialog.numpad"));
        QVERIFY(tapKeys(numpad, DemoPoint::waiterPin));
        QTRY_COMPARE_WITH_TIMEOUT(dialog->property("errorText").toString(), QStringLiteral("Неверный пин"), kPatience);
        grab(QStringLiteral("MMain-access"));
        QVERIFY(dialog->property("opened").toBool());
        QVERIFY(!approved.isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(dialog->property("errorText").toString(), QString(), kPatience);
        QVERIFY(tapKeys(numpad, DemoPoint::administratorPin));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(approved.isFinished(), kPatience);
        QVERIFY(!approved.isCanceled());
        // The waiter stays signed in.
        QCOMPARE(qmlEnv()->property("userFirstname").toString(), QStringLiteral("Ольга"));

        QFuture<void> cancelled = m_core->userAccessService()->can(QStringLiteral("payment_order"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kPatience);
        QCOMPARE(shown(content(dialog), QStringLiteral("granteddialog.code"))->property("password").toString(), QString());
        QVERIFY(tap(shown(content(dialog), QStringLiteral("statusdialog.reject_button"))));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(cancelled.isCanceled(), kPatience);
    }

    // A focused text field opens the on-screen keyboard only with the setting on; the keyboard's own
    // text area taking the focus opens nothing again. Last: the stack goes down to the sign-in page.
    void virtualKeyboard()
    {
        QQmlExpression down(qmlContext(root()), root(), QStringLiteral("_app.popTo(_authPage)"));
        down.evaluate();
        QVERIFY(settledOn(QStringLiteral("mauthpage")));
        auto *field = item(QStringLiteral("mauthpage.domain"))->property("textField").value<QQuickItem *>();
        QVERIFY(field);
        QObject *keyboardLoader = item(QStringLiteral("mmain.keyboard_loader"));
        QVERIFY(!qmlEnv()->property("useVirtualKeyboard").toBool());
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(!keyboardLoader->property("item").value<QObject *>());

        field->setFocus(false);
        m_core->env()->useVirtualKeyboard.set(true);
        QTRY_VERIFY(qmlEnv()->property("useVirtualKeyboard").toBool());
        field->forceActiveFocus();
        QObject *keyboard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((keyboard = keyboardLoader->property("item").value<QObject *>()), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(keyboard->property("opened").toBool(), kPatience);
        QCOMPARE(keyboard->property("textInput").value<QObject *>(), field);
        auto *area = keyboard->property("keyboardArea").value<QQuickItem *>();
        QVERIFY(area);
        area->forceActiveFocus();
        QTRY_VERIFY(area->hasActiveFocus());
        QCOMPARE(keyboard->property("textInput").value<QObject *>(), field);
        QVERIFY(keyboard->property("opened").toBool());
        QMetaObject::invokeMethod(keyboard, "cancel");
        QTRY_VERIFY(!keyboard->property("visible").toBool());
        m_core->env()->useVirtualKeyboard.set(false);
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMMainWalk>(argc, argv);
}

#include "tst_mmainwalk.moc"
