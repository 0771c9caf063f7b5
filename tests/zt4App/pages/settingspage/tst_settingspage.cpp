#include "pages/settingspage/SettingsPage.h"
#include "services/kkt/base/BluetoothDiscovery.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "zt4App/pages/PageWorld.h"

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// A Bluetooth search that finds nothing, so that the search stays on loopback.
class QuietDiscovery : public Kkt::BluetoothDiscovery
{
    Q_OBJECT
public:
    using Kkt::BluetoothDiscovery::BluetoothDiscovery;
    void start() override {}
    void stop() override {}
};

const QJsonObject russian{{"name", "Русский"}, {"action", "ru_RU"}};

} // namespace

// The settings page over a migrated point database and settings in the test's
// own home: theme and language with the translator, the stored interface
// switches, the device search and the user's right to the devices.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;

    std::unique_ptr<SettingsPage> makePage()
    {
        auto page = std::make_unique<SettingsPage>(&m_world->env, m_world->services());
        // As the core reads them once its database is open; their answer comes back before the test looks.
        page->loadUiSettings();
        TestSupport::settlePoolWork();
        return page;
    }

    QString storedUiConfig() const
    {
        const QStringList rows = m_world->db.rows(QStringLiteral("SELECT value FROM config WHERE key = 'ui_config'"));
        return rows.isEmpty() ? QString() : rows.first();
    }

    static QList<bool> switchesOf(const SettingsPage &page)
    {
        return {page.isEnabledEffects(), page.visibleOrderTab(), page.winterDesign()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void init()
    {
        QSettings().clear();
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
    }

    void cleanup()
    {
        QSettings().clear();
        m_world.reset();
    }

    // Whatever the stored language, the list offers Russian alone: anything else falls back to it at start.
    void firstStartAndStoredPreferences_data()
    {
        QTest::addColumn<QVariant>("storedLang");
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<QString>("theme");
        QTest::newRow("empty settings") << QVariant() << QVariant() << "dark";
        QTest::newRow("English stored") << QVariant("en_US") << QVariant("light") << "light";
        QTest::newRow("Russian stored") << QVariant("ru_RU") << QVariant("dark") << "dark";
        QTest::newRow("a theme outside the list") << QVariant("xx") << QVariant("sepia") << "sepia";
    }
    void firstStartAndStoredPreferences()
    {
        QFETCH(QVariant, storedLang);
        QFETCH(QVariant, storedTheme);
        QFETCH(QString, theme);
        QSettings settings;
        if (storedLang.isValid())
            settings.setValue("lang", storedLang);
        if (storedTheme.isValid())
            settings.setValue("theme", storedTheme);
        auto page = makePage();
        QCOMPARE(page->currentLang(), russian);
        QCOMPARE(page->langModel(), QJsonArray{russian});
        QCOMPARE(page->currentTheme(), theme);
        QCOMPARE(page->themeModel().size(), 2);
        QCOMPARE(page->themeModel().at(0).toObject().value("action").toString(), "light");
        QCOMPARE(page->themeModel().at(1).toObject().value("action").toString(), "dark");
        // No translation file for the source language.
        QVERIFY(page->translator()->isEmpty());
        QCOMPARE(QCoreApplication::translate("DialogFooter", "Продолжить"), "Продолжить");
    }

    // A loaded QML item follows setLang: English from the resources, and back to
    // Russian; a language without a file leaves the texts Russian.
    void setLangRetranslatesLoadedQml()
    {
        auto page = makePage();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        connect(page.get(), &SettingsPage::retranslateUI, &engine, &QQmlEngine::retranslate);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/zt4App/ZTUI/UIKit/DialogFooter.qml")));
        std::unique_ptr<QObject> footer(component.create());
        QVERIFY2(footer, qPrintable(component.errorString()));
        QCOMPARE(footer->property("acceptText").toString(), "Продолжить");

        QSignalSpy retranslated(page.get(), &SettingsPage::retranslateUI);
        QSignalSpy langChanged(page.get(), &SettingsPage::currentLangChanged);
        page->setLang("en_US");
        QCOMPARE(footer->property("acceptText").toString(), "Continue");
        QCOMPARE(footer->property("rejectText").toString(), "Cancel");
        QCOMPARE(page->currentLang(), QJsonObject());
        QCOMPARE(QSettings().value("lang").toString(), "en_US");
        QCOMPARE(langChanged.count(), 1);
        QCOMPARE(retranslated.count(), 1);

        page->setLang("en_US"); // again: still one translator in force
        QCOMPARE(footer->property("acceptText").toString(), "Continue");

        page->setLang("ru_RU");
        QCOMPARE(footer->property("acceptText").toString(), "Продолжить");
        QCOMPARE(page->currentLang(), russian);
        QCOMPARE(retranslated.count(), 3);

        page->setLang("de_DE");
        QCOMPARE(footer->property("acceptText").toString(), "Продолжить");
        QVERIFY(page->translator()->isEmpty());
        QCOMPARE(QSettings().value("lang").toString(), "de_DE");

        // The next start falls back to Russian.
        page->setLang("en_US");
        page.reset();
        engine.retranslate();
        QCOMPARE(footer->property("acceptText").toString(), "Продолжить");
        auto next = makePage();
        QCOMPARE(next->currentLang(), russian);
    }

    void setThemeIsKept()
    {
        auto page = makePage();
        QSignalSpy changed(page.get(), &SettingsPage::currentThemeChanged);
        page->setTheme("light");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(page->currentTheme(), "light");
        QCOMPARE(makePage()->currentTheme(), "light");
    }

    // What "ui_config" holds when the page starts decides the switches; anything but an object changes nothing.
    void storedSwitchesAreApplied_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<bool>>("switches");
        const QList<bool> defaults{false, false, true};
        QTest::newRow("no row") << QString() << defaults;
        QTest::newRow("all three") << R"({"is_enabled":true,"visible_order_tab":true,"winter_design":false})"
                                   << QList<bool>{true, true, false};
        QTest::newRow("one key, the rest from the form") << R"({"is_enabled":true})" << QList<bool>{true, false, true};
        QTest::newRow("unknown key ignored") << R"({"snow":true,"winter_design":false})"
                                             << QList<bool>{false, false, false};
        QTest::newRow("empty text") << "" << defaults;
        QTest::newRow("not JSON") << "{is_enabled" << defaults;
        QTest::newRow("an array") << "[true,true,false]" << defaults;
    }
    void storedSwitchesAreApplied()
    {
        QFETCH(QString, stored);
        QFETCH(QList<bool>, switches);
        if (!stored.isNull())
            QVERIFY(m_world->db.exec("INSERT INTO config (key, value, updated_at) VALUES ('ui_config', ?, 1)", {stored}));
        auto page = makePage();
        QCOMPARE(switchesOf(*page), switches);
        const QJsonObject form = page->uiSettings()->toJson();
        QCOMPARE((QList<bool>{form.value("is_enabled").toBool(), form.value("visible_order_tab").toBool(),
                              form.value("winter_design").toBool()}),
                 switches);
    }

    // Saving writes the form's JSON, then applies it in the switches' order and answers the callback.
    void savingStoresAndApplies()
    {
        auto page = makePage();
        QStringList order;
        for (auto signal : {&SettingsPage::isEnabledEffectsChanged, &SettingsPage::visibleOrderTabChanged,
                            &SettingsPage::winterDesignChanged}) {
            connect(page.get(), signal, page.get(), [&order, signal] {
                order << (signal == &SettingsPage::isEnabledEffectsChanged ? "effects"
                          : signal == &SettingsPage::visibleOrderTabChanged ? "orderTab" : "winter");
            });
        }
        QJSEngine js;
        QJSValue answers = js.newArray();
        js.globalObject().setProperty("answers", answers);
        QJSValue callback = js.evaluate("(function () { answers.push(arguments.length ? arguments[0] : 'ok') })");

        page->saveUiSettings(callback);
        QTRY_COMPARE(answers.property("length").toInt(), 1);
        QCOMPARE(answers.property(0).toString(), "ok");
        QCOMPARE(QJsonDocument::fromJson(storedUiConfig().toUtf8()).object(),
                 (QJsonObject{{"is_enabled", false}, {"visible_order_tab", false}, {"winter_design", true}}));
        QCOMPARE(order, (QStringList{"effects", "orderTab", "winter"}));
        QCOMPARE(switchesOf(*page), (QList<bool>{false, false, true}));

        // The panel turns the effects off through the form's value role.
        UiSettings *form = page->uiSettings();
        QCOMPARE(form->data(form->index(0), UiSettings::NameRole).toString(), "Отключение эффектов");
        QVERIFY(form->setData(form->index(0), true, UiSettings::ValueRole));
        page->saveUiSettings(callback);
        QTRY_COMPARE(answers.property("length").toInt(), 2);
        QVERIFY(page->isEnabledEffects());
        QCOMPARE(QJsonDocument::fromJson(storedUiConfig().toUtf8()).object().value("is_enabled"), QJsonValue(true));

        // A refused write answers its message and leaves the switches as they were.
        QVERIFY(m_world->db.exec("DROP TABLE config"));
        QVERIFY(form->setData(form->index(2), false, UiSettings::ValueRole));
        page->saveUiSettings(callback);
        QTRY_COMPARE(answers.property("length").toInt(), 3);
        QVERIFY(answers.property(2).toString() != "ok");
        QVERIFY(!answers.property(2).toString().isEmpty());
        QCOMPARE(switchesOf(*page), (QList<bool>{true, false, true}));
    }

    // The form: defaults, a partial load, an empty load restoring the defaults, and its rows.
    void uiSettingsForm()
    {
        UiSettings form;
        QAbstractItemModelTester tester(&form, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QJsonObject defaults{{"is_enabled", false}, {"visible_order_tab", false}, {"winter_design", true}};
        QCOMPARE(form.toJson(), defaults);
        QCOMPARE(form.rowCount(), 3);
        QCOMPARE(form.data(form.index(0), UiSettings::CommentRole).toString(), "Повышает уровень производительности");
        QCOMPARE(form.data(form.index(1), UiSettings::NameRole).toString(),
                 "Выключить отображение списка заказов на экране Меню");
        QCOMPARE(form.data(form.index(2), UiSettings::NameRole).toString(), "Зимний дизайн");
        QCOMPARE(form.data(form.index(2), UiSettings::WidgetTypeRole).toString(), "switch");

        form.load({{"winter_design", false}, {"no_such_switch", true}});
        QCOMPARE(form.toJson(), (QJsonObject{{"is_enabled", false}, {"visible_order_tab", false}, {"winter_design", false}}));
        form.setData(form.index(0), true, UiSettings::ValueRole);
        form.load({});
        QCOMPARE(form.toJson(), defaults);
        for (int row = 0; row < form.rowCount(); ++row)
            QCOMPARE(form.data(form.index(row), UiSettings::ErrorTextRole).toString(), QString());
    }

    // Duplicates are dropped; clearing is one removal of every row; an empty list announces nothing.
    void deviceModelRows()
    {
        DeviceModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.clear();
        QCOMPARE(removed.count(), 0);

        const QJsonObject printer{{"type", "Принтер"}, {"ip", "127.0.0.1"}, {"port", 9100},
                                  {"macAddress", "48:00:44:44:66:55"}, {"connectionType", "ip"}};
        QJsonObject samePlaceOtherPort = printer;
        samePlaceOtherPort.insert("port", 6001);
        const QJsonObject bluetooth{{"type", "Ккт"}, {"ip", ""}, {"port", ""}, {"macAddress", "00:11:22:33:44:55"},
                                    {"connectionType", "bluetooth"}, {"name", "KKT-1"}};
        model.append(printer);
        model.append(printer);
        QCOMPARE(model.rowCount(), 1);
        model.append(QJsonArray{samePlaceOtherPort, printer, bluetooth});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(model.data(model.index(1), DeviceModel::PortRole).toInt(), 6001);
        QCOMPARE(model.data(model.index(2), DeviceModel::MacRole).toString(), "00:11:22:33:44:55");
        QCOMPARE(model.data(model.index(2), DeviceModel::ConnectionTypeRole).toString(), "bluetooth");
        QCOMPARE(model.data(model.index(0), DeviceModel::TypeRole).toString(), "Принтер");
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(model.roleNames().value(DeviceModel::MacRole), QByteArray("mac"));

        DeviceModel copy(model);
        QCOMPARE(copy.rowCount(), 3);

        model.clear();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(removed.first().at(2).toInt(), 2);
        QCOMPARE(model.rowCount(), 0);
    }

    // On loopback: each pass reports the same listener, the search goes round
    // again until stopped, the list keeps one row, and stopping empties it.
    void searchRepeatsUntilStopped()
    {
        QTcpServer device;
        QVERIFY(device.listen(QHostAddress::LocalHost));
        auto page = makePage();
        DeviceSearcher *searcher = page->deviceSearcher();
        searcher->setBluetoothDiscovery(new QuietDiscovery);
        searcher->setInterfaceSource([] {
            return QJsonArray{QJsonObject{{"name", "lo"}, {"ip", "127.0.0.1"}, {"mask", "255.255.255.255"}}};
        });
        searcher->setPorts({device.serverPort()});
        searcher->setChains(1);
        searcher->setPassIntervalMs(50);
        DeviceModel *found = page->deviceModel();
        QAbstractItemModelTester tester(found, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy started(searcher, &DeviceSearcher::started);
        QSignalSpy listChanged(page.get(), SIGNAL(deviceModelChanged())); // a protected signal

        page->startSearching();
        QTRY_VERIFY(started.count() >= 3);
        QTRY_VERIFY(listChanged.count() >= 2);
        QCOMPARE(found->rowCount(), 1);
        QCOMPARE(found->data(found->index(0), DeviceModel::IpRole).toString(), "127.0.0.1");
        QCOMPARE(found->data(found->index(0), DeviceModel::PortRole).toInt(), int(device.serverPort()));

        QSignalSpy removed(found, &QAbstractItemModel::rowsRemoved);
        page->stopSearching();
        QVERIFY(!searcher->isStart());
        QCOMPARE(found->rowCount(), 0);
        QCOMPARE(removed.count(), 1);
        const int passes = int(started.count());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(started.count(), passes);
    }

    // The right follows the signed-in user; nothing else moves.
    void deviceRightFollowsTheUser()
    {
        auto page = makePage();
        QSignalSpy right(page.get(), &SettingsPage::userAccessDeviceInteractionChanged);
        QSignalSpy lang(page.get(), &SettingsPage::currentLangChanged);
        QSignalSpy theme(page.get(), &SettingsPage::currentThemeChanged);
        QSignalSpy effects(page.get(), &SettingsPage::isEnabledEffectsChanged);
        m_world->signIn(1, PageWorld::rightsWith(12, QLatin1Char('a')));
        QCOMPARE(right.count(), 1);
        QVERIFY(page->userAccessDeviceInteraction());
        m_world->signIn(2, PageWorld::rightsWith(12, QLatin1Char('d')));
        QCOMPARE(right.count(), 2);
        QVERIFY(!page->userAccessDeviceInteraction());
        QCOMPARE(lang.count() + theme.count() + effects.count(), 0);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
