#include "support/ServiceRights.h"
#include "env/AppEnv.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/scanner/CalibrateScanner.h"
#include "services/scanner/KeyboardScannerDevice.h"
#include "services/scanner/ScanService.h"
#include "support/MigratedPointDatabase.h"
#include "support/SettingsFixtures.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// No adapter here: a search that finds nothing.
class SilentDiscovery : public Kkt::BluetoothDiscovery
{
public:
    using Kkt::BluetoothDiscovery::BluetoothDiscovery;
    void start() override {}
    void stop() override {}
};

const QString kNoPort = QStringLiteral("/nonexistent/ttyScan0");

} // namespace

// The scanner service as the settings page and the listeners see it: the
// JavaScript callbacks of each slot, the check objects, the start-up load and
// the relay of scans.
class TestScanService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ServiceRights> m_rights;
    std::unique_ptr<ScanService> m_service;
    std::unique_ptr<QJSEngine> m_js;

    // A callback that records each call's arguments under the name.
    QJSValue callback(const QString &name)
    {
        m_js->globalObject().setProperty(name, m_js->newArray());
        return m_js->evaluate(QStringLiteral("(function() { %1.push(Array.prototype.slice.call(arguments)); })").arg(name));
    }
    // The calls recorded under the name, each a list of its arguments.
    QVariantList calls(const QString &name) const
    {
        return m_js->globalObject().property(name).toVariant().toList();
    }

    bool addRow(const QString &uuid, const QString &type, const QString &data = "{}")
    {
        return m_db->exec("INSERT INTO scanner (uuid, terminal_user_id, name, type, data, created_at, updated_at) "
                          "VALUES (?, 7, ?, ?, ?, 100, 100)",
                          {uuid, "Scan " + uuid, type, data});
    }

    void start()
    {
        QSignalSpy resets(m_service->factory(), &QAbstractItemModel::modelReset);
        m_service->run();
        QVERIFY(resets.wait(30000));
    }

    static void typeBurst(const QString &text)
    {
        QObject focus;
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&focus, &press);
            QCoreApplication::sendEvent(&focus, &release);
        }
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_env->terminalConfig.set(TermianlConfig(QJsonObject{{"user_id", 7}}));
        m_service = std::make_unique<ScanService>(m_env.get(), nullptr, new SilentDiscovery);
        m_rights = std::make_unique<ServiceRights>(m_env.get());
        m_rights->grant(m_service.get());
        m_js = std::make_unique<QJSEngine>();
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_service.reset();
        m_rights.reset();
        m_js.reset();
        m_env.reset();
        m_db.reset();
    }

    void runLoadsThisTerminalsScanners()
    {
        QVERIFY(addRow("k-1", "keyboard"));
        QVERIFY(m_db->exec("INSERT INTO scanner (uuid, terminal_user_id, name, type, data) VALUES "
                           "('other', 9, 'x', 'keyboard', '{}')"));
        QCOMPARE(m_service->property("factory").value<ScanFactory *>(), m_service->factory());
        QCOMPARE(m_service->property("settings").value<ScanSettings *>(), m_service->settings());
        QCOMPARE(m_service->property("testScanner").value<TestScanner *>(), nullptr);
        start();
        QCOMPARE(m_service->factory()->terminalUserId(), 7);
        QCOMPARE(m_service->factory()->rowCount(), 1);
        QVERIFY(m_service->factory()->at(0)->isConnected());
        m_service->stop();
        QVERIFY(!m_service->factory()->at(0)->isConnected());
        QCOMPARE(m_service->factory()->rowCount(), 1);
    }

    // The demonstration run: a terminal without a scanner gets a serial one on the simulated port.
    void aDemoScannerJoinsAnEmptyTerminal_data()
    {
        QTest::addColumn<bool>("hasOwn");
        QTest::newRow("no scanner") << false;
        QTest::newRow("one of its own") << true;
    }

    void aDemoScannerJoinsAnEmptyTerminal()
    {
        QFETCH(bool, hasOwn);
        if (hasOwn)
            QVERIFY(addRow("k-1", "keyboard"));
        qputenv(ScanService::demoScannerVariable, kNoPort.toUtf8());
        start();
        // The service reads the variable once the registry's load has settled.
        QVERIFY(TestSupport::settlePoolWork());
        qunsetenv(ScanService::demoScannerVariable);
        ScanFactory *factory = m_service->factory();
        if (hasOwn) {
            QCOMPARE(factory->rowCount(), 1);
            QCOMPARE(factory->at(0)->uuid, QStringLiteral("k-1"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(factory->rowCount(), 1, 30000);
        IScannerDevice *demo = factory->at(0);
        QCOMPARE(demo->name, QStringLiteral("Демо-сканер"));
        QCOMPARE(demo->type, QStringLiteral("com"));
        QCOMPARE(demo->data.value("port").toString(), kNoPort);
        QCOMPARE(demo->terminal_user_id, 7);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), 1);
    }

    // A first start loads its scanners before the first exchange names the
    // terminal. Its own scanners come once it is named, and the demo scanner is
    // made then, as this terminal's: made before, it would be every terminal's,
    // and a second terminal would open the first one's port.
    void aFirstStartTakesItsScannersOnceNamed_data()
    {
        QTest::addColumn<bool>("hasOwn");
        QTest::newRow("no scanner") << false;
        QTest::newRow("one of its own") << true;
    }

    void aFirstStartTakesItsScannersOnceNamed()
    {
        QFETCH(bool, hasOwn);
        m_env->terminalConfig.set(TermianlConfig());
        if (hasOwn)
            QVERIFY(addRow("k-1", "keyboard"));
        qputenv(ScanService::demoScannerVariable, kNoPort.toUtf8());
        const auto unset = qScopeGuard([] { qunsetenv(ScanService::demoScannerVariable); });
        start();
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_service->factory()->rowCount(), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), hasOwn ? 1 : 0);

        m_env->terminalConfig.set(TermianlConfig(QJsonObject{{"user_id", 7}}));
        ScanFactory *factory = m_service->factory();
        QTRY_COMPARE_WITH_TIMEOUT(factory->rowCount(), 1, 30000);
        QCOMPARE(factory->terminalUserId(), 7);
        if (hasOwn) {
            QCOMPARE(factory->at(0)->uuid, QStringLiteral("k-1"));
        } else {
            QCOMPARE(factory->at(0)->name, QStringLiteral("Демо-сканер"));
            QCOMPARE(factory->at(0)->terminal_user_id, 7);
        }
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner WHERE terminal_user_id = 7"), 1);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), 1);
    }

    // Five loads fail on the database, then one error notice; nothing else is retried.
    void aFailingLoadIsReportedOnce()
    {
        QVERIFY(m_db->exec("DROP TABLE scanner"));
        QSignalSpy pushes(m_service.get(), &IService::push);
        m_service->run();
        QVERIFY(pushes.wait(30000));
        // A retry already set going would have run by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QVERIFY2(pushes.first().at(1).toString().startsWith("Неудалось прочитать настройки сканеров: "),
                 qPrintable(pushes.first().at(1).toString()));
        QCOMPARE(pushes.first().at(2).toBool(), false);
    }

    void callbacks_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("edit known") << "edit" << "k-1" << QVariantList{QVariant(QVariantList{})};
        QTest::newRow("edit unknown") << "edit" << "zzz" << QVariantList{QVariant(QVariantList{"Устройство не найдено"})};
        QTest::newRow("calibrate unknown") << "calibrate" << "zzz"
                                           << QVariantList{QVariant(QVariantList{"Устройство не найдено"})};
        QTest::newRow("test is no action") << "test" << "k-1" << QVariantList{};
        QTest::newRow("remove") << "remove" << "k-1" << QVariantList{QVariant(QVariantList{false})};
        QTest::newRow("remove unknown") << "remove" << "zzz"
                                        << QVariantList{QVariant(QVariantList{"Устройство не найдено", ""})};
    }

    void callbacks()
    {
        QFETCH(QString, call);
        QFETCH(QString, uuid);
        QFETCH(QVariantList, expected);
        QVERIFY(addRow("k-1", "keyboard"));
        start();
        QSignalSpy tests(m_service.get(), &ScanService::testScannerChanged);
        const QJSValue cb = callback("answers");
        if (call == "edit")
            m_service->edit(uuid, cb);
        else if (call == "calibrate")
            m_service->runAction(uuid, "calibrate", cb);
        else if (call == "test")
            m_service->runAction(uuid, "test", cb);
        else
            m_service->remove(uuid, cb);
        QTRY_COMPARE(calls("answers").size(), expected.size());
        // A further answer already on its way lands here.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(calls("answers"), expected);
        QCOMPARE(tests.size(), 0);
        QCOMPARE(m_service->testScanner(), nullptr);
    }

    void editFillsTheForm()
    {
        QVERIFY(addRow("k-1", "keyboard", R"({"press_timeout": "35"})"));
        start();
        m_service->edit("k-1", callback("answers"));
        const QJsonObject json = m_service->settings()->toJson();
        QCOMPARE(json, (QJsonObject{{"uuid", "k-1"}, {"name", "Scan k-1"}, {"type", "keyboard"}, {"press_timeout", "35"}}));
    }

    void saveStoresAndChecksOnRequest()
    {
        start();
        QSignalSpy tests(m_service.get(), &ScanService::testScannerChanged);

        // An invalid form: its items show the errors and nobody is called.
        m_service->add();
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "Название", QString()));
        m_service->save(false, callback("invalid"));
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(calls("invalid").isEmpty());
        QCOMPARE(m_service->factory()->rowCount(), 0);

        // Without a check: stored, answered, no check object.
        m_service->add();
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "Тип подключения", "HID-устройство"));
        m_service->save(false, callback("plain"));
        QTRY_COMPARE(calls("plain").size(), 1);
        QCOMPARE(calls("plain").first().toList(), QVariantList());
        QCOMPARE(m_service->factory()->rowCount(), 1);
        QCOMPARE(tests.size(), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM scanner"), 1);

        // With a check on a keyboard wedge: a calibration object.
        m_service->add();
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "Название", "Клавиатура 2"));
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "Тип подключения", "HID-устройство"));
        m_service->save(true, callback("checked"));
        QTRY_COMPARE(calls("checked").size(), 1);
        QCOMPARE(calls("checked").first().toList(), QVariantList());
        QCOMPARE(tests.size(), 1);
        auto *calibration = qobject_cast<CalibrateScanner *>(m_service->testScanner());
        QVERIFY(calibration);
        QCOMPARE(calibration->readMode(), QStringLiteral("calibrate"));
        QPointer<TestScanner> first(calibration);

        // A serial scanner gets the plain check; the calibration before it is gone.
        m_service->add();
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "Название", "COM"));
        QVERIFY(SettingsFixtures::editRow(m_service->settings(), "COM-порт", kNoPort));
        m_service->save(true, callback("serial"));
        QTRY_COMPARE(calls("serial").size(), 1);
        QCOMPARE(tests.size(), 2);
        QVERIFY(!first);
        QVERIFY(m_service->testScanner());
        QCOMPARE(m_service->testScanner()->readMode(), QStringLiteral("test"));
        QCOMPARE(m_service->factory()->rowCount(), 3);
    }

    // The calibration object of a removed scanner is replaced without touching it.
    void aRemovedScannersCalibrationIsReplacedSafely()
    {
        QVERIFY(addRow("k-1", "keyboard"));
        QVERIFY(addRow("k-2", "keyboard"));
        start();
        m_service->runAction("k-1", "calibrate", callback("first"));
        QTRY_COMPARE(calls("first").size(), 1);
        m_service->remove("k-1", callback("removed"));
        QTRY_COMPARE(calls("removed").size(), 1);
        m_service->runAction("k-2", "calibrate", callback("second"));
        QTRY_COMPARE(calls("second").size(), 1);
        auto *calibration = qobject_cast<CalibrateScanner *>(m_service->testScanner());
        QVERIFY(calibration);
        // Only the calibrated scanner stops delivering codes.
        QSignalSpy scans(m_service.get(), &ScanService::textScanned);
        auto *calibrated = qobject_cast<KeyboardScannerDevice *>(m_service->factory()->byUuid("k-2"));
        QVERIFY(calibrated);
        QSignalSpy calibrationBursts(calibrated, &KeyboardScannerDevice::keyInputed);
        typeBurst("123456");
        // The burst has ended when the calibrated scanner hands it over; a scan would have come with it.
        QVERIFY(calibrationBursts.wait(30000));
        QCOMPARE(scans.size(), 0);
    }

    // Every listener gets every scan; registry errors become attention notices.
    void relaysScansToEveryListener()
    {
        QVERIFY(addRow("k-1", "keyboard"));
        QVERIFY(addRow("c-1", "com", QStringLiteral(R"({"port": "%1", "const_connect": true})").arg(kNoPort)));
        QSignalSpy pushes(m_service.get(), &IService::push);
        start();
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        QCOMPARE(pushes.first().at(1).toString(), QStringLiteral("К \"Scan c-1\" не удалось подключиться"));

        QSignalSpy first(m_service.get(), &ScanService::textScanned);
        QSignalSpy second(m_service.get(), &ScanService::textScanned);
        typeBurst("0104600");
        QTRY_COMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().first().toByteArray(), QByteArray("0104600"));
    }
};

QTEST_MAIN(TestScanService)
#include "tst_scanservice.moc"
