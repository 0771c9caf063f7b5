#include "MarkingOperatorStandin.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/markirovkaonline/MarkOnlineException.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using TestSupport::waitFor;

namespace {

const QString kKey = QStringLiteral("operator-key-7f3a");
const QString kOtherKey = QStringLiteral("operator-key-2b9c");
const QByteArray GS("\x1d");
const QByteArray kMilk = "0104607009780207" "21" "5!&SrL" + GS + "93dGVz";

MarkirovkaOnlineConfig onlineConfig(const QJsonObject &entries)
{
    return MarkirovkaOnlineConfig(entries);
}

QJsonObject activeEntry(const QString &key, bool active = true)
{
    return {{"is_active", active}, {"x-api-key", key}};
}

// The failure text of a finished future, or "" when it succeeded.
template <typename T>
QString failureOf(const QFuture<T> &future)
{
    try {
        future.result();
    } catch (const AppException &e) {
        return e.message();
    }
    return QString();
}

QJsonObject freshCache(const QStringList &hosts, qint64 age = 0)
{
    QJsonArray list;
    int ping = 10;
    for (const QString &host : hosts) {
        list.append(QJsonObject{{"host", host}, {"ping", ping}});
        ping += 10;
    }
    return {{"time", QDateTime::currentSecsSinceEpoch() - age}, {"hosts", list}};
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QStringList modelHosts(const MarkirovkaCdnModel &model)
{
    QStringList hosts;
    for (int row = 0; row < model.rowCount(); ++row)
        hosts << model.at(row).name;
    return hosts;
}

// A point with the operator stand-in as its production address and legal
// entity 1 checking online; hosts come from a fresh cache in stand-in order.
struct OnlinePoint
{
    explicit OnlinePoint(int hostCount, bool cached = true)
        : standin(kKey)
    {
        QVERIFY2(standin.listen(hostCount), "stand-in");
        qputenv("ZT4_MARKING_PRODUCTION_URL", standin.baseUrl().toUtf8());
        qputenv("ZT4_MARKING_SANDBOX_URL", QByteArray("http://127.0.0.1:1"));
        service.cdnManager()->setRandomWait([] { return 0; });
        env.markirovkaOnlineConfig.set(onlineConfig({{"1", activeEntry(kKey)}, {"2", activeEntry(kOtherKey, false)}}));
        if (cached) {
            QStringList hosts;
            for (int i = 0; i < hostCount; ++i)
                hosts << standin.hostUrl(i);
            env.markirovkaCdns.set(compact(freshCache(hosts)));
        }
    }
    ~OnlinePoint() { TestSupport::settlePoolWork(); }

    QFuture<MarkirovkaOnlineResponse> check(int legalEntityId = 1)
    {
        return service.checkMarkCode(legalEntityId, QStringLiteral("7380440801234567"), kMilk.toBase64());
    }

    TestSupport::MigratedPointDatabase db;
    AppEnv env;
    MarkingOperatorStandin standin;
    MarkirovkaOnlineService service{&env, nullptr};
};

} // namespace

class TestMarkirovkaOnlineService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }
    void cdnModel();
    void cacheAge_data();
    void cacheAge();
    void refreshFetchesMeasuresAndSaves();
    void failedListRetries();
    void newListReplacesHeldOne();
    void refusalsBeforeAnyRequest_data();
    void refusalsBeforeAnyRequest();
    void checkSendsTheEntityKey();
    void failingHosts_data();
    void failingHosts();
    void hostFailureMovesOn();
    void allHostsFailThenResume();
    void answersWithoutVerdict_data();
    void answersWithoutVerdict();
    void configurationChangesRestart();
    void testModeUsesSandbox();
};

