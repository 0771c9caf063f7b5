#include "IntegratorStandin.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "records/Nomenclature.h"
#include "records/ReceiptItem.h"
#include "records/User.h"
#include "services/docsInBox/marking/DocsInBoxMarkingService.h"
#include "services/docsInBox/marking/shared/IDocsInBoxMarkingApi.h"
#include "services/logic/LogicService.h"
#include "support/EgaisFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using TestSupport::waitFor;

namespace {

const QString kToken = QStringLiteral("marking-token-0d3a");
const QString kClosedPort = QStringLiteral("http://127.0.0.1:1");
constexpr int kUser = 7;
constexpr int kBeer = 12;     // nomenclature sold by menu 120
constexpr int kBeerMenu = 120;
constexpr int kCocktail = 20; // nomenclature of type "recipe" with recipe 5
constexpr int kRecipe = 5;

HttpCoreAnswer ok(const QByteArray &json)
{
    return HttpCoreAnswer::text(200, json);
}

// Two legal entities, each with an integrator of its own; the tables hold
// one old dish, one old tap and one old keg, so a refresh shows what it replaced.
struct MarkingPoint
{
    MarkingPoint()
        : first(kToken)
        , second(kToken)
    {
        QVERIFY(first.listen() && second.listen());
        User user;
        user.id = kUser;
        env.user.set(user);
        env.terminalUuid.set(QStringLiteral("terminal-5"));
        QVERIFY(EgaisFixtures::addStrongAlcohol(db, kBeer, QStringLiteral("goods"), QStringLiteral("light_alcohol")));
        QVERIFY(EgaisFixtures::addPosition(db, kBeerMenu, kBeer));
        QVERIFY(EgaisFixtures::addStrongAlcohol(db, kCocktail, QStringLiteral("recipe"),
                                                QStringLiteral("light_alcohol")));
        QVERIFY(EgaisFixtures::addRecipe(db, kRecipe, kCocktail));
        QVERIFY(db.exec("INSERT INTO docs_in_box_marking (id, name, gtin) VALUES ('old', 'Старое', '1')"));
        QVERIFY(db.exec("INSERT INTO tap (id, name, created_by, created_at, updated_at) VALUES ('old-tap', 'x', 1, 1, 1)"));
        QVERIFY(db.exec("INSERT INTO keg (uuid, tap_id, nomenclature_id, menu_id, quantity, used_quantity, created_by, "
                        "created_at, updated_at) VALUES ('old-keg', 'old-tap', 1, 1, 30, 2, 0, 1, 1)"));
    }
    ~MarkingPoint()
    {
        service.stop();
        TestSupport::settlePoolWork();
    }

    // Marking on for the first legal entity, and for the second as asked:
    // 0 off, 1 on, -1 on at a closed port.
    void configure(bool firstOn, int secondOn = 0)
    {
        DocsInBoxConfig config;
        config.instances.insert(1, DocsInBoxConfig::InstanceConfig(first.baseUrl(), kToken, false, false, firstOn));
        config.instances.insert(2, DocsInBoxConfig::InstanceConfig(secondOn < 0 ? kClosedPort : second.baseUrl(),
                                                                   kToken, false, false, secondOn != 0));
        env.docsInBoxConfig.set(config);
    }
    // A run and its two refreshes to their end.
    bool run()
    {
        service.run();
        return TestSupport::settlePoolWork();
    }

    QStringList dishes() const
    {
        return db.rows("SELECT id || '|' || name || '|' || gtin FROM docs_in_box_marking ORDER BY id");
    }
    QStringList taps() const
    {
        return db.rows("SELECT id || '|' || name || '|' || created_by || '|' || (created_at = updated_at AND "
                       "created_at > 1) FROM tap ORDER BY id");
    }
    QStringList kegs() const
    {
        return db.rows("SELECT uuid || '|' || tap_id || '|' || nomenclature_id || '|' || menu_id || '|' || "
                       "CAST(quantity AS INTEGER) || '|' || CAST(used_quantity AS INTEGER) || '|' || "
                       "IFNULL(markcode, '') || '|' || created_by FROM keg ORDER BY uuid");
    }
    // "table|row" of each queued change, oldest first.
    QStringList queued() const { return db.rows("SELECT name || '|' || entity_uuid FROM sync ORDER BY rowid"); }
    int requests(IntegratorStandin &integrator, IntegratorStandin::Operation operation) const
    {
        return int(integrator.requests(operation).size());
    }

