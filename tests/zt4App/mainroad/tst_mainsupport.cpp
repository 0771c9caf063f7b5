// The window's support panel on the real core and Main, against the demo back office: where it
// opens from, who sees the delete-all button, the timed confirmation and a failed deletion; and
// the service menu's SSL switch carried out by the real action.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "QmlAppCore.h"
#include "db/AsyncSQLQuery.h"
#include "services/api/ZTAPI.h"
#include "services/useraccess/UserAccessService.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "services/useraccess/UserAccessService.h"
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

class TestMainSupport : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }

    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }

    QObject *support() const { return item(QStringLiteral("supportdialog")); }

    QObject *inSupport(const QString &name) const
    {
        return support() ? support()->findChild<QObject *>(name) : nullptr;
    }

    // The footer buttons of the confirmation, which is a dialog of its own.
    QObject *confirmation() const { return item(QStringLiteral("supportdialog.status_dialog")); }
    QObject *acceptButton() const
    {
        return confirmation() ? confirmation()->findChild<QObject *>(QStringLiteral("statusdialog.accept_button")) : nullptr;
    }
    QObject *supportWidget() const { return support()->property("contentItem").value<QObject *>(); }

    QString currentPage() const
    {
        QObject *stack = item(QStringLiteral("stackView"));
        auto *current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->objectName() : QString();
    }

    QVariant inWindow(const QString &expression) const
    {
        QQmlExpression evaluation(qmlContext(root()), root(), expression);
        return evaluation.evaluate();
    }

    void grab(const QString &name) const { DemoPointHarness::grabInBothThemes(root(), m_core, name); }

    void signIn(const QString &pin)
    {
        QMetaObject::invokeMethod(item(QStringLiteral("blockpage")), "signIn", Q_ARG(QVariant, pin));
    }

    void lock()
    {
        QMetaObject::invokeMethod(item(QStringLiteral("main.header")), "blockClicked");
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->env()->user.value().isValid(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("blockpage"), 30000);
    }

    void closeSupport()
    {
        QMetaObject::invokeMethod(support(), "close");
        QTRY_VERIFY_WITH_TIMEOUT(!support()->property("visible").toBool(), 30000);
    }

    bool shown(QObject *object) const { return object && object->property("visible").toBool(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // Quitting reaches the engine's signal; the test counts it instead of ending.
        QObject::disconnect(m_engine.get(), &QQmlEngine::quit, nullptr, nullptr);
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(root());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->isReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("blockpage"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), 30000);
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    // The loading and PIN pages show their support buttons now that the window answers them; each
    // opens the one panel, bound to the terminal's data.
    void opensFromTheEntryPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::newRow("PIN page") << "blockpage" << "logincodewidget.support_button";
        QTest::newRow("loading page") << "" << "loadingpage.support";
    }
    void opensFromTheEntryPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QObject *shownButton = item(button);
        QVERIFY(shownButton);
        QVERIFY(shownButton->property("visible").toBool() || page.isEmpty());
        // The stack holds the login, loading and PIN pages.
        QCOMPARE(inWindow(QStringLiteral("stack().get(1).supportAvailable")).toBool(), true);
        QCOMPARE(inWindow(QStringLiteral("stack().get(2).supportAvailable")).toBool(), true);
        QVERIFY(QMetaObject::invokeMethod(shownButton, "clicked"));
        QVERIFY(support());
        QTRY_VERIFY_WITH_TIMEOUT(support()->property("opened").toBool(), 30000);
        QCOMPARE(root()->findChildren<QObject *>(QStringLiteral("supportdialog")).size(), 1);
        AuthPage *auth = m_core->authPage();
        QCOMPARE(support()->property("domain").toString(), auth->domain());
        QCOMPARE(support()->property("versioName").toString(), auth->longVersionString());
        QCOMPARE(support()->property("supportPhone").toString(), auth->supportPhone());
        // Nobody is signed in: no delete-all button.
        QVERIFY(!shown(inSupport(QStringLiteral("supportdialog.remove_db_button"))));
        if (!page.isEmpty())
            grab(QStringLiteral("Main-supportdialog-pinpage"));
        closeSupport();
    }

    // The delete-all button only for a user with the right; the header's menu opens the panel too.
    void removeButtonNeedsTheRight_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("shown");
        QTest::newRow("cashier") << DemoPoint::cashierPin << false;
        QTest::newRow("administrator") << DemoPoint::administratorPin << true;
    }
    void removeButtonNeedsTheRight()
    {
        QFETCH(QString, pin);
        QFETCH(bool, shown);
        signIn(pin);
        QTRY_VERIFY_WITH_TIMEOUT(m_core->env()->user.value().isValid(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(currentPage() != QLatin1String("blockpage") && !currentPage().isEmpty(), 30000);
        QTRY_VERIFY(!item(QStringLiteral("stackView"))->property("busy").toBool());
        QMetaObject::invokeMethod(item(QStringLiteral("main.header")), "supportClicked");
        QTRY_VERIFY_WITH_TIMEOUT(support()->property("opened").toBool(), 30000);
        QCOMPARE(this->shown(inSupport(QStringLiteral("supportdialog.remove_db_button"))), shown);
        // The way out, for a user who may leave the application, goes through the engine's quit.
        QObject *exit = inSupport(QStringLiteral("supportview.exit_button"));
        QCOMPARE(this->shown(exit), m_core->authPage()->userAccessExitFromApp());
        if (this->shown(exit)) {
            QSignalSpy quits(m_engine.get(), &QQmlEngine::quit);
            QVERIFY(QMetaObject::invokeMethod(exit, "clicked"));
            QCOMPARE(quits.size(), 1);
        }
        closeSupport();
        lock();
    }

    // The service menu's settings page, bound and wired as the menu does: its SSL switch reaches
    // the back-office client through the real action, and the page shows the new state.
    void serviceMenuSslSwitchApplies()
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport zt4App\nDefaultSecretMenuWidget {\n"
                          "  width: 800; height: 700\n"
                          "  useHttps: appCore.secretmenuPage.useHttps\n"
                          "  ignoreSslErros: appCore.secretmenuPage.ignoreSslErrors\n"
                          "  lvlPushLog: appCore.secretmenuPage.lvlPushLog\n"
                          "  property int answers: 0\n"
                          "  onSaveClicked: function (values) { appCore.dispatch(\"secret_menu\", values, function () { answers++ }) }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/zt4App/ServiceMenuHost.qml")));
        std::unique_ptr<QObject> page(component.create(qmlContext(root())));
        QVERIFY2(page, qPrintable(component.errorString()));
        // The panel stands behind the service menu's code, accepted here.
        m_core->services().userAccessService->setServiceMenuOpen(true);
        ZTAPI *api = m_core->api();
        const bool before = api->ignoresSslErrors();
        QCOMPARE(page->property("ignoreSslErros").toBool(), before);
        QObject *sslSwitch = page->findChild<QObject *>(QStringLiteral("secretmenu.switch.ignoreSslError"));
        QVERIFY(sslSwitch);
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "clicked"));
        QVERIFY(QMetaObject::invokeMethod(page->findChild<QObject *>(QStringLiteral("secretmenu.apply")), "clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(page->property("answers").toInt(), 1, 30000);
        QCOMPARE(api->ignoresSslErrors(), !before);
        QCOMPARE(m_core->env()->ignoreSslError.value(), !before);
        QCOMPARE(page->property("ignoreSslErros").toBool(), !before);
    }

    // The QML timers a dialog holds.
    static QList<QObject *> countdowns(QObject *dialog)
    {
        QList<QObject *> timers;
        for (QObject *each : dialog->findChildren<QObject *>()) {
            if (each->inherits("QQmlTimer"))
                timers << each;
        }
        return timers;
    }

    // The confirmation's accept button stays disabled through four ticks and is usable at the
    // fifth; cancelling stops the count and the next opening starts from 5 again.
    void countdownGuardsTheDeletion()
    {
        signIn(DemoPoint::administratorPin);
        QTRY_VERIFY_WITH_TIMEOUT(m_core->authPage()->userAccessRemoveDb(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(currentPage() != QLatin1String("blockpage") && !currentPage().isEmpty(), 30000);
        QMetaObject::invokeMethod(item(QStringLiteral("main.header")), "supportClicked");
        QTRY_VERIFY_WITH_TIMEOUT(support()->property("opened").toBool(), 30000);
        QObject *widget = supportWidget();
        QVERIFY(widget);
        QSignalSpy removes(support(), SIGNAL(allStopAndRemove()));

        for (int opening = 0; opening < 2; ++opening) {
            QVERIFY(QMetaObject::invokeMethod(inSupport(QStringLiteral("supportdialog.remove_db_button")), "clicked"));
            QTRY_VERIFY_WITH_TIMEOUT(confirmation() && confirmation()->property("opened").toBool(), 30000);
            QObject *accept = acceptButton();
            QVERIFY(accept);
            QCOMPARE(widget->property("timerCount").toInt(), 5);
            QCOMPARE(accept->property("text").toString(), QStringLiteral("Продолжить (5)"));
            QVERIFY(!accept->property("enabled").toBool());
            if (opening == 1)
                break;
            // Each tick: the count and whether the button may be used.
            QList<QPair<int, bool>> ticks;
            const auto record = connect(widget, SIGNAL(timerCountChanged()), this, SLOT(noteTick()));
            m_ticks = &ticks;
            m_accept = accept;
            m_widget = widget;
            QTRY_VERIFY_WITH_TIMEOUT(ticks.size() == 2, 30000);
            disconnect(record);
            QCOMPARE(ticks, (QList<QPair<int, bool>>{{4, false}, {3, false}}));
            // Cancelled mid-count: back to 5, and no tick follows.
            QMetaObject::invokeMethod(confirmation()->findChild<QObject *>(QStringLiteral("statusdialog.reject_button")),
                                      "clicked");
            QTRY_VERIFY_WITH_TIMEOUT(!confirmation()->property("visible").toBool(), 30000);
            // What the dialog made while shown goes with it: the next opening's buttons are its own.
            QTRY_VERIFY_WITH_TIMEOUT(!acceptButton(), 30000);
            QCOMPARE(widget->property("timerCount").toInt(), 5);
            // The count's timer is stopped: no tick can follow.
            const QList<QObject *> timers = countdowns(confirmation());
            QCOMPARE(timers.size(), 1);
            QVERIFY(!timers.first()->property("running").toBool());
            QCOMPARE(widget->property("timerCount").toInt(), 5);
        }

        QList<QPair<int, bool>> ticks;
        m_ticks = &ticks;
        m_accept = acceptButton();
        m_widget = widget;
        const auto record = connect(widget, SIGNAL(timerCountChanged()), this, SLOT(noteTick()));
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() == 5, 30000);
        disconnect(record);
        QCOMPARE(ticks, (QList<QPair<int, bool>>{{4, false}, {3, false}, {2, false}, {1, false}, {0, true}}));
        QCOMPARE(m_accept->property("text").toString(), QStringLiteral("Продолжить"));
        grab(QStringLiteral("Main-supportdialog-confirmation"));
        QCOMPARE(removes.size(), 0);

        // A drop that cannot be done whole fails: its error shows, the panel and the pages stay.
        QVERIFY(AsyncSQLQuery::execHere(QStringLiteral("CREATE TABLE stray_notes (note TEXT)")).isActive());
        const QString page = currentPage();
        QVERIFY(QMetaObject::invokeMethod(m_accept, "clicked"));
        QCOMPARE(removes.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation()->property("visible").toBool(), 30000);
        QObject *error = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((error = root()->findChildren<QObject *>(QStringLiteral("main.error_dialog")).value(0))
                                     != nullptr, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(error->property("opened").toBool(), 30000);
        QCOMPARE(error->property("text").toString(), QStringLiteral("Не удалось удалить базу данных"));
        QCOMPARE(error->property("body").toString(), QStringLiteral("Таблицы базы данных остались на месте"));
        QVERIFY(support()->property("visible").toBool());
        QCOMPARE(currentPage(), page);
        QCOMPARE(removes.size(), 1);
        grab(QStringLiteral("Main-supportdialog-remove-failed"));
    }

public Q_SLOTS:
    void noteTick()
    {
        if (m_ticks)
            m_ticks->append({m_widget->property("timerCount").toInt(), m_accept->property("enabled").toBool()});
    }

private:
    QList<QPair<int, bool>> *m_ticks = nullptr;
    QObject *m_accept = nullptr;
    QObject *m_widget = nullptr;
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainSupport>(argc, argv);
}

#include "tst_mainsupport.moc"