void TestMarkirovkaOnlineService::cdnModel()
{
    MarkirovkaCdnModel model;
    model.insert("https://b", 120);
    model.insert("https://a", 80);
    model.insert("https://c", 80);
    QCOMPARE(modelHosts(model), (QStringList{"https://a", "https://c", "https://b"}));
    model.useCdn("https://c", false);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.insert("https://c", 10);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.at(0).name, QStringLiteral("https://c"));
    QVERIFY(!model.at(0).use);
    QVERIFY(changed.count() >= 1);
    changed.clear();
    model.useCdn("https://none", false);
    QCOMPARE(changed.count(), 0);

    // The cache form has no switch; read back, every host is enabled.
    const QJsonArray json = model.toJson();
    QCOMPARE(json.at(0).toObject(), (QJsonObject{{"host", "https://c"}, {"ping", 10}}));
    MarkirovkaCdnModel copy;
    copy.insert("https://z", 50);
    copy.insert("https://y", 5);
    copy.fromJson(json);
    QCOMPARE(copy.rowCount(), 5);
    QCOMPARE(modelHosts(copy), (QStringList{"https://y", "https://c", "https://z", "https://a", "https://b"}));
    QVERIFY(copy.byName("https://c").use);
    copy.fromJson(QJsonArray());
    QCOMPARE(copy.rowCount(), 5);

    const MarkCdn none = model.byName("https://none");
    QVERIFY(none.name.isEmpty() && none.ping == 0 && none.use);
    for (const auto &[row, role] : {std::pair{-1, int(MarkirovkaCdnModel::NameRole)}, std::pair{3, int(MarkirovkaCdnModel::NameRole)},
                                    std::pair{0, Qt::UserRole + 4}})
        QVERIFY(!model.data(model.index(row), role).isValid());
    QCOMPARE(model.roleNames().value(MarkirovkaCdnModel::UseRole), QByteArray("use"));
}

void TestMarkirovkaOnlineService::cacheAge_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("21599 s: fresh") << qint64(21599) << true;
    QTest::newRow("21600 s: stale") << qint64(21600) << false;
}

void TestMarkirovkaOnlineService::cacheAge()
{
    QFETCH(qint64, age);
    QFETCH(bool, loaded);
    OnlinePoint point(2, false);
    point.env.markirovkaCdns.set(compact(freshCache({"https://cached.example"}, age)));
    point.service.run();
    if (loaded) {
        QCOMPARE(modelHosts(*point.service.cdnModel()), QStringList{"https://cached.example"});
        // A fetch the start had begun would have ended on the pools by now, long before the second left.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.standin.main()->requestCount(), 0);
        // The rest of the six hours is one second: then the list is fetched.
        QTRY_COMPARE(point.standin.main()->requestCount(), 1);
    } else {
        QCOMPARE(point.service.cdnModel()->rowCount(), 0);
        QTRY_COMPARE(point.standin.main()->requestCount(), 1);
    }
    QTRY_COMPARE(point.service.cdnModel()->rowCount(), 2);
    QVERIFY(!modelHosts(*point.service.cdnModel()).contains("https://cached.example"));
}

void TestMarkirovkaOnlineService::refreshFetchesMeasuresAndSaves()
{
    OnlinePoint point(2, false);
    point.env.markirovkaCdns.set(QStringLiteral("not json"));
    point.service.run();
    QTRY_COMPARE(point.standin.host(0)->requestCount("GET", MarkingOperatorStandin::healthPath), 1);
    QTRY_COMPARE(point.standin.host(1)->requestCount("GET", MarkingOperatorStandin::healthPath), 1);
    QTRY_VERIFY(!point.db.rows("SELECT value FROM config WHERE key = 'markirovka-cdns'").isEmpty());
    const QJsonObject saved = QJsonDocument::fromJson(
                                  point.db.rows("SELECT value FROM config WHERE key = 'markirovka-cdns'").first().toUtf8())
                                  .object();
    QVERIFY(qAbs(saved.value("time").toInteger() - QDateTime::currentSecsSinceEpoch()) < 60);
    QCOMPARE(saved.value("hosts").toArray().size(), 2);
    QVERIFY(!saved.value("hosts").toArray().at(0).toObject().contains("use"));
    for (const HttpCoreRequest &request : point.standin.main()->requests())
        QCOMPARE(request.header("X-API-KEY"), kKey.toUtf8());
}