    TestSupport::MigratedPointDatabase db;
    AppEnv env;
    LogicService logic{&env};
    IntegratorStandin first;
    IntegratorStandin second;
    DocsInBoxMarkingService service{&env, &logic};
};

QStringList warnings(const TestSupport::LogCapture &log)
{
    QStringList texts;
    for (const TestSupport::LogCapture::Line &line : log.lines(2))
        texts << line.text;
    return texts;
}

} // namespace

// The draught-beer marking service against integrator stand-ins on 127.0.0.1
// and a migrated point database.
class TestDocsInBoxMarkingService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        QCoreApplication::setApplicationName(QStringLiteral("Zentor Terminal V4"));
    }

    // The dish table is replaced whole by what every legal entity's
    // integrator lists, a later entity's dish winning; an empty list, a
    // failing integrator or a failing insert leaves it as it was.
    void dishRefresh_data()
    {
        QTest::addColumn<bool>("firstOn");
        QTest::addColumn<HttpCoreAnswer>("firstAnswer");
        QTest::addColumn<int>("secondOn");
        QTest::addColumn<HttpCoreAnswer>("secondAnswer");
        QTest::addColumn<QStringList>("table");

        const QByteArray two = R"([{"id":"a","name":"Эль","gtin":"04600000000011","extra":1},
                                   {"id":"b","name":"Сидр","gtin":"04600000000028"}])";
        const QStringList old{"old|Старое|1"};
        QTest::newRow("two dishes replace all rows")
            << true << ok(two) << 0 << HttpCoreAnswer() << QStringList{"a|Эль|04600000000011", "b|Сидр|04600000000028"};
        QTest::newRow("empty array") << true << ok("[]") << 0 << HttpCoreAnswer() << old;
        QTest::newRow("object body") << true << ok("{}") << 0 << HttpCoreAnswer() << old;
        // A row without its text id would stand for every such dish: refused, not stored.
        QTest::newRow("numeric ids are refused")
            << true << ok(R"([{"id":1,"name":"x","gtin":"1"},{"id":2,"name":"y","gtin":"2"}])") << 0 << HttpCoreAnswer()
            << old;
        QTest::newRow("missing keys read empty, a row without id is refused")
            << true << ok(R"([{"id":"a"}, 5, {"id":"","name":"z","gtin":"9"}])") << 0 << HttpCoreAnswer()
            << QStringList{"a||"};
        QTest::newRow("later legal entity wins")
            << true << ok(R"([{"id":"a","name":"first","gtin":"1"},{"id":"c","name":"c","gtin":"3"}])") << 1
            << ok(R"([{"id":"a","name":"second","gtin":"2"}])") << QStringList{"a|second|2", "c|c|3"};
        QTest::newRow("one integrator refusing") << true << ok(two) << 1 << IntegratorStandin::refusal(500, "x") << old;
        QTest::newRow("one integrator unreachable") << true << ok(two) << -1 << HttpCoreAnswer() << old;
        QTest::newRow("nobody enabled") << false << ok(two) << 0 << HttpCoreAnswer() << old;
        QTest::newRow("a failing insert") << true << ok(R"([{"id":"a","name":"","gtin":"1"},{"id":"bad"}])") << 0
                                          << HttpCoreAnswer() << old;
    }
    void dishRefresh()
    {
        QFETCH(bool, firstOn);
        QFETCH(HttpCoreAnswer, firstAnswer);
        QFETCH(int, secondOn);
        QFETCH(HttpCoreAnswer, secondAnswer);
        QFETCH(QStringList, table);
        MarkingPoint point;
        QVERIFY(point.db.exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON docs_in_box_marking WHEN NEW.id = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        point.first.script(IntegratorStandin::Dishes, {firstAnswer});
        point.second.script(IntegratorStandin::Dishes, {secondAnswer});
        point.configure(firstOn, secondOn);
        QVERIFY(point.run());
        QCOMPARE(point.dishes(), table);
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), firstOn ? 1 : 0);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Dishes), secondOn > 0 ? 1 : 0);
    }

    // The draught list adds taps and kegs beside those the point has: the
    // dish's "code" is the nomenclature (decimal text only) whose menu item
    // the keg gets, the keg's GTIN is kept Base64-encoded, a new keg holds
    // 999; malformed entries are logged and skipped. What was added is queued
    // for the back office.
    void draftRefresh_data()
    {
        QTest::addColumn<QByteArray>("drafts");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("kegs");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("queued");

        const QString oldTap = QStringLiteral("old-tap|x|1|0");
        const QString oldKeg = QStringLiteral("old-keg|old-tap|1|1|30|2||0");
        const QByteArray tap1 = R"({"publicId":"t1","name":"Кран 1","keg":{"publicId":"k1","gtin":"04600000000012"}})";
        const QStringList tapAndKeg{"tap|t1", "keg|k1"};
        QTest::newRow("dish with a tap and its keg")
            << R"([{"dish":{"code":"12","name":"Пиво"},"taps":[)" + tap1 + "]}]" << QStringList{oldTap, "t1|Кран 1|7|1"}
            << QStringList{"k1|t1|12|120|999|0|MDQ2MDAwMDAwMDAwMTI=|7", oldKeg} << QStringList() << tapAndKeg;
        QTest::newRow("code as a JSON number")
            << R"([{"dish":{"code":12},"taps":[)" + tap1 + "]}]" << QStringList{oldTap, "t1|Кран 1|7|1"}
            << QStringList{"k1|t1|0|0|999|0|MDQ2MDAwMDAwMDAwMTI=|7", oldKeg} << QStringList() << tapAndKeg;
        QTest::newRow("code not a whole number")
            << R"([{"dish":{"code":"12a"},"taps":[)" + tap1 + "]}]" << QStringList{oldTap, "t1|Кран 1|7|1"}
            << QStringList{"k1|t1|0|0|999|0|MDQ2MDAwMDAwMDAwMTI=|7", oldKeg} << QStringList() << tapAndKeg;
        QTest::newRow("no dish, taps and all skipped")
            << R"([{"taps":[)" + tap1 + R"(]},{"dish":"12","taps":[]}])" << QStringList{oldTap} << QStringList{oldKeg}
            << QStringList{"Ошибка: неверный dish", "Ошибка: неверный dish"} << QStringList();
        QTest::newRow("taps not an array") << QByteArray(R"([{"dish":{"code":"12"},"taps":{"publicId":"t1"}}])")
                                           << QStringList{oldTap} << QStringList{oldKeg}
                                           << QStringList{"Ошибка: неверный taps"} << QStringList();
        QTest::newRow("taps inside the dish do not count")
            << R"([{"dish":{"code":"12","taps":[)" + tap1 + "]}}]" << QStringList{oldTap} << QStringList{oldKeg}
            << QStringList{"Ошибка: неверный taps"} << QStringList();
        QTest::newRow("no keg anywhere: taps added, kegs kept")
            << QByteArray(R"([{"dish":{"code":"12"},"taps":[{"publicId":"t2","name":"Кран 2"},{"publicId":"t3","keg":"k"}]}])")
            << QStringList{oldTap, "t2|Кран 2|7|1", "t3||7|1"} << QStringList{oldKeg}
            << QStringList{"Ошибка: неверный keg", "Ошибка: неверный keg"} << QStringList{"tap|t2", "tap|t3"};
        QTest::newRow("a bad entry among good ones")
            << R"([{"dish":{}},{"dish":{"code":"12"},"taps":[)" + tap1 + R"(,{"publicId":"t2","name":"Кран 2"}]}])"
            << QStringList{oldTap, "t1|Кран 1|7|1", "t2|Кран 2|7|1"}
            << QStringList{"k1|t1|12|120|999|0|MDQ2MDAwMDAwMDAwMTI=|7", oldKeg}
            << QStringList{"Ошибка: неверный taps", "Ошибка: неверный keg"}
            << QStringList{"tap|t1", "tap|t2", "keg|k1"};
        QTest::newRow("empty list") << QByteArray("[]") << QStringList{oldTap} << QStringList{oldKeg} << QStringList()
                                    << QStringList();
    }
    void draftRefresh()
    {
        QFETCH(QByteArray, drafts);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, kegs);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, queued);
        MarkingPoint point;
        point.first.setDrafts(QJsonDocument::fromJson(drafts).array());
        QVERIFY(!point.first.requests(IntegratorStandin::Drafts).size());
        point.configure(true);
        TestSupport::LogCapture log;
        QVERIFY(point.run());
        QCOMPARE(point.taps(), taps);
        QCOMPARE(point.kegs(), kegs);
        QCOMPARE(warnings(log), logged);
        QCOMPARE(point.queued(), queued);
    }

    // The list updates what it names and keeps the rest: a keg made on the
    // warehouse page stays, a listed keg keeps its volume, its used volume,
    // its actions and its dates and takes the integrator's tap, code and
    // dish; a tap takes its new name. A list that changes nothing queues
    // nothing. Rows with empty ids and a second live keg on one tap are
    // refused one by one, the rest of the list is taken.
    void draftMerge_data()
    {
        QTest::addColumn<QByteArray>("taps");
        QTest::addColumn<QStringList>("tapRows");
        QTest::addColumn<QStringList>("kegRows");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<int>("refusals");

        const QString oldTap = QStringLiteral("old-tap|x|1|0");
        const QString oldKeg = QStringLiteral("old-keg|old-tap|1|1|30|2||0");
        // The point's keg k1 on t1, 40 l, 3.5 of it sold and spilled.
        const QString k1 = QStringLiteral("k1|t1|12|120|40|3|a2Vn|3");
        QTest::newRow("the same list again") << QByteArray(R"([{"publicId":"t1","name":"Кран 1","keg":{"publicId":"k1","gtin":"keg"}}])")
                                             << QStringList{oldTap, "t1|Кран 1|3|1"} << QStringList{k1, oldKeg}
                                             << QStringList() << 0;
        QTest::newRow("renamed tap, new code")
            << QByteArray(R"([{"publicId":"t1","name":"Кран один","keg":{"publicId":"k1","gtin":"04600000000012"}}])")
            << QStringList{oldTap, "t1|Кран один|3|0"} << QStringList{"k1|t1|12|120|40|3|MDQ2MDAwMDAwMDAwMTI=|3", oldKeg}
            << QStringList{"tap|t1", "keg|k1"} << 0;
        QTest::newRow("empty ids refused, the rest taken")
            << QByteArray(R"([{"publicId":"","name":"без id","keg":{"publicId":"k5","gtin":"1"}},
                              {"publicId":"t2","name":"Кран 2","keg":{"publicId":"","gtin":"1"}},
                              {"publicId":"t3","name":"Кран 3","keg":{"publicId":"k3","gtin":"1"}}])")
            << QStringList{oldTap, "t1|Кран 1|3|1", "t2|Кран 2|7|1", "t3|Кран 3|7|1"}
            << QStringList{k1, "k3|t3|12|120|999|0|MQ==|7", oldKeg} << QStringList{"tap|t2", "tap|t3", "keg|k3"} << 3;
        QTest::newRow("a second keg on a tap of the point refused")
            << QByteArray(R"([{"publicId":"old-tap","name":"x","keg":{"publicId":"k4","gtin":"1"}}])")
            << QStringList{oldTap, "t1|Кран 1|3|1"} << QStringList{k1, oldKeg} << QStringList() << 1;
        QTest::newRow("two kegs on one listed tap: the first taken")
            << QByteArray(R"([{"publicId":"t2","name":"Кран 2","keg":{"publicId":"k5","gtin":"1"}},
                              {"publicId":"t2","name":"Кран 2","keg":{"publicId":"k6","gtin":"1"}}])")
            << QStringList{oldTap, "t1|Кран 1|3|1", "t2|Кран 2|7|1"}
            << QStringList{k1, "k5|t2|12|120|999|0|MQ==|7", oldKeg} << QStringList{"tap|t2", "keg|k5"} << 1;
        QTest::newRow("a keg moved to a free tap")
            << QByteArray(R"([{"publicId":"t2","name":"Кран 2","keg":{"publicId":"k1","gtin":"keg"}},
                              {"publicId":"t1","name":"Кран 1","keg":{"publicId":"k7","gtin":"1"}}])")
            << QStringList{oldTap, "t1|Кран 1|3|1", "t2|Кран 2|7|1"}
            << QStringList{"k1|t2|12|120|40|3|a2Vn|3", "k7|t1|12|120|999|0|MQ==|7", oldKeg}
            << QStringList{"tap|t2", "keg|k1", "keg|k7"} << 0;
    }
    void draftMerge()
    {
        QFETCH(QByteArray, taps);
        QFETCH(QStringList, tapRows);
        QFETCH(QStringList, kegRows);
        QFETCH(QStringList, queued);
        QFETCH(int, refusals);
        MarkingPoint point;
        QVERIFY(point.db.exec("INSERT INTO tap (id, name, created_by, created_at, updated_at) "
                              "VALUES ('t1', 'Кран 1', 3, 5, 5)"));
        QVERIFY(point.db.exec("INSERT INTO keg (uuid, tap_id, nomenclature_id, menu_id, quantity, used_quantity, "
                              "markcode, opened_at, created_by, created_at, updated_at) "
                              "VALUES ('k1', 't1', 12, 120, 40, 0, 'a2Vn', 1700000000, 3, 5, 5)"));
        QVERIFY(point.db.exec("INSERT INTO keg_action (uuid, keg_uuid, quantity, type, created_at, updated_at) VALUES "
                              "('a1', 'k1', 3, 'sale', 6, 6), ('a2', 'k1', 0.5, 'spill', 7, 7), "
                              "('a3', 'k1', 9, 'sale', 8, 8)"));
        QVERIFY(point.db.exec("UPDATE keg_action SET deleted_at = 9 WHERE uuid = 'a3'"));
        const QString kept = QStringLiteral("3.5|1700000000|5");
        QCOMPARE(point.db.rows("SELECT used_quantity || '|' || opened_at || '|' || created_at FROM keg WHERE uuid = 'k1'"),
                 QStringList{kept});
        const QByteArray list = R"([{"dish":{"code":"12"},"taps":)" + taps + "}]";
        point.first.setDrafts(QJsonDocument::fromJson(list).array());
        point.configure(true);
        TestSupport::LogCapture log;
        QVERIFY(point.run());
        QCOMPARE(point.taps(), tapRows);
        QCOMPARE(point.kegs(), kegRows);
        QCOMPARE(point.queued(), queued);
        QCOMPARE(warnings(log).size(), refusals);
        QCOMPARE(point.db.rows("SELECT used_quantity || '|' || opened_at || '|' || created_at FROM keg WHERE uuid = 'k1'"),
                 QStringList{kept});
        QCOMPARE(point.db.rows("SELECT COUNT(*) FROM keg_action"), QStringList{"3"});
        // The queued keg carries the used volume its actions add up to.
        for (const QString &body : point.db.rows("SELECT body FROM sync WHERE entity_uuid = 'k1'"))
            QCOMPARE(QJsonDocument::fromJson(body.toUtf8()).object().value("used_quantity").toDouble(), 3.5);
    }

    // Lists one after another, each naming kegs of a small pool on taps of a small
    // pool at random (one keg on two taps, two kegs on one tap, kegs moved, the
    // point's own keg's tap named, one tap under the several ids a numeric column
    // stores as one): after every list each tap holds one live keg at most.
    void oneLiveKegPerTapAcrossLists_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 30; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }
    void oneLiveKegPerTapAcrossLists()
    {
        QFETCH(int, seed);
        MarkingPoint point;
        point.configure(true);
        QRandomGenerator random{quint32(seed)};
        const QStringList taps{"old-tap", "t1", "1", "01", "1.0", " +1"};
        for (int list = 0; list < 5; ++list) {
            QJsonArray tapList;
            const int count = random.bounded(1, 6);
            for (int i = 0; i < count; ++i) {
                const QString tap = taps.at(random.bounded(int(taps.size())));
                const QString keg = QStringLiteral("keg-%1").arg(random.bounded(1, 5));
                tapList.append(QJsonObject{{"publicId", tap}, {"name", tap},
                                           {"keg", QJsonObject{{"publicId", keg}, {"gtin", "1"}}}});
            }
            point.first.setDrafts(QJsonArray{QJsonObject{{"dish", QJsonObject{{"code", "12"}}}, {"taps", tapList}}});
            QVERIFY(point.run());
            const QStringList shared = point.db.rows(
                "SELECT tap_id || ': ' || GROUP_CONCAT(uuid) FROM keg WHERE tap_id IS NOT NULL AND tap_id <> '' "
                "AND IFNULL(deleted_at, 0) = 0 GROUP BY tap_id HAVING COUNT(*) > 1");
            QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("list %1: %2 after %3")
                                                      .arg(list)
                                                      .arg(shared.join(QStringLiteral("; ")),
                                                           QString::fromUtf8(QJsonDocument(tapList).toJson(
                                                               QJsonDocument::Compact)))));
        }
    }

    // A refused or failing draught read, or a failing write, changes neither store.
    void draftFailures_data()
    {
        QTest::addColumn<HttpCoreAnswer>("answer");
        QTest::addColumn<QString>("trigger");

        const QByteArray list = R"([{"dish":{"code":"12"},"taps":[{"publicId":"t1","name":"Кран 1",
                                    "keg":{"publicId":"k1","gtin":"1"}}]}])";
        QTest::newRow("refused") << IntegratorStandin::refusal(401, "no") << QString();
        QTest::newRow("keg write fails") << ok(list) << "BEFORE INSERT ON keg WHEN NEW.uuid = 'k1'";
        QTest::newRow("tap write fails") << ok(list) << "BEFORE INSERT ON tap WHEN NEW.id = 't1'";
        QTest::newRow("queueing fails") << ok(list) << "BEFORE INSERT ON sync";
    }
    void draftFailures()
    {
        QFETCH(HttpCoreAnswer, answer);
        QFETCH(QString, trigger);
        MarkingPoint point;
        if (!trigger.isEmpty())
            QVERIFY(point.db.exec("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        point.first.script(IntegratorStandin::Drafts, {answer});
        point.configure(true);
        QVERIFY(point.run());
        QCOMPARE(point.taps(), QStringList{"old-tap|x|1|0"});
        QCOMPARE(point.kegs(), QStringList{"old-keg|old-tap|1|1|30|2||0"});
        QCOMPARE(point.queued(), QStringList());
    }

    // A run builds one client per marking-enabled legal entity with the
    // integrator headers, starts the 300 000 ms timer once and refreshes at
    // once. A later run rebuilds the clients (one disabled since is no
    // longer read), refreshes again and leaves the timer running as it was;
    // after stop a run still refreshes but starts no timer. A tick refreshes too.
    void runsAndTimer()
    {
        MarkingPoint point;
        point.configure(true, 1);
        QVERIFY(!point.service.refreshTimer()->isActive());
        QVERIFY(point.run());
        const QTimer *timer = point.service.refreshTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300000);
        QVERIFY(!timer->isSingleShot());
        const int timerId = timer->timerId();
        const DocsInBoxMarkingService::Clients firstClients = point.service.clients();
        QCOMPARE(firstClients.keys(), (QList<int>{1, 2}));
        for (IntegratorStandin *integrator : {&point.first, &point.second}) {
            QCOMPARE(point.requests(*integrator, IntegratorStandin::Dishes), 1);
            QCOMPARE(point.requests(*integrator, IntegratorStandin::Drafts), 1);
            for (const HttpCoreRequest &request : integrator->server()->requests()) {
                QCOMPARE(request.header("X-Dxbx-Api-Key"), kToken.toUtf8());
                QCOMPARE(request.header("X-Dxbx-System-Code"), QByteArray("ZTOS"));
                QCOMPARE(request.header("X-Dxbx-System-Version"), QByteArray("1.1"));
                QCOMPARE(request.header("X-Dxbx-App-Name"), QByteArray("Zentor Terminal V4"));
                QCOMPARE(request.header("X-Dxbx-App-Version"), point.env.appVersion.value().toUtf8());
                QCOMPARE(request.header("X-Dxbx-Device-Name"), QByteArray("terminal-5"));
            }
        }

        // The changed configuration refreshes at once, and a run again.
        point.configure(true, 0);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 2);
        QVERIFY(point.run());
        QCOMPARE(timer->timerId(), timerId);
        const DocsInBoxMarkingService::Clients secondClients = point.service.clients();
        QCOMPARE(secondClients.keys(), (QList<int>{1}));
        QVERIFY(secondClients.value(1) != firstClients.value(1));
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 3);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Drafts), 1);

        QVERIFY(QMetaObject::invokeMethod(&point.service, "startTimer"));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 4);
        QCOMPARE(point.requests(point.first, IntegratorStandin::Drafts), 4);

        // Stopped, a changed configuration reads nothing until the next run.
        point.service.stop();
        QVERIFY(!timer->isActive());
        point.configure(true, 1);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 4);
        QVERIFY(point.run());
        QVERIFY(!timer->isActive());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 5);
    }

    // Marking switched off or on for a legal entity counts at once, without a run (no restart) or
    // a tick: a first start's entry comes after the run, with the point's legal entities.
    void switchedAtOnce()
    {
        MarkingPoint point;
        point.configure(true, 1);
        QVERIFY(point.run());
        QCOMPARE(point.requests(point.second, IntegratorStandin::Drafts), 1);

        point.configure(true, 0);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.service.clients().keys(), (QList<int>{1}));
        QCOMPARE(point.requests(point.first, IntegratorStandin::Drafts), 2);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Drafts), 1);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Dishes), 1);

        point.configure(false, 1);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.service.clients().keys(), (QList<int>{2}));
        QCOMPARE(point.requests(point.first, IntegratorStandin::Drafts), 2);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Drafts), 2);
    }

    // A refresh keeps the clients it started with: a run that replaces them
    // meanwhile neither disturbs it nor releases a client it still waits on.
    void refreshOutlivesRebuild()
    {
        MarkingPoint point;
        point.first.script(IntegratorStandin::Dishes, {HttpCoreAnswer::hold(), ok(R"([{"id":"b","name":"B","gtin":"2"}])")});
        point.configure(true);
        point.service.run();
        QTRY_COMPARE(point.first.server()->heldCount(), 1);
        QWeakPointer<IDocsInBoxMarkingApi> held = point.service.clients().value(1);
        point.configure(true);
        point.service.run();
        QTRY_COMPARE(point.requests(point.first, IntegratorStandin::Dishes), 2);
        QTRY_COMPARE(point.dishes(), QStringList{"b|B|2"});
        QVERIFY(!held.isNull());
        point.first.server()->releaseHeld();
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(held.isNull());
        // Released, the held read answers an empty body, which leaves the table.
        QCOMPARE(point.dishes(), QStringList{"b|B|2"});
    }

    // A light-alcohol line takes its dish's GTIN as stored: the dish is the
    // nomenclature's uuid, or the recipe's for a nomenclature sold by recipe;
    // the line is stored and queued. Unknown dishes and dishes without a
    // GTIN are refused and leave the line as it was; switched off, nothing
    // happens. No integrator is needed.
    void insertGtin_data()
    {
        QTest::addColumn<int>("nomenclature");
        QTest::addColumn<int>("recipe");
        QTest::addColumn<QString>("dishId"); // the dish row stored, empty for none
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("markcode");

        const QString beer = EgaisFixtures::nomenclatureUuid(kBeer);
        const QString cocktail = EgaisFixtures::nomenclatureUuid(kCocktail);
        QTest::newRow("by nomenclature") << kBeer << 0 << beer << "04600000000012" << true << "" << "04600000000012";
        QTest::newRow("by recipe") << kCocktail << kRecipe << "recipe-uuid-5" << "04600000000050" << true << ""
                                   << "04600000000050";
        QTest::newRow("recipe nomenclature not looked up by its own uuid")
            << kCocktail << kRecipe << cocktail << "04600000000020" << true
            << "Товар не найден|Необходимо добавить товар" << "old";
        QTest::newRow("no such recipe") << kCocktail << 99 << "recipe-uuid-5" << "04600000000050" << true
                                        << "Товар не найден|Необходимо добавить товар" << "old";
        QTest::newRow("unknown dish") << kBeer << 0 << "" << "" << true << "Товар не найден|Необходимо добавить товар"
                                      << "old";
        QTest::newRow("dish without GTIN") << kBeer << 0 << beer << "" << true
                                           << "Идентификатор товара не найден|Необходимо отсканировать товар" << "old";
        QTest::newRow("switched off") << kBeer << 0 << beer << "04600000000012" << false << "" << "old";
    }
    void insertGtin()
    {
        QFETCH(int, nomenclature);
        QFETCH(int, recipe);
        QFETCH(QString, dishId);
        QFETCH(QString, gtin);
        QFETCH(bool, enabled);
        QFETCH(QString, failure);
        QFETCH(QString, markcode);
        MarkingPoint point;
        point.service.setEnabled(enabled);
        if (!dishId.isEmpty())
            QVERIFY(point.db.exec("INSERT INTO docs_in_box_marking (id, name, gtin) VALUES (?, 'Пиво', ?)",
                                  {dishId, gtin}));
        QVERIFY(EgaisFixtures::addItem(point.db, "i-1", "r-1", kBeerMenu, 15000, recipe));
        QVERIFY(point.db.exec("UPDATE receipt_item SET markcode = 'old'"));
        QFuture<Nomenclature> readStock = point.logic.nomenclature(nomenclature).nomenclature();
        QFuture<ReceiptItem> readLine = point.logic.receiptItem("i-1").item();
        QVERIFY(waitFor(readStock, 30000) && waitFor(readLine, 30000));
        const Nomenclature stock = readStock.result();
        ReceiptItem line = readLine.result();

        QFuture<QString> done = QtConcurrent::run([&point, stock, line]() mutable {
            try {
                point.service.insertGtin(stock, line);
            } catch (const AppException &e) {
                return e.message() + QLatin1Char('|') + e.description();
            }
            return QString();
        });
        QVERIFY(waitFor(done, 30000));
        QCOMPARE(done.result(), failure);
        QCOMPARE(point.db.rows("SELECT markcode FROM receipt_item"), QStringList{markcode});
        QCOMPARE(point.db.rows("SELECT name || '|' || entity_uuid FROM sync"),
                 markcode == QLatin1String("old") ? QStringList() : QStringList{"receipt_item|i-1"});
    }
};

QTEST_MAIN(TestDocsInBoxMarkingService)
#include "tst_docsinboxmarkingservice.moc"
