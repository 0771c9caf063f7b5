#include "support/ServiceRights.h"
#include "ScaleTestSupport.h"

#include "ScalePeer.h"
#include "env/AppEnv.h"
#include "services/scale/CasMScaleDevice.h"
#include "services/scale/ScaleService.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// The scale service as the settings page and the weighing dialog use it,
// answering through JavaScript callbacks; and the scale test it creates.
class TestScaleService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ServiceRights> m_rights;
    std::unique_ptr<ScaleService> m_service;
    std::unique_ptr<QJSEngine> m_engine;
    QJSValue m_cb;

    QString answers() const { return m_engine->evaluate("JSON.stringify(answers)").toString(); }
    // Two rounds of a scale test made now: one made before it that still asks has asked by then.
    static bool twoRoundsLater()
    {
        PtyPeer line;
        CasMScaleDevice scale(ScaleTest::settings("casm", line.portPath(), "9600", "active"));
        if (!scale.connect())
            return false;
        TestScale witness(&scale);
        QSignalSpy rounds(&witness, &TestScale::scaleChanged);
        return QTest::qWaitFor([&] { return rounds.size() >= 2; }, 30000);
    }

    void run()
    {
        m_service->run();
        QTRY_VERIFY(TestSupport::settlePoolWork());
    }

    // Fills the form as the operator would and saves it.
    void saveForm(const QVariantMap &values, bool needCheck = false)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_service->settings()->setValueByName(it.key(), it.value());
        m_service->save(needCheck, m_cb);
        QVERIFY(TestSupport::settlePoolWork());
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_service = std::make_unique<ScaleService>(m_env.get());
        m_rights = std::make_unique<ServiceRights>(m_env.get());
        m_rights->grant(m_service.get());
        m_engine = std::make_unique<QJSEngine>();
        m_engine->globalObject().setProperty("answers", m_engine->newArray());
        m_cb = m_engine->evaluate("(function() { answers.push(Array.prototype.slice.call(arguments)); })");
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_service.reset();
        m_rights.reset();
        m_env.reset();
        m_db.reset();
        m_engine.reset();
    }

    // Every callback of the settings page, in one session.
    void callbackTable()
    {
        run();
        QVERIFY(!m_service->activeScale());
        QSignalSpy tests(m_service.get(), &ScaleService::testScaleChanged);

        // add resets the form, then lists the ports.
        qputenv("ZT4_SERIAL_PORTS", "/tmp/zt4-scale-a:/tmp/zt4-scale-b");
        m_service->settings()->setValueByName("name", "Старое");
        m_service->add();
        QCOMPARE(m_service->settings()->toJson().value("name").toString(), "Весы");
        QCOMPARE(m_service->settings()->toJson().value("port").toString(),
                 NativeSerialPort::availablePorts().value(0));
        saveForm({{"name", "Кухня"}, {"is_active", true}, {"port", "/tmp/zt4-scale-b"}});
        QTRY_COMPARE(answers(), "[[]]");
        QCOMPARE(m_service->factory()->rowCount(), 1);
        IScaleDevice *kitchen = m_service->activeScale();
        QVERIFY(kitchen);
        QCOMPARE(kitchen->name, "Кухня");
        QCOMPARE(kitchen->data.value("port").toString(), "/tmp/zt4-scale-b");
        QCOMPARE(tests.size(), 0);
        QVERIFY(!m_service->testScale());

        // An invalid form answers nothing.
        m_service->add();
        saveForm({{"name", "Бар"}, {"is_active", true}});
        QCOMPARE(answers(), "[[]]");
        QCOMPARE(m_service->settings()->settings().byName("is_active")->errorText(),
                 "Активными могут быть только одни весы");

        // edit: unknown uuid, then a known one whose port is listed again.
        m_service->edit("no-such", m_cb);
        QCOMPARE(answers(), "[[],[\"Устройство не найдено\"]]");
        m_service->edit(kitchen->uuid, m_cb);
        QCOMPARE(answers(), "[[],[\"Устройство не найдено\"],[]]");
        QCOMPARE(m_service->settings()->toJson().value("uuid").toString(), kitchen->uuid);
        QCOMPARE(m_service->settings()->toJson().value("port").toString(), "/tmp/zt4-scale-b");
        qunsetenv("ZT4_SERIAL_PORTS");

        // remove answers false; a second remove the registry's failure.
        const QString uuid = kitchen->uuid;
        m_service->remove(uuid, m_cb);
        QTRY_COMPARE(answers(), "[[],[\"Устройство не найдено\"],[],[false]]");
        TestSupport::LogCapture logs;
        m_service->remove(uuid, m_cb);
        QTRY_COMPARE(answers(), "[[],[\"Устройство не найдено\"],[],[false],[\"Устройство не найдено\",\"\"]]");
        QVERIFY(!m_service->activeScale());
    }

    // A save with a check makes a test of the saved scale; one without drops it.
    void saveWithAndWithoutCheck()
    {
        CasMPeer peer;
        peer.setWeight(1.25);
        peer.startStreaming(50);
        run();
        QSignalSpy tests(m_service.get(), &ScaleService::testScaleChanged);
        qputenv("ZT4_SERIAL_PORTS", peer.portPath().toUtf8());
        m_service->add();
        qunsetenv("ZT4_SERIAL_PORTS");
        saveForm({{"name", "Весы"}, {"port", peer.portPath()}}, true);
        QCOMPARE(m_service->factory()->at(0)->data.value("port").toString(), peer.portPath());
        QTRY_COMPARE(answers(), "[[]]");
        QCOMPARE(tests.size(), 1);
        QPointer<TestScale> test(m_service->testScale());
        QVERIFY(test);
        QCOMPARE(test->scale(), 0.0);
        QSignalSpy weights(test.data(), &TestScale::scaleChanged);
        QTRY_COMPARE_WITH_TIMEOUT(test->scale(), 1.25, 30000);
        QVERIFY(!weights.isEmpty());
        test->accepted();
        const int seen = int(weights.size());
        peer.setWeight(2.0);
        QVERIFY(twoRoundsLater());
        QCOMPARE(weights.size(), seen);

        // Edited and saved without a check: the test goes, nothing is emitted.
        m_service->edit(m_service->factory()->at(0)->uuid, m_cb);
        saveForm({{"name", "Весы 2"}});
        QTRY_COMPARE(answers(), "[[],[],[]]");
        QVERIFY(!test);
        QVERIFY(!m_service->testScale());
        QCOMPARE(tests.size(), 1);
        QCOMPARE(m_service->factory()->at(0)->name, "Весы 2");
    }

    // A test whose scale the registry drops stops asking instead of crashing.
    void testOutlivesItsScale()
    {
        PtyPeer peer;
        run();
        auto saved = m_service->factory()->upsert(
            ScaleTest::settings("casm", peer.portPath(), "9600", "active"));
        QVERIFY(TestSupport::waitFor(saved));
        TestScale test(saved.result());
        auto removed = m_service->factory()->remove(saved.result()->uuid);
        QVERIFY(TestSupport::waitFor(removed));
        QVERIFY(twoRoundsLater());
        QCOMPARE(test.scale(), 0.0);
    }

    // Unanswered or failing requests leave the shown weight alone.
    void testKeepsTheLastWeight()
    {
        PtyPeer peer;
        CasMScaleDevice unknownMode(ScaleTest::settings("casm", peer.portPath(), "9600", "Active"));
        TestScale test(&unknownMode);
        QSignalSpy weights(&test, &TestScale::scaleChanged);
        QVERIFY(twoRoundsLater());
        QCOMPARE(weights.size(), 0);
        QCOMPARE(test.scale(), 0.0);
        test.rejected();
    }

    // A load that keeps failing on the database is reported once, at the end.
    void failedLoadIsPushedOnce()
    {
        TestSupport::LogCapture logs;
        QVERIFY(m_db->exec("DROP TABLE scale"));
        QSignalSpy pushes(m_service.get(), &IService::push);
        m_service->run();
        QVERIFY(pushes.isEmpty());
        QTRY_COMPARE(pushes.size(), 1);
        // A further attempt already set going would have run by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QVERIFY(pushes.first().at(1).toString().startsWith("Неудалось прочитать настройки весов: "));
        QVERIFY(!logs.lines(3).isEmpty());
    }

    // The demonstration run gives a terminal without scales the simulated one.
    void demoScaleWhenThereIsNone()
    {
        CasMPeer peer;
        peer.setWeight(0.75);
        peer.startStreaming(50);
        qputenv(ScaleService::demoScaleVariable, peer.portPath().toUtf8());
        m_env->terminalConfig.set(TermianlConfig(QJsonObject{{"user_id", 7}}));
        run();
        QTRY_COMPARE(m_service->factory()->rowCount(), 1);
        IScaleDevice *demo = m_service->activeScale();
        QVERIFY(demo);
        QVERIFY(demo->is_auto_weight);
        QVERIFY(demo->isConnected());
        QTRY_VERIFY_WITH_TIMEOUT(ScaleTest::answerOf(demo->weight())->weightKg() == 0.75, 30000);
        // A terminal that has one keeps it alone.
        run();
        QTRY_VERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_service->factory()->rowCount(), 1);
        qunsetenv(ScaleService::demoScaleVariable);
    }

    // Registry errors reach the user as attention notices.
    void registryErrorsArePushed()
    {
        QSignalSpy pushes(m_service.get(), &IService::push);
        Q_EMIT m_service->factory()->error("К \"Весы\" не удалось подключиться");
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        QCOMPARE(pushes.first().at(1).toString(), "К \"Весы\" не удалось подключиться");
        QCOMPARE(pushes.first().at(2).toBool(), false);
    }
};

QTEST_MAIN(TestScaleService)
#include "tst_scaleservice.moc"