void TestMarkirovkaOnlineService::failedListRetries()
{
    OnlinePoint point(1, false);
    QSignalSpy pushes(&point.service, &IService::push);
    point.service.cdnManager()->setRetryMs(300);
    point.standin.main()->script("GET", MarkingOperatorStandin::listPath,
                                 {HttpCoreAnswer::json(500, {}), HttpCoreAnswer::json(200, {{"hosts", QJsonArray{QJsonObject{{"host", point.standin.hostUrl(0)}}}}})});
    point.service.run();
    QTRY_COMPARE(pushes.count(), 1);
    QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
    QVERIFY(pushes.first().at(1).toString().startsWith("Не удалось получить список CDN площадок ЧЗ\n"));
    QVERIFY(!pushes.first().at(1).toString().contains(kKey));
    QCOMPARE(point.service.cdnModel()->rowCount(), 0);
    QTRY_COMPARE(point.service.cdnModel()->rowCount(), 1);
    QCOMPARE(point.standin.main()->requestCount(), 2);
}

void TestMarkirovkaOnlineService::newListReplacesHeldOne()
{
    OnlinePoint point(2);
    MarkirovkaCdnManager *manager = point.service.cdnManager();
    point.service.run();
    QCOMPARE(point.service.cdnModel()->rowCount(), 2);
    manager->setSwitchOffMs(60000);
    manager->setFalseCdn(point.standin.hostUrl(0));
    QTRY_VERIFY(!point.service.cdnModel()->byName(point.standin.hostUrl(0)).use);
    // The operator now lists the first host and a new one; the second is gone.
    point.standin.main()->script(
        "GET", MarkingOperatorStandin::listPath,
        {HttpCoreAnswer::json(200, {{"hosts", QJsonArray{QJsonObject{{"host", point.standin.hostUrl(0)}},
                                                        QJsonObject{{"host", "http://127.0.0.1:9"}}}}})});
    manager->startUpdateCdnTimer(0);
    QTRY_VERIFY(point.service.cdnModel()->byName("http://127.0.0.1:9").name == "http://127.0.0.1:9");
    QCOMPARE(point.service.cdnModel()->rowCount(), 2);
    QVERIFY(point.service.cdnModel()->byName(point.standin.hostUrl(1)).name.isEmpty());
    QVERIFY(!point.service.cdnModel()->byName(point.standin.hostUrl(0)).use);
}

void TestMarkirovkaOnlineService::refusalsBeforeAnyRequest_data()
{
    QTest::addColumn<int>("legalEntityId");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("operatorFailure");
    QTest::newRow("no entry") << 7 << false << "Не удалось найти ЧЗ у заданного юр. лица" << false;
    QTest::newRow("inactive entry") << 2 << false << "Интеграция с ЧЗ выключена" << false;
    QTest::newRow("empty host list") << 1 << true << "Список площадок пуст" << true;
}

void TestMarkirovkaOnlineService::refusalsBeforeAnyRequest()
{
    QFETCH(int, legalEntityId);
    QFETCH(bool, emptyList);
    QFETCH(QString, message);
    QFETCH(bool, operatorFailure);
    OnlinePoint point(1);
    if (!emptyList)
        point.service.run();
    const QFuture<MarkirovkaOnlineResponse> future = point.check(legalEntityId);
    QVERIFY(waitFor(future));
    QCOMPARE(failureOf(future), message);
    try {
        future.result();
    } catch (const MarkOnlineException &) {
        QVERIFY(operatorFailure);
    } catch (const TextException &e) {
        QVERIFY(!operatorFailure);
        QVERIFY(e.description().isEmpty());
    }
    QCOMPARE(point.standin.checkCount(), 0);
}

void TestMarkirovkaOnlineService::checkSendsTheEntityKey()
{
    OnlinePoint point(1);
    point.service.run();
    const QFuture<MarkirovkaOnlineResponse> future = point.check();
    QVERIFY(waitFor(future));
    QVERIFY(future.result().isValid());
    const HttpCoreRequest request = point.standin.host(0)->requests("POST", MarkingOperatorStandin::checkPath).first();
    QCOMPARE(request.header("X-API-KEY"), kKey.toUtf8());
    QVERIFY(request.body.contains(R"("fiscalDriveNumber":"7380440801234567")"));
    QVERIFY(request.body.contains(R"(5!&SrL\u001d93dGVz)"));
}

