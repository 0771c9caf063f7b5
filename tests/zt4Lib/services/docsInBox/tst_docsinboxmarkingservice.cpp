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
#include <QJsonDocument>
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

    // The draught list becomes taps and kegs: the dish's "code" is the
    // nomenclature (decimal text only) whose menu item the keg gets, the
    // keg's GTIN is kept Base64-encoded, a keg holds 999; malformed entries
    // are logged and skipped, and a store without new rows keeps its old ones.
    // Nothing is queued for the back office.
    void draftRefresh_data()
    {
        QTest::addColumn<QByteArray>("drafts");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("kegs");
        QTest::addColumn<QStringList>("logged");

        const QStringList oldTaps{"old-tap|x|1|0"};
        const QStringList oldKegs{"old-keg|old-tap|1|1|30|2||0"};
        const QByteArray tap1 = R"({"publicId":"t1","name":"Кран 1","keg":{"publicId":"k1","gtin":"04600000000012"}})";
        QTest::newRow("dish with a tap and its keg")
            << R"([{"dish":{"code":"12","name":"Пиво"},"taps":[)" + tap1 + "]}]" << QStringList{"t1|Кран 1|7|1"}
            << QStringList{"k1|t1|12|120|999|0|MDQ2MDAwMDAwMDAwMTI=|7"} << QStringList();
        QTest::newRow("code as a JSON number") << R"([{"dish":{"code":12},"taps":[)" + tap1 + "]}]"
                                               << QStringList{"t1|Кран 1|7|1"}
                                               << QStringList{"k1|t1|0|0|999|0|MDQ2MDAwMDAwMDAwMTI=|7"} << QStringList();
        QTest::newRow("code not a whole number") << R"([{"dish":{"code":"12a"},"taps":[)" + tap1 + "]}]"
                                                 << QStringList{"t1|Кран 1|7|1"}
                                                 << QStringList{"k1|t1|0|0|999|0|MDQ2MDAwMDAwMDAwMTI=|7"}
                                                 << QStringList();
        QTest::newRow("no dish, taps and all skipped")
            << R"([{"taps":[)" + tap1 + R"(]},{"dish":"12","taps":[]}])" << oldTaps << oldKegs
            << QStringList{"Ошибка: неверный dish", "Ошибка: неверный dish"};
        QTest::newRow("taps not an array") << QByteArray(R"([{"dish":{"code":"12"},"taps":{"publicId":"t1"}}])") << oldTaps
                                           << oldKegs << QStringList{"Ошибка: неверный taps"};
        QTest::newRow("taps inside the dish do not count")
            << R"([{"dish":{"code":"12","taps":[)" + tap1 + "]}}]" << oldTaps << oldKegs
            << QStringList{"Ошибка: неверный taps"};
        QTest::newRow("no keg anywhere: taps replaced, kegs kept")
            << QByteArray(R"([{"dish":{"code":"12"},"taps":[{"publicId":"t2","name":"Кран 2"},{"publicId":"t3","keg":"k"}]}])")
            << QStringList{"t2|Кран 2|7|1", "t3||7|1"} << oldKegs
            << QStringList{"Ошибка: неверный keg", "Ошибка: неверный keg"};
        QTest::newRow("a bad entry among good ones")
            << R"([{"dish":{}},{"dish":{"code":"12"},"taps":[)" + tap1 + R"(,{"publicId":"t2","name":"Кран 2"}]}])"
            << QStringList{"t1|Кран 1|7|1", "t2|Кран 2|7|1"} << QStringList{"k1|t1|12|120|999|0|MDQ2MDAwMDAwMDAwMTI=|7"}
            << QStringList{"Ошибка: неверный taps", "Ошибка: неверный keg"};
        QTest::newRow("empty list") << QByteArray("[]") << oldTaps << oldKegs << QStringList();
        QTest::newRow("a tap or a keg without id is refused")
            << R"([{"dish":{"code":"12"},"taps":[{"name":"Без id","keg":{"publicId":"k9","gtin":"1"}},)" + tap1
                   + R"(,{"publicId":"t2","name":"Кран 2","keg":{"publicId":"","gtin":"1"}}]}])"
            << QStringList{"t1|Кран 1|7|1", "t2|Кран 2|7|1"} << QStringList{"k1|t1|12|120|999|0|MDQ2MDAwMDAwMDAwMTI=|7"}
            << QStringList{"Ошибка: кран без id", "Ошибка: кега без id"};
    }
    void draftRefresh()
    {
        QFETCH(QByteArray, drafts);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, kegs);
        QFETCH(QStringList, logged);
        MarkingPoint point;
        point.first.setDrafts(QJsonDocument::fromJson(drafts).array());
        QVERIFY(!point.first.requests(IntegratorStandin::Drafts).size());
        point.configure(true);
        TestSupport::LogCapture log;
        QVERIFY(point.run());
        QCOMPARE(point.taps(), taps);
        QCOMPARE(point.kegs(), kegs);
        QCOMPARE(warnings(log), logged);
        QCOMPARE(point.db.rows("SELECT COUNT(*) FROM sync"), QStringList{"0"});
    }

    // A refused or failing draught read, or a failing keg write, changes
    // neither store; a failing tap write keeps the old taps beside the new kegs.
    void draftFailures_data()
    {
        QTest::addColumn<HttpCoreAnswer>("answer");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("kegsReplaced");

        const QByteArray list = R"([{"dish":{"code":"12"},"taps":[{"publicId":"t1","name":"Кран 1",
                                    "keg":{"publicId":"k1","gtin":"1"}}]}])";
        QTest::newRow("refused") << IntegratorStandin::refusal(401, "no") << QString() << false;
        QTest::newRow("keg write fails") << ok(list) << "BEFORE INSERT ON keg WHEN NEW.uuid = 'k1'" << false;
        QTest::newRow("tap write fails") << ok(list) << "BEFORE INSERT ON tap WHEN NEW.id = 't1'" << true;
    }
    void draftFailures()
    {
        QFETCH(HttpCoreAnswer, answer);
        QFETCH(QString, trigger);
        QFETCH(bool, kegsReplaced);
        MarkingPoint point;
        if (!trigger.isEmpty())
            QVERIFY(point.db.exec("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        point.first.script(IntegratorStandin::Drafts, {answer});
        point.configure(true);
        QVERIFY(point.run());
        QCOMPARE(point.taps(), QStringList{"old-tap|x|1|0"});
        QCOMPARE(point.kegs(), kegsReplaced ? QStringList{"k1|t1|12|120|999|0|MQ==|7"}
                                            : QStringList{"old-keg|old-tap|1|1|30|2||0"});
    }

    // A run builds one client per marking-enabled legal entity with the
    // integrator headers, starts the 300 000 ms timer once and refreshes at
    // once. A later run rebuilds the clients (one disabled since keeps its
    // own), refreshes again and leaves the timer running as it was; after
    // stop a run still refreshes but starts no timer. A tick refreshes too.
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

        point.configure(true, 0);
        QVERIFY(point.run());
        QCOMPARE(timer->timerId(), timerId);
        const DocsInBoxMarkingService::Clients secondClients = point.service.clients();
        QCOMPARE(secondClients.keys(), (QList<int>{1, 2}));
        QVERIFY(secondClients.value(1) != firstClients.value(1));
        QCOMPARE(secondClients.value(2), firstClients.value(2));
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 2);
        QCOMPARE(point.requests(point.second, IntegratorStandin::Drafts), 2);

        QVERIFY(QMetaObject::invokeMethod(&point.service, "startTimer"));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 3);
        QCOMPARE(point.requests(point.first, IntegratorStandin::Drafts), 3);

        point.service.stop();
        QVERIFY(!timer->isActive());
        QVERIFY(point.run());
        QVERIFY(!timer->isActive());
        QCOMPARE(point.requests(point.first, IntegratorStandin::Dishes), 4);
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
