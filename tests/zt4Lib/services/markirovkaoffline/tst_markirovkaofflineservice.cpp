#include "LocalModuleStandin.h"
#include "env/AppEnv.h"
#include "services/markirovkaoffline/MarkirovkaOfflineService.h"
#include "support/Barriers.h"
#include "support/MigratedPointDatabase.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using TestSupport::waitFor;

namespace {

QJsonObject moduleEntry(quint16 port, bool active = true, const QString &password = QStringLiteral("secret"))
{
    return {{"is_active", active}, {"ip", "127.0.0.1"}, {"port", QString::number(port)}, {"login", "admin"},
            {"password", password}};
}

QStringList pushTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &signal : spy)
        texts << signal.at(1).toString();
    return texts;
}

// Legal entities 1 and 2 with a module stand-in each; the online key of
// legal entity 1 is the module's token.
struct ModulePoint
{
    ModulePoint()
        : first("admin", "secret")
        , second("admin", "secret")
    {
        QVERIFY2(first.listen() && second.listen(), "stand-ins");
        db.exec("INSERT INTO legal_entity (id, uuid, name) VALUES (1, 'le-1', 'ООО «Ромашка»'), (2, 'le-2', 'ИП Петров'), (3, 'le-3', 'ООО «Без модуля»')");
        QVERIFY(waitFor(env.legalEntityModel.update()));
        env.markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(QJsonObject{{"1", QJsonObject{{"is_active", true}, {"x-api-key", "operator-key-7f3a"}}}}));
        service.setStatusIntervalMs(60000);
    }
    ~ModulePoint() { TestSupport::settlePoolWork(); }

    void configure(const QJsonObject &entries) { env.markirovkaOfflineConfig.set(MarkirovkaOfflineConfig(entries)); }

    TestSupport::MigratedPointDatabase db;
    AppEnv env;
    LocalModuleStandin first;
    LocalModuleStandin second;
    MarkirovkaOfflineService service{&env};
};

} // namespace

class TestMarkirovkaOfflineService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }
    void withoutModule();
    void oneTimeNotices_data();
    void oneTimeNotices();
    void failingModuleReportsOnce();
    void moduleList();
    void initThroughScriptCallback_data();
    void initThroughScriptCallback();
    void configurationChanges();
    void checkOnTheModule();
    void noSecretInTheLog();
};

void TestMarkirovkaOfflineService::withoutModule()
{
    ModulePoint point;
    QSignalSpy pushes(&point.service, &IService::push);
    point.service.run();
    QVERIFY(!point.service.enabled());
    QVERIFY(!point.service.isEnableByLegalEnityId(1));
    const QFuture<MarkirovkaOfflineResponse> future = point.service.checkCisCode("0104607009780207215!&SrL", 1);
    QVERIFY(future.isFinished());
    QVERIFY(future.result().reqId.isEmpty());
    QVERIFY(!future.result().isBlocked);
    QCOMPARE(pushTexts(pushes), QStringList{"Нет подходящего ЛМ ЧЗ для юр. лица"});
    QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
    QCOMPARE(point.first.server()->requestCount(), 0);
}

void TestMarkirovkaOfflineService::oneTimeNotices_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("ready") << QStringList{"ready", "ready"}
                           << QStringList{"Подключение ЛМ ЧЗ выполнено", "ЛМ ЧЗ готов к работе"};
    QTest::newRow("initialization, then ready")
        << QStringList{"initialization", "initialization", "ready", "ready"}
        << QStringList{"Подключение ЛМ ЧЗ выполнено", "Выполняется инициализация ЛМ ЧЗ", "ЛМ ЧЗ готов к работе"};
    QTest::newRow("not configured") << QStringList{"not_configured", "not_configured"}
                                    << QStringList{"Подключение ЛМ ЧЗ выполнено"};
}

void TestMarkirovkaOfflineService::oneTimeNotices()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, notices);
    ModulePoint point;
    QList<HttpCoreAnswer> answers;
    for (const QString &word : std::as_const(words))
        answers << HttpCoreAnswer::json(200, LocalModuleStandin::status(word));
    point.first.server()->script("GET", LocalModuleStandin::statusPath, answers);
    point.service.setStatusIntervalMs(400);
    QSignalSpy pushes(&point.service, &IService::push);
    point.configure({{"1", moduleEntry(point.first.port())}});
    point.service.run();
    QTRY_VERIFY(point.first.server()->requestCount() >= words.size() + 1);
    TestSupport::settlePoolWork();
    QCOMPARE(pushTexts(pushes), notices);
    for (const QList<QVariant> &signal : std::as_const(pushes)) {
        QCOMPARE(signal.at(0).value<PushType>(), PushType::Information);
        QVERIFY(!signal.at(2).toBool());
    }
}