void TestMarkirovkaOnlineService::failingHosts_data()
{
    QTest::addColumn<HttpCoreAnswer>("firstAnswer");
    QTest::addColumn<bool>("rotates");
    QTest::newRow("500 rotates") << HttpCoreAnswer::json(500, {}) << true;
    QTest::newRow("502 rotates") << HttpCoreAnswer::json(502, {}) << true;
    QTest::newRow("429 rotates") << HttpCoreAnswer::json(429, {}) << true;
    QTest::newRow("503 does not") << HttpCoreAnswer::json(503, {}) << false;
    QTest::newRow("401 does not") << HttpCoreAnswer::json(401, {}) << false;
    QTest::newRow("time-out does not") << HttpCoreAnswer::never() << false;
}

void TestMarkirovkaOnlineService::failingHosts()
{
    QFETCH(HttpCoreAnswer, firstAnswer);
    QFETCH(bool, rotates);
    OnlinePoint point(2);
    point.env.pointConfig.set(PointConfig(QJsonObject{{"markcode_online_timeout", 400}}));
    point.service.run();
    point.standin.host(0)->script("POST", MarkingOperatorStandin::checkPath, {firstAnswer});
    const QFuture<MarkirovkaOnlineResponse> future = point.check();
    QVERIFY(waitFor(future));
    QCOMPARE(point.standin.host(0)->requestCount("POST", MarkingOperatorStandin::checkPath), 1);
    QCOMPARE(point.standin.host(1)->requestCount("POST", MarkingOperatorStandin::checkPath), rotates ? 1 : 0);
    if (rotates) {
        QVERIFY(future.result().isValid());
        // The first host is shown switched off; the second stays in use.
        QTRY_VERIFY(!point.service.cdnModel()->byName(point.standin.hostUrl(0)).use);
        QVERIFY(point.service.cdnModel()->byName(point.standin.hostUrl(1)).use);
        QCOMPARE(point.service.cdnManager()->host(), point.standin.hostUrl(1));
    } else {
        QVERIFY_THROWS_EXCEPTION(NetworkException, future.result());
        QVERIFY(point.service.cdnModel()->byName(point.standin.hostUrl(0)).use);
    }
}

void TestMarkirovkaOnlineService::hostFailureMovesOn()
{
    // The repeat on the second host carries the same code, key and drive number.
    OnlinePoint point(2);
    point.service.run();
    point.standin.host(0)->script("POST", MarkingOperatorStandin::checkPath, {HttpCoreAnswer::json(500, {})});
    const QFuture<MarkirovkaOnlineResponse> future = point.check();
    QVERIFY(waitFor(future));
    QVERIFY(future.result().isValid());
    const QByteArray first = point.standin.host(0)->requests().first().body;
    const QByteArray second = point.standin.host(1)->requests("POST", MarkingOperatorStandin::checkPath).first().body;
    QCOMPARE(second, first);
}

void TestMarkirovkaOnlineService::allHostsFailThenResume()
{
    OnlinePoint point(3);
    point.service.cdnManager()->setSwitchOffMs(1500);
    point.service.run();
    const QJsonObject good = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk));
    for (int i = 0; i < 3; ++i)
        point.standin.host(i)->script("POST", MarkingOperatorStandin::checkPath,
                                      {HttpCoreAnswer::json(500, {}), HttpCoreAnswer::json(200, good)});
    QFuture<MarkirovkaOnlineResponse> future = point.check();
    QVERIFY(waitFor(future));
    QCOMPARE(failureOf(future), QStringLiteral("Все площадки на время выключены"));
    QCOMPARE(point.standin.checkCount(), 3);
    // While every host is off nothing is sent.
    future = point.check();
    QVERIFY(waitFor(future));
    QCOMPARE(failureOf(future), QStringLiteral("Все площадки на время выключены"));
    QCOMPARE(point.standin.checkCount(), 3);
    // Once the hosts are back the checks resume from the first enabled one.
    QTRY_VERIFY_WITH_TIMEOUT(point.service.cdnManager()->haveEnableCdn() && !point.service.cdnManager()->host().isEmpty(), 30000);
    future = point.check();
    QVERIFY(waitFor(future));
    QCOMPARE(failureOf(future), QString());
    QVERIFY(future.result().isValid());
    QCOMPARE(point.standin.checkCount(), 4);
}

