// The window's service menu on the real core and Main, against the demo back office, with the
// terminal's key in the test's own settings: the code and the lock as the controller decides
// them, the panels behind the side bar, only the touched settings handed on, the ping, and the
// deletion of the local data that fails in place or returns to the login page, whose product
// mark then opens the menu on five quick taps.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "QmlAppCore.h"
#include "db/AsyncSQLQuery.h"
#include "pages/secretmenupage/SecretMenuPage.h"
#include "pages/secretmenupage/ServiceMenuCode.h"
#include "services/api/ZTAPI.h"

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

class TestMainServiceMenu : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
    QObject *menu() const { return item(QStringLiteral("secretmenudialog")); }
    // The side bar's entries are found where they are drawn, the rest by name.
    QObject *inMenu(const QString &name) const
    {
        if (!menu())
            return nullptr;
        if (QObject *found = menu()->findChild<QObject *>(name))
            return found;
        return DemoPointHarness::shown(menu()->property("contentItem").value<QQuickItem *>(), name);
    }
    QObject *panel() const
    {
        QObject *loader = inMenu(QStringLiteral("secretmenudialog.panel"));
        return loader ? loader->property("item").value<QObject *>() : nullptr;
    }
    QObject *inPanel(const QString &name) const { return panel() ? panel()->findChild<QObject *>(name) : nullptr; }

    QString currentPage() const { return DemoPointHarness::currentPage(root()); }
    int depth() const { return item(QStringLiteral("stackView"))->property("depth").toInt(); }

    static QString todaysCode()
    {
        QSettings settings;
        return ServiceMenuCode::codeFor(ServiceMenuCode::key(settings), QDate::currentDate());
    }
    static QString wrongCode()
    {
        return QStringLiteral("%1").arg((todaysCode().toInt() + 1) % 10000, 4, 10, QLatin1Char('0'));
    }

    void grab(const QString &name) const { DemoPointHarness::grabInBothThemes(root(), m_core, name); }

    void openMenu()
    {
        QVERIFY(QMetaObject::invokeMethod(root(), "openServiceMenu"));
        QVERIFY(menu());
        QTRY_VERIFY_WITH_TIMEOUT(menu()->property("opened").toBool(), 30000);
        // Each opening shows the code entry, drawn.
        auto *card = qobject_cast<QQuickItem *>(inMenu(QStringLiteral("secretmenudialog.codecard")));
        QVERIFY(card && card->isVisible() && card->width() > 0);
        QVERIFY(!menu()->property("serviceShown").toBool());
    }

    void closeMenu()
    {
        QMetaObject::invokeMethod(menu(), "reject");
        QTRY_VERIFY_WITH_TIMEOUT(!menu()->property("visible").toBool(), 30000);
    }

    // Digit by digit on the menu's numpad.
    void type(const QString &code)
    {
        QObject *numpad = inMenu(QStringLiteral("secretmenudialog.numpad"));
        QVERIFY(numpad);
        for (const QChar digit : code)
            QVERIFY(QMetaObject::invokeMethod(numpad, "numpadClicked", Q_ARG(int, digit.digitValue())));
    }

    void openService()
    {
        openMenu();
        type(todaysCode());
        QTRY_VERIFY_WITH_TIMEOUT(menu()->property("serviceShown").toBool(), 30000);
    }

    QString typed() const { return inMenu(QStringLiteral("secretmenudialog.code"))->property("password").toString(); }

    QObject *shownError() const
    {
        for (QObject *dialog : root()->findChildren<QObject *>(QStringLiteral("main.error_dialog"))) {
            if (dialog->property("visible").toBool())
                return dialog;
        }
        return nullptr;
    }

    void closeErrors()
    {
        while (QObject *dialog = shownError()) {
            QMetaObject::invokeMethod(dialog, "accept");
            QTRY_VERIFY_WITH_TIMEOUT(shownError() != dialog, 30000);
        }
    }

    // Taps on an item where a finger would find it.
    void tap(QQuickItem *target, int times)
    {
        auto *window = qobject_cast<QQuickWindow *>(root());
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase()
    {
        {
            QSettings settings;
            settings.setValue(ServiceMenuCode::keySettingsKey, QStringLiteral("terminal-under-test-key"));
            settings.remove(SecretMenuPage::failuresSettingsKey);
            settings.remove(SecretMenuPage::lockedUntilSettingsKey);
        }
        QCOMPARE(todaysCode().size(), 4);
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(root());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->isReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("blockpage"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::pointReady(m_core), 30000);
        QMetaObject::invokeMethod(item(QStringLiteral("blockpage")), "signIn",
                                  Q_ARG(QVariant, DemoPoint::administratorPin));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->authPage()->userAccessRemoveDb(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(currentPage() != QLatin1String("blockpage") && !currentPage().isEmpty(), 30000);
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    // A wrong code is told and cleared; closed and opened again, the entry is empty and quiet.
    void wrongCodeIsToldAndForgotten()
    {
        openMenu();
        type(wrongCode());
        QCOMPARE(menu()->property("errorText").toString(), QStringLiteral("Неправильный пароль"));
        QCOMPARE(typed(), QString());
        QVERIFY(!menu()->property("serviceShown").toBool());
        grab(QStringLiteral("Main-servicemenu-wrong-code"));
        // A typed digit takes the message away.
        type(QStringLiteral("1"));
        QCOMPARE(menu()->property("errorText").toString(), QString());
        closeMenu();
        openMenu();
        QCOMPARE(typed(), QString());
        QCOMPARE(menu()->property("errorText").toString(), QString());
        closeMenu();
    }

    // The day's code opens the side bar on the main settings; each entry loads its panel, and the
    // console forgets its result once it is left.
    void codeOpensThePanels_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shows");
        QTest::newRow("performance") << "device_items" << "devicesecretmenu.launch";
        QTest::newRow("SQL console") << "sql_query" << "sqlquery.input";
        QTest::newRow("database tables") << "sql_table_view" << "dbtabledata.tables";
        QTest::newRow("log table") << "logs_table_view" << "dbtabledata.tables";
        QTest::newRow("main settings") << "default_items" << "secretmenu.apply";
    }
    void codeOpensThePanels()
    {
        QFETCH(QString, action);
        QFETCH(QString, shows);
        openService();
        // The main settings are marked whatever the last opening chose.
        QCOMPARE(menu()->property("currentAction").toString(), QStringLiteral("default_items"));
        QVERIFY(inMenu(QStringLiteral("settingswidget.entry.default_items"))->property("isSelected").toBool());
        QVERIFY(inPanel(QStringLiteral("secretmenu.apply")));
        const QVariantList sections = menu()->property("menuModel").toList();
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Секретные настройки"));
        QStringList entries;
        for (const QVariant &entry : sections.at(0).toMap().value(QStringLiteral("model")).toList())
            entries << entry.toMap().value(QStringLiteral("text")).toString();
        QCOMPARE(entries, (QStringList{QStringLiteral("Основные настройки"), QStringLiteral("Производительность"),
                                       QStringLiteral("SQL Запросы"), QStringLiteral("Просмотр таблиц БД"),
                                       QStringLiteral("Просмотр таблицы логов")}));
        if (action == QLatin1String("default_items"))
            grab(QStringLiteral("Main-servicemenu-settings"));

        DeviceService *devices = m_core->deviceService();
        if (action == QLatin1String("sql_query")) {
            // A result the console shows, gone once another panel is chosen.
            QVERIFY(QMetaObject::invokeMethod(inMenu(QStringLiteral("settingswidget.entry.sql_query")), "clicked",
                                              Q_ARG(QString, action)));
            QVERIFY(inPanel(shows));
            QVERIFY(QMetaObject::invokeMethod(panel(), "needExecuteQuery",
                                              Q_ARG(QVariant, QStringLiteral("SELECT name FROM sqlite_master"))));
            QTRY_VERIFY_WITH_TIMEOUT(devices->sqlQueryResultViewModel()->rowCount() > 0, 30000);
        }
        QObject *entry = inMenu(QStringLiteral("settingswidget.entry.") + action);
        QVERIFY(entry);
        QVERIFY(QMetaObject::invokeMethod(entry, "clicked", Q_ARG(QString, action)));
        QCOMPARE(menu()->property("currentAction").toString(), action);
        QVERIFY(entry->property("isSelected").toBool());
        QVERIFY(inPanel(shows));
        if (action != QLatin1String("default_items"))
            grab(QStringLiteral("Main-servicemenu-") + action);
        if (action == QLatin1String("sql_query")) {
            QVERIFY(QMetaObject::invokeMethod(inMenu(QStringLiteral("settingswidget.entry.default_items")), "clicked",
                                              Q_ARG(QString, QStringLiteral("default_items"))));
            QCOMPARE(devices->sqlQueryResultViewModel()->rowCount(), 0);
            QVERIFY(devices->isSqlQuerySuccess());
        }
        // Closed any way, the next opening asks for the code again.
        closeMenu();
        openMenu();
        QVERIFY(!menu()->property("serviceShown").toBool());
        closeMenu();
    }

    // Only what was touched goes to the settings action; applying closes the menu.
    void onlyTouchedSettingsAreApplied()
    {
        AppEnv *env = m_core->env();
        const bool https = env->useHttps.value();
        const bool ssl = env->ignoreSslError.value();
        const bool keyboard = env->useVirtualKeyboard.value();

        // Nothing touched: nothing to hand on.
        openService();
        QCOMPARE(panel()->property("changedValue").toMap(), QVariantMap());
        QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.apply")), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(!menu()->property("visible").toBool(), 30000);
        QCOMPARE(env->ignoreSslError.value(), ssl);

        openService();
        QObject *sslSwitch = inPanel(QStringLiteral("secretmenu.switch.ignoreSslError"));
        QVERIFY(sslSwitch);
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "clicked"));
        QCOMPARE(panel()->property("changedValue").toMap(),
                 (QVariantMap{{QStringLiteral("ignoreSslError"), !ssl}}));
        QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.apply")), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(!menu()->property("visible").toBool(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(env->ignoreSslError.value(), !ssl, 30000);
        QCOMPARE(m_core->secretmenuPage()->ignoreSslErrors(), !ssl);
        QCOMPARE(env->useHttps.value(), https);
        QCOMPARE(env->useVirtualKeyboard.value(), keyboard);

        // Back as it was, through the same way.
        openService();
        QCOMPARE(inPanel(QStringLiteral("secretmenu.switch.ignoreSslError"))->property("checked").toBool(), !ssl);
        sslSwitch = inPanel(QStringLiteral("secretmenu.switch.ignoreSslError"));
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(sslSwitch, "clicked"));
        QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.apply")), "clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(env->ignoreSslError.value(), ssl, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!menu()->property("visible").toBool(), 30000);
    }

    // Five wrong codes lock the entry: even the right code is refused, with the time it opens
    // again, until the lock has passed. The page's clock is moved past the lock rather than
    // waited for; its doubling is the controller's own test.
    void wrongCodesLockTheEntry()
    {
        SecretMenuPage *page = m_core->secretmenuPage();
        // The page's time stands still while the test runs, however slowly, and moves only when told.
        const QDateTime frozen = QDateTime::currentDateTime();
        qint64 ahead = 0;
        page->setClock([frozen, &ahead] { return frozen.addSecs(ahead); });
        page->setFirstLockSeconds(2);
        const auto restore = qScopeGuard([page] {
            page->setClock(&QDateTime::currentDateTime);
            page->setFirstLockSeconds(SecretMenuPage::defaultFirstLockSeconds);
        });
        openMenu();
        for (int attempt = 1; attempt < SecretMenuPage::attemptsPerLock; ++attempt) {
            type(wrongCode());
            QCOMPARE(menu()->property("errorText").toString(), QStringLiteral("Неправильный пароль"));
        }
        QVERIFY(!page->lockedUntil().isValid());
        type(wrongCode());
        const QDateTime until = page->lockedUntil();
        QVERIFY(until > frozen);
        const QString locked = menu()->property("errorText").toString();
        QVERIFY2(locked.startsWith(QStringLiteral("Слишком много неверных кодов. Вход закрыт до ")), qPrintable(locked));
        QVERIFY2(locked.endsWith(until.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))), qPrintable(locked));
        QCOMPARE(QSettings().value(SecretMenuPage::failuresSettingsKey).toInt(), SecretMenuPage::attemptsPerLock);
        grab(QStringLiteral("Main-servicemenu-locked"));

        type(todaysCode());
        QVERIFY(!menu()->property("serviceShown").toBool());
        QVERIFY(menu()->property("errorText").toString().startsWith(QStringLiteral("Слишком много")));

        ahead = frozen.secsTo(until) + 1;
        type(todaysCode());
        QTRY_VERIFY_WITH_TIMEOUT(menu()->property("serviceShown").toBool(), 30000);
        QVERIFY(!QSettings().contains(SecretMenuPage::failuresSettingsKey));
        closeMenu();
    }

    // The ping shows its time; a failed one is told and leaves the label as it was.
    void failedPingLeavesTheLabel()
    {
        openService();
        QObject *label = inPanel(QStringLiteral("secretmenu.pingResult"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QString());
        QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.ping")), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(label->property("text").toString().endsWith(QStringLiteral(" мс")), 30000);
        const QString shown = label->property("text").toString();
        QVERIFY(!shownError());

        // No answer: the ping gives up after its (shortened) wait.
        m_office.script([](BackofficeStandin *office) { office->silenceNext(BackofficeStandin::pingPath, 2); });
        m_core->api()->setRequestTimeout(1000);
        QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.ping")), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(shownError() != nullptr, 30000);
        QVERIFY(!shownError()->property("text").toString().isEmpty());
        QCOMPARE(label->property("text").toString(), shown);
        QVERIFY(menu()->property("visible").toBool());
        m_core->api()->setRequestTimeout(ZTAPI::defaultTimeoutMs);
        grab(QStringLiteral("Main-servicemenu-ping-failed"));
        closeErrors();
        closeMenu();
    }

    // Deleting asks the right, then the timed confirmation. A deletion that cannot be done whole
    // is told and leaves the menu and the pages in place; a done one returns to the login page.
    void removalFailsInPlaceOrReturnsToLogin()
    {
        const QStringList pages{currentPage()};
        const int before = depth();
        QVERIFY(before >= 4);
        QVERIFY(AsyncSQLQuery::execHere(QStringLiteral("CREATE TABLE stray_notes (note TEXT)")).isActive());
        openService();
        QObject *confirmation = inMenu(QStringLiteral("secretmenudialog.remove_dialog"));
        QVERIFY(confirmation);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(QMetaObject::invokeMethod(inPanel(QStringLiteral("secretmenu.removeDb")), "clicked"));
            QTRY_VERIFY_WITH_TIMEOUT(confirmation->property("opened").toBool(), 30000);
            QCOMPARE(confirmation->property("enableAccept").toBool(), false);
            QTRY_VERIFY_WITH_TIMEOUT(confirmation->property("enableAccept").toBool(), 30000);
            if (round == 0)
                grab(QStringLiteral("Main-servicemenu-remove-confirmation"));
            QVERIFY(QMetaObject::invokeMethod(confirmation, "accept"));
            if (round == 1)
                break;
            QTRY_VERIFY_WITH_TIMEOUT(shownError() != nullptr, 30000);
            QCOMPARE(shownError()->property("text").toString(), QStringLiteral("Не удалось удалить базу данных"));
            QCOMPARE(shownError()->property("body").toString(), QStringLiteral("Таблицы базы данных остались на месте"));
            QVERIFY(menu()->property("visible").toBool());
            QCOMPARE(depth(), before);
            QCOMPARE(QStringList{currentPage()}, pages);
            closeErrors();
            QVERIFY(AsyncSQLQuery::execHere(QStringLiteral("DROP TABLE stray_notes")).isActive());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!menu()->property("visible").toBool(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(depth(), 1, 30000);
        QCOMPARE(currentPage(), QStringLiteral("authpage"));
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("stackView"))->property("busy").toBool(), 30000);
        QVERIFY(!shownError());
        grab(QStringLiteral("Main-servicemenu-removed-login"));
    }

    // On the login page the product mark counts the taps: five each within a second of the one
    // before open the menu; four, or a fifth after the count has lapsed, do not.
    void loginMarkTapsOpenTheMenu_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("lapseBeforeLast");
        QTest::addColumn<bool>("opens");
        QTest::newRow("four") << 4 << false << false;
        QTest::newRow("the fifth too slow") << 5 << true << false;
        QTest::newRow("five quick") << 5 << false << true;
    }
    void loginMarkTapsOpenTheMenu()
    {
        QFETCH(int, taps);
        QFETCH(bool, lapseBeforeLast);
        QFETCH(bool, opens);
        QCOMPARE(currentPage(), QStringLiteral("authpage"));
        closeErrors();
        auto *counter = qobject_cast<QQuickItem *>(item(QStringLiteral("entry.clickCounter")));
        QVERIFY(counter && counter->isVisible() && counter->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(counter->mapToScene(QPointF(0, 0)).x(), 40.0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(counter->property("clickCount").toInt(), 0, 30000);
        tap(counter, lapseBeforeLast ? taps - 1 : taps);
        if (lapseBeforeLast) {
            QTRY_COMPARE_WITH_TIMEOUT(counter->property("clickCount").toInt(), 0, 30000);
            tap(counter, 1);
        }
        if (!opens) {
            QVERIFY(!menu() || !menu()->property("visible").toBool());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(menu() && menu()->property("opened").toBool(), 30000);
        QVERIFY(!menu()->property("serviceShown").toBool());
        grab(QStringLiteral("Main-servicemenu-from-login"));
        closeMenu();
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainServiceMenu>(argc, argv);
}

#include "tst_mainservicemenu.moc"