void TestMarkirovkaOfflineService::failingModuleReportsOnce()
{
    ModulePoint point;
    point.first.server()->script("GET", LocalModuleStandin::statusPath,
                                 {HttpCoreAnswer::json(503, {}), HttpCoreAnswer::json(200, LocalModuleStandin::status("sync_error")),
                                  HttpCoreAnswer::json(200, LocalModuleStandin::status("ready"))});
    point.service.setStatusIntervalMs(400);
    QSignalSpy pushes(&point.service, &IService::push);
    point.configure({{"1", moduleEntry(point.first.port())}});
    point.service.run();
    QTRY_VERIFY(point.first.server()->requestCount() >= 4);
    TestSupport::settlePoolWork();
    // A module that first failed never shows the connection notice.
    QCOMPARE(pushTexts(pushes), (QStringList{"Ошибка при получении статуса ЛМ ЧЗ", "ЛМ ЧЗ готов к работе"}));
    QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
}

void TestMarkirovkaOfflineService::moduleList()
{
    ModulePoint point;
    LmchzViewModel *model = point.service.lmchzModel();
    point.configure({{"1", moduleEntry(point.first.port())}, {"2", moduleEntry(point.second.port(), false)}});
    QCOMPARE(model->rowCount(), 3);
    const int row = model->indexOf(1);
    QCOMPARE(model->data(model->index(row), LmchzViewModel::LegalEntityNameRole).toString(), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(model->data(model->index(row), LmchzViewModel::IsConnectedRole).toBool(), false);
    QCOMPARE(model->data(model->index(row), LmchzViewModel::RequiresDownloadRole).toBool(), true);
    QCOMPARE(model->indexOf(9), -1);
    for (const auto &[r, role] : {std::pair{row, int(Qt::UserRole)}, std::pair{row, Qt::UserRole + 11}, std::pair{-1, Qt::UserRole + 1},
                                  std::pair{3, Qt::UserRole + 1}})
        QVERIFY(!model->data(model->index(r), role).isValid());
    QCOMPARE(model->roleNames().value(LmchzViewModel::LegalEntityIdRole), QByteArray("legalEntityId"));

    point.service.run();
    QTRY_COMPARE(model->data(model->index(row), LmchzViewModel::StatusRole).toString(), QStringLiteral("ready"));
    QVERIFY(model->data(model->index(row), LmchzViewModel::IsConnectedRole).toBool());
    QCOMPARE(model->data(model->index(row), LmchzViewModel::InstRole).toString(), QStringLiteral("inst-0001"));
    QVERIFY(model->data(model->index(row), LmchzViewModel::LastSyncRole).toLongLong() > 0);
    // A failed poll leaves the row as it was.
    point.first.server()->script("GET", LocalModuleStandin::statusPath, {HttpCoreAnswer::json(500, {})});
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QMetaObject::invokeMethod(&point.service, "checkAllStatuses");
    QTRY_VERIFY(point.first.server()->requestCount() >= 2);
    TestSupport::settlePoolWork();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->data(model->index(row), LmchzViewModel::StatusRole).toString(), QStringLiteral("ready"));
    // Unknown ids change nothing.
    model->setLmChzStatus(9, StatusResponse(LocalModuleStandin::status("ready")));
    QCOMPARE(changed.count(), 0);
}

void TestMarkirovkaOfflineService::initThroughScriptCallback_data()
{
    QTest::addColumn<int>("legalEntityId");
    QTest::addColumn<HttpCoreAnswer>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("polls");
    QTest::newRow("initialising") << 1 << HttpCoreAnswer::json(200, {}) << "" << "Выполняется инициализация ЛМ ЧЗ" << true;
    QTest::newRow("refused") << 1 << HttpCoreAnswer::json(400, {}) << "Ошибка" << "Не удалось инициализировать ЛМ ЧЗ" << true;
    QTest::newRow("no client") << 3 << HttpCoreAnswer::json(200, {}) << "Невозможно инициализировать ЛМ ЧЗ"
                               << "Внутренная ошибка приложения" << false;
}

void TestMarkirovkaOfflineService::initThroughScriptCallback()
{
    QFETCH(int, legalEntityId);
    QFETCH(HttpCoreAnswer, answer);
    QFETCH(bool, polls);
    ModulePoint point;
    point.first.server()->script("POST", LocalModuleStandin::initPath, {answer});
    point.configure({{"1", moduleEntry(point.first.port())}});
    point.service.run();
    QTRY_COMPARE(point.first.server()->requestCount("GET", LocalModuleStandin::statusPath), 1);

    QJSEngine engine;
    engine.globalObject().setProperty("service", engine.newQObject(&point.service));
    QJSEngine::setObjectOwnership(&point.service, QJSEngine::CppOwnership);
    engine.evaluate("var answered = null; service.initLmchz(" + QString::number(legalEntityId) +
                    ", function (title, text) { answered = [title, text]; });");
    QTRY_VERIFY(engine.globalObject().property("answered").isArray());
    const QJSValue answered = engine.globalObject().property("answered");
    QTEST(answered.property(0).toString(), "title");
    QTEST(answered.property(1).toString(), "text");
    if (polls) {
        QTRY_COMPARE(point.first.server()->requestCount("GET", LocalModuleStandin::statusPath), 2);
        QCOMPARE(QJsonDocument::fromJson(point.first.server()->requests("POST", LocalModuleStandin::initPath).first().body).object(),
                 (QJsonObject{{"token", "operator-key-7f3a"}}));
    } else {
        QCOMPARE(point.first.server()->requestCount("POST", LocalModuleStandin::initPath), 0);
    }
}