void TestMarkirovkaOnlineService::answersWithoutVerdict_data()
{
    QTest::addColumn<HttpCoreAnswer>("answer");
    QJsonObject refused = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk));
    refused["code"] = 10;
    QTest::newRow("non-zero code") << HttpCoreAnswer::json(200, refused);
    QTest::newRow("no codes") << HttpCoreAnswer::json(200, {{"code", 0}, {"reqId", "r-1"}});
    QJsonObject noFound = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk));
    QJsonObject entry = noFound["codes"].toArray().first().toObject();
    entry.remove("found");
    noFound["codes"] = QJsonArray{entry};
    QTest::newRow("entry without found") << HttpCoreAnswer::json(200, noFound);
    QTest::newRow("garbled body") << HttpCoreAnswer::text(200, "{\"codes\": [");
    QTest::newRow("empty body") << HttpCoreAnswer::text(200, "");
}

void TestMarkirovkaOnlineService::answersWithoutVerdict()
{
    QFETCH(HttpCoreAnswer, answer);
    OnlinePoint point(2);
    point.service.run();
    point.standin.host(0)->script("POST", MarkingOperatorStandin::checkPath, {answer});
    const QFuture<MarkirovkaOnlineResponse> future = point.check();
    QVERIFY(waitFor(future));
    QVERIFY_THROWS_EXCEPTION(MarkOnlineException, future.result());
    QCOMPARE(failureOf(future), QStringLiteral("Получен неверный запрос"));
    // Not a host failure: no other host is tried.
    QCOMPARE(point.standin.checkCount(), 1);
}

void TestMarkirovkaOnlineService::configurationChangesRestart()
{
    OnlinePoint point(1, false);
    point.env.markirovkaOnlineConfig.set(onlineConfig({{"1", activeEntry(kKey, false)}}));
    point.service.run();
    QVERIFY(!point.service.enabled());
    // A fetch the start had begun would have ended on the pools by now.
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(point.standin.main()->requestCount(), 0);
    point.env.markirovkaOnlineConfig.set(onlineConfig({{"1", activeEntry(kKey)}}));
    QVERIFY(point.service.enabled());
    QTRY_COMPARE(point.service.cdnModel()->rowCount(), 1);
    QCOMPARE(point.standin.main()->requestCount(), 1);
    QCOMPARE(point.service.legalEntityMarkirovkaModel()->rowCount(), 0);
    point.env.markirovkaOnlineConfig.set(onlineConfig({{"1", activeEntry(kKey, false)}}));
    QCOMPARE(point.service.cdnModel()->rowCount(), 0);
    QVERIFY(!point.service.enabled());
}

void TestMarkirovkaOnlineService::testModeUsesSandbox()
{
    OnlinePoint point(1, false);
    qputenv("ZT4_MARKING_SANDBOX_URL", point.standin.baseUrl().toUtf8());
    qputenv("ZT4_MARKING_PRODUCTION_URL", QByteArray("http://127.0.0.1:1"));
    point.env.pointConfig.set(PointConfig(QJsonObject{{"markcode_online_is_test", true}}));
    point.service.run();
    QVERIFY(point.service.isTest());
    QTRY_COMPARE(point.service.cdnModel()->rowCount(), 1);
    QCOMPARE(point.service.api()->baseUrl(), point.standin.baseUrl());
}

QTEST_MAIN(TestMarkirovkaOnlineService)
#include "tst_markirovkaonlineservice.moc"