void TestMarkirovkaOfflineService::configurationChanges()
{
    ModulePoint point;
    point.configure({{"1", moduleEntry(point.first.port())}, {"2", moduleEntry(point.second.port())}});
    point.service.run();
    QVERIFY(point.service.isEnableByLegalEnityId(1) && point.service.isEnableByLegalEnityId(2));
    const QSharedPointer<IMarkirovkaApi> before = point.service.client(1);
    TestSupport::settlePoolWork();
    // Switching one module off leaves the other; a new client shows its notices again.
    QSignalSpy pushes(&point.service, &IService::push);
    point.configure({{"1", moduleEntry(point.first.port())}, {"2", moduleEntry(point.second.port(), false)}});
    QVERIFY(!point.service.isEnableByLegalEnityId(2));
    QVERIFY(point.service.client(1) != before);
    QTRY_COMPARE(pushTexts(pushes).count("Подключение ЛМ ЧЗ выполнено"), 1);
    // A change of the online configuration alone keeps the clients.
    const QSharedPointer<IMarkirovkaApi> kept = point.service.client(1);
    point.env.markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(QJsonObject{{"1", QJsonObject{{"is_active", true}, {"x-api-key", "new"}}}}));
    QCOMPARE(point.service.client(1), kept);
    // Every module off: no clients, no more polls.
    point.configure({{"1", moduleEntry(point.first.port(), false)}});
    QVERIFY(!point.service.isEnableByLegalEnityId(1));
    TestSupport::settlePoolWork();
    const int polls = point.first.server()->requestCount();
    // A poll timer still running restarts at the new interval: it would have polled by the rounds
    // of a timer of the same interval started after it, and its calls end on the pools.
    point.service.setStatusIntervalMs(50);
    QVERIFY(TestSupport::timerRounds(50, 3));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(point.first.server()->requestCount(), polls);
}

void TestMarkirovkaOfflineService::checkOnTheModule()
{
    ModulePoint point;
    point.first.server()->script("POST", LocalModuleStandin::checkPath, {HttpCoreAnswer::json(200, LocalModuleStandin::verdict(true))});
    point.configure({{"1", moduleEntry(point.first.port())}});
    point.service.run();
    const QFuture<MarkirovkaOfflineResponse> future = point.service.checkCisCode("0104607009780207215!&SrL", 1);
    // A rebuild while the check runs does not take its client away.
    point.configure({{"1", moduleEntry(point.first.port(), true, "other")}});
    QVERIFY(waitFor(future));
    QVERIFY(future.result().isBlocked);
    QCOMPARE(future.result().inst, QStringLiteral("inst-0001"));
}

void TestMarkirovkaOfflineService::noSecretInTheLog()
{
    ReferenceFixtures::LogCapture capture;
    {
        ModulePoint point;
        point.first.server()->script("GET", LocalModuleStandin::statusPath, {HttpCoreAnswer::json(401, {{"description", "нет доступа"}})});
        point.first.server()->script("POST", LocalModuleStandin::initPath, {HttpCoreAnswer::json(401, {})});
        point.configure({{"1", moduleEntry(point.first.port(), true, "s3cr3t-pass")}});
        point.service.run();
        QJSEngine engine;
        point.service.initLmchz(1, engine.evaluate("(function () {})"));
        QTRY_COMPARE(point.first.server()->requestCount("POST", LocalModuleStandin::initPath), 1);
        TestSupport::settlePoolWork();
    }
    const QList<ReferenceFixtures::LogCapture::Line> lines = capture.lines();
    QVERIFY(!capture.atLevel(Logger::Warning).isEmpty());
    for (const auto &line : lines) {
        QVERIFY2(!line.text.contains("s3cr3t-pass") && !line.text.contains("operator-key-7f3a") &&
                     !line.text.contains(QByteArray("admin:s3cr3t-pass").toBase64()),
                 qPrintable(line.text));
    }
}

QTEST_MAIN(TestMarkirovkaOfflineService)
#include "tst_markirovkaofflineservice.moc"
