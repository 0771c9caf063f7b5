#include "IntegratorStandin.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "queries/DocsInBoxLogic.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "services/logic/LogicService.h"
#include "services/printing/AbstractPrintableDocument.h"
#include "support/EgaisFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordingPrintService.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace EgaisFixtures;
using TestSupport::waitFor;

namespace {

const QString kToken = QStringLiteral("egais-token-9c2d");
const QString kReceipt = QStringLiteral("r-1");
const QString kSecond = QStringLiteral("r-2");
const QString kElsewhere = QStringLiteral("r-3"); // legal entity 2, EGAIS off
constexpr int kVodka = 10;
constexpr int kCocktail = 12;
constexpr int kVodkaMenu = 100;
constexpr int kCocktailMenu = 102;
constexpr int kSour = 50;
constexpr int kFizz = 51;
const QString kItemPath = QStringLiteral("/api/integration/egais/v2/orders/%1/items/%2");

QJsonObject object(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The failure message of a future, empty when it ended well.
QString failureOf(VoidFuture future)
{
    if (!waitFor(future, 30000))
        return QStringLiteral("unfinished");
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message() + QLatin1Char('|') + e.description();
    }
    return QString();
}

// The point: vodka by piece and a cocktail by recipe for legal entity 1,
// which reports to the integrator stand-in; legal entity 2 does not.
struct EgaisPoint
{
    explicit EgaisPoint(bool egaisOn = true)
        : integrator(kToken)
    {
        QVERIFY2(integrator.listen(), "stand-in");
        QVERIFY(addStrongAlcohol(db, kVodka));
        QVERIFY(addStrongAlcohol(db, kCocktail, QStringLiteral("recipe")));
        QVERIFY(addPosition(db, kVodkaMenu, kVodka));
        QVERIFY(addPosition(db, kCocktailMenu, kCocktail));
        QVERIFY(EgaisFixtures::addRecipe(db, kSour, kCocktail));
        QVERIFY(EgaisFixtures::addRecipe(db, kFizz, kCocktail));
        QVERIFY(EgaisFixtures::addReceipt(db, kReceipt, 1));
        QVERIFY(EgaisFixtures::addReceipt(db, kSecond, 1));
        QVERIFY(EgaisFixtures::addReceipt(db, kElsewhere, 2));
        DocsInBoxConfig config;
        config.instances.insert(1, DocsInBoxConfig::InstanceConfig(integrator.baseUrl(), kToken, false, egaisOn, false));
        config.instances.insert(2, DocsInBoxConfig::InstanceConfig(integrator.baseUrl(), kToken, false, false, false));
        env.docsInBoxConfig.set(config);
        // Runs only when a test asks, unless it shortens the period itself.
        service.setReplayPeriod(3600000);
        service.run();
        QVERIFY(TestSupport::settlePoolWork());
    }
    ~EgaisPoint()
    {
        service.stop();
        TestSupport::settlePoolWork();
    }

    Nomenclature nomenclature(int id)
    {
        QFuture<Nomenclature> read = logic.nomenclature(id).nomenclature();
        waitFor(read);
        return read.result();
    }
    ReceiptItem item(const QString &uuid)
    {
        QFuture<ReceiptItem> read = logic.receiptItem(uuid).item();
        waitFor(read);
        return read.result();
    }
    // Adds the item to the receipt and reports it as the item flow does.
    QString added(const QString &uuid, const QString &receipt, int menu, int price, int recipe = 0)
    {
        if (!EgaisFixtures::addItem(db, uuid, receipt, menu, price, recipe))
            return QStringLiteral("not stored");
        const Nomenclature stock = nomenclature(menu == kVodkaMenu ? kVodka : kCocktail);
        const ReceiptItem line = item(uuid);
        return failureOf(QtConcurrent::run([this, stock, line] { service.sendDxbxInfoForCreateItem(stock, line); }));
    }
    // Retires the item and reports it as the quantity flow does.
    QString removed(const QString &uuid)
    {
        if (!db.exec(QStringLiteral("UPDATE receipt_item SET deleted_at = 5 WHERE uuid = ?"), {uuid}))
            return QStringLiteral("not retired");
        const ReceiptItem line = item(uuid);
        const Nomenclature stock = nomenclature(line.menu_id == kVodkaMenu ? kVodka : kCocktail);
        return failureOf(QtConcurrent::run([this, stock, line] { service.sendDxbxInfoForDeleteItem(stock, line); }));
    }
    QString repeat()
    {
        service.repeater()->sendInfoRepeat();
        return waitFor(service.repeater()->currentRun(), 30000) ? QString() : QStringLiteral("run unfinished");
    }
    // "operation status is_send" of every row, oldest first.
    QStringList outbox(const QString &receipt = kReceipt)
    {
        return db.rows(QStringLiteral("SELECT operation || ' ' || status || ' ' || is_send FROM docs_in_box "
                                      "WHERE receipt_uuid = '%1' ORDER BY CAST(created_at AS INTEGER), rowid")
                           .arg(receipt));
    }
    QString column(const QString &sql) { return db.rows(sql).value(0); }

    TestSupport::MigratedPointDatabase db;
    AppEnv env;
    LogicService logic{&env};
    RecordingPrintService print;
    IntegratorStandin integrator;
    DocsInBoxEgaisService service{&env, &logic, &print};
};

} // namespace

class TestDocsInBoxEgaisService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // The first item of a product adds it under a new integrator id, the
    // second changes it under the same id to quantity 2 and their price.
    void addThenChange()
    {
        EgaisPoint point;
        QCOMPARE(point.added("v-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.added("v-2", kReceipt, kVodkaMenu, 15050), QString());

        QCOMPARE(point.outbox(), (QStringList{"add_item success 1", "change_item success 1"}));
        const QStringList ids = point.db.rows("SELECT dxbx_item_uuid FROM docs_in_box ORDER BY CAST(created_at AS INTEGER), rowid");
        QVERIFY(!ids.first().isEmpty());
        QCOMPARE(ids.last(), ids.first());
        const QString path = kItemPath.arg(kReceipt, ids.first());
        QCOMPARE(point.integrator.calls(), (QStringList{"POST " + path, "PUT " + path}));
        const QList<HttpCoreRequest> sent = point.integrator.server()->requests();
        QCOMPARE(object(sent.at(0).body), (QJsonObject{{"nomenclatureId", nomenclatureUuid(kVodka)},
                                                       {"nomenclatureCode", kVodka}, {"price", 150.5}, {"quantity", 1}}));
        QCOMPARE(object(sent.at(1).body), (QJsonObject{{"nomenclatureId", nomenclatureUuid(kVodka)},
                                                       {"nomenclatureCode", kVodka}, {"price", 301}, {"quantity", 2}}));
        QCOMPARE(point.db.rows("SELECT egais_status FROM receipt_item ORDER BY uuid"), (QStringList{"success", "success"}));
        QCOMPARE(point.column("SELECT nomenclature_id || ' ' || receipt_item_uuid || ' ' || legal_entity_id FROM docs_in_box "
                              "WHERE operation = 'add_item'"),
                 QStringLiteral("10 v-1 1"));
    }

    // Removing one of two items changes the product to quantity 1; removing
    // the last deletes it, without a body.
    void removals()
    {
        EgaisPoint point;
        QCOMPARE(point.added("v-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.added("v-2", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.removed("v-2"), QString());
        QCOMPARE(point.removed("v-1"), QString());
        QCOMPARE(point.outbox(), (QStringList{"add_item success 1", "change_item success 1", "change_item success 1",
                                              "delete_item success 1"}));
        const QList<HttpCoreRequest> sent = point.integrator.server()->requests();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(object(sent.at(2).body).value("quantity").toInt(), 1);
        QCOMPARE(sent.at(3).method, QByteArray("DELETE"));
        QVERIFY(sent.at(3).body.isEmpty());
        QCOMPARE(point.column("SELECT body FROM docs_in_box WHERE operation = 'delete_item'"), QString());
        QCOMPARE(sent.at(3).path, sent.at(0).path);
    }

    // Items of two recipes of one stock item are two integrator items.
    void recipesAreProducts()
    {
        EgaisPoint point;
        QCOMPARE(point.added("c-1", kReceipt, kCocktailMenu, 30000, kSour), QString());
        QCOMPARE(point.added("c-2", kReceipt, kCocktailMenu, 40000, kFizz), QString());
        QCOMPARE(point.outbox(), (QStringList{"add_item success 1", "add_item success 1"}));
        QCOMPARE(point.db.rows("SELECT COUNT(DISTINCT dxbx_item_uuid) FROM docs_in_box"), QStringList{"2"});
        const QList<HttpCoreRequest> sent = point.integrator.server()->requests();
        QCOMPARE(object(sent.at(1).body).value("nomenclatureId").toString(), QStringLiteral("recipe-uuid-51"));
        QCOMPARE(object(sent.at(1).body).value("nomenclatureCode").toInt(), kFizz);
    }

    // A change written while its product's add is unsent waits; the repeater
    // sends the add, then the change. A final refusal settles an item as blocked.
    void changeHeldBehindUnsentAdd()
    {
        EgaisPoint point;
        point.integrator.script(IntegratorStandin::AddItem, {HttpCoreAnswer::json(503, {}), HttpCoreAnswer::json(200, {})});
        QCOMPARE(point.added("v-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.added("v-2", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.outbox(), (QStringList{"add_item pending 0", "change_item pending 0"}));
        QCOMPARE(point.integrator.calls().size(), 1);
        QCOMPARE(point.db.rows("SELECT egais_status FROM receipt_item ORDER BY uuid"), (QStringList{"pending", "pending"}));

        // The shortened period replays them in order.
        point.service.stop();
        point.service.setReplayPeriod(150);
        point.service.run();
        QTRY_COMPARE_WITH_TIMEOUT(point.outbox(), (QStringList{"add_item success 1", "change_item success 1"}), 30000);
        QVERIFY(point.service.repeater()->isActive());
        const QStringList calls = point.integrator.calls();
        QCOMPARE(calls.size(), 3);
        QVERIFY(calls.at(1).startsWith("POST ") && calls.at(2).startsWith("PUT "));
        // The item's status follows its row.
        QTRY_COMPARE(point.db.rows("SELECT egais_status FROM receipt_item ORDER BY uuid"), (QStringList{"success", "success"}));

        // Sent directly from here on, without a run in between.
        point.service.repeater()->stop();
        point.integrator.script(IntegratorStandin::ChangeItem, {IntegratorStandin::refusal(406, "Нет остатка")});
        QCOMPARE(point.added("v-3", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.outbox().last(), QStringLiteral("change_item blocked 1"));
        QCOMPARE(point.column("SELECT egais_status || '|' || egais_description FROM receipt_item WHERE uuid = 'v-3'"),
                 QStringLiteral("blocked|Ошибка в бизнес-логике{\"code\":406,\"message\":\"Нет остатка\"}"));
    }

    // The close waits behind an unsent item row: written, not sent, no slip.
    void closeHeldBehindUnsentItem()
    {
        EgaisPoint point;
        point.print.setOutcome(0, RecordingPrintService::Outcome::Printed);
        point.integrator.script(IntegratorStandin::AddItem, {HttpCoreAnswer::json(503, {})});
        QCOMPARE(point.added("v-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QStringLiteral("Касса 1"))), QString());
        QCOMPARE(point.outbox(), (QStringList{"add_item pending 0", "close_order pending 0"}));
        QVERIFY(point.integrator.requests(IntegratorStandin::CloseOrder).isEmpty());
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(point.print.prints().isEmpty());
    }

    // An accepted close carries the receipt and its items and prints one
    // slip where a printer takes it; a slip address that is not http(s) is
    // never fetched; without a printer nothing prints.
    void closeAndSlip_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("slipUrl");
        QTest::addColumn<int>("slips");
        QTest::newRow("printer takes the slip") << true << "" << 1;
        QTest::newRow("no printer") << false << "" << 0;
        QTest::newRow("file address") << true << "file:///etc/hostname" << 0;
    }
    void closeAndSlip()
    {
        QFETCH(bool, printer);
        QFETCH(QString, slipUrl);
        QFETCH(int, slips);
        EgaisPoint point;
        if (printer)
            point.print.setOutcome(0, RecordingPrintService::Outcome::Printed);
        point.integrator.setSlipUrl(slipUrl);
        point.env.generalShift.set([] {
            Shift shift;
            shift.uuid = QStringLiteral("shift-1");
            shift.number = 7;
            return shift;
        }());
        QCOMPARE(point.added("v-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QStringLiteral("Касса 1"))), QString());
        QCOMPARE(point.outbox(), (QStringList{"add_item success 1", "close_order success 1"}));

        const QList<HttpCoreRequest> closes = point.integrator.requests(IntegratorStandin::CloseOrder);
        QCOMPARE(closes.size(), 1);
        const QJsonObject body = object(closes.first().body);
        const QJsonObject receipt = body.value("receipt").toObject();
        QCOMPARE(receipt.value("cashMachine").toString(), QStringLiteral("Касса 1"));
        QCOMPARE(receipt.value("shift").toInt(), 7);
        QCOMPARE(receipt.value("identity").toString(),
                 point.column("SELECT receipt_identity_uuid FROM docs_in_box WHERE operation = 'close_order'"));
        const QJsonArray items = body.value("items").toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().toObject().value("identity").toString(),
                 point.column("SELECT dxbx_item_uuid FROM docs_in_box WHERE operation = 'add_item'"));
        QCOMPARE(object(point.column("SELECT answer FROM docs_in_box WHERE operation = 'close_order'").toUtf8())
                     .value("url")
                     .toString(),
                 slipUrl.isEmpty() ? point.integrator.baseUrl() + "/slip/" + receipt.value("identity").toString() : slipUrl);

        QTRY_COMPARE(point.print.prints().size(), slips);
        // The slip's download and print run on the pools: a second one would have come by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(point.print.prints().size(), slips);
        if (slips) {
            QCOMPARE(point.print.prints().first().type, int(Printing::EgaisReceipt));
            QVERIFY(point.print.prints().first().lines.join(' ').contains(receipt.value("identity").toString()));
        }
    }

    // A refused close fails the payment's future with the refusal and is
    // settled; an empty register name is refused before anything is written;
    // a legal entity without EGAIS closes without a word.
    void closeRefusals()
    {
        EgaisPoint point;
        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QString())), QStringLiteral("Неправильный запрос к ЕГАИС|"));
        QVERIFY(point.outbox().isEmpty());
        QCOMPARE(failureOf(point.service.closeOrder(kElsewhere, QString())), QString());

        point.integrator.script(IntegratorStandin::CloseOrder, {IntegratorStandin::refusal(406, "Чек уже закрыт")});
        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QStringLiteral("Касса 1"))),
                 QStringLiteral("Ошибка в бизнес-логике|{\"code\":406,\"message\":\"Чек уже закрыт\"}"));
        QCOMPARE(point.outbox(), QStringList{"close_order blocked 1"});

        // Another code leaves the close for the repeater and lets the payment go on.
        point.integrator.script(IntegratorStandin::CloseOrder, {HttpCoreAnswer::json(502, {})});
        QCOMPARE(failureOf(point.service.closeOrder(kSecond, QStringLiteral("Касса 1"))), QString());
        QCOMPARE(point.outbox(kSecond), QStringList{"close_order pending 0"});
    }

    // A return needs an accepted close: without one nothing is written and a
    // warning is logged; with one the return goes under the close's identity.
    void returns()
    {
        EgaisPoint point;
        TestSupport::LogCapture log;
        QCOMPARE(failureOf(point.service.returnOrder(kReceipt)), QString());
        QVERIFY(point.outbox().isEmpty());
        bool warned = false;
        for (const TestSupport::LogCapture::Line &line : log.lines(2))
            warned = warned || line.text.contains(QStringLiteral("Заказ не был закрыт (ЕГАИС)"));
        QVERIFY(warned);

        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QStringLiteral("Касса 1"))), QString());
        QCOMPARE(failureOf(point.service.returnOrder(kReceipt)), QString());
        QCOMPARE(point.outbox(), (QStringList{"close_order success 1", "return_order success 1"}));
        const QString identity = point.column("SELECT receipt_identity_uuid FROM docs_in_box WHERE operation = 'close_order'");
        QCOMPARE(point.integrator.calls().last(),
                 QStringLiteral("PUT /api/integration/egais/v2/receipts/%1/return").arg(identity));

        QCOMPARE(failureOf(point.service.deleteOrder(kSecond)), QString());
        QCOMPARE(point.outbox(kSecond), QStringList{"delete_order success 1"});
    }

    // EGAIS off for the legal entity: nothing is written, sent or changed.
    void egaisOff()
    {
        EgaisPoint point(false);
        QVERIFY(!point.service.hasClient(1));
        QVERIFY(!point.service.repeater()->isActive());
        QVERIFY(EgaisFixtures::addItem(point.db, "v-1", kReceipt, kVodkaMenu, 15050));
        QVERIFY(point.db.exec("UPDATE receipt_item SET egais_status = 'success'"));
        QCOMPARE(point.added("v-2", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(failureOf(point.service.closeOrder(kReceipt, QString())), QString());
        QCOMPARE(failureOf(point.service.returnOrder(kReceipt)), QString());
        QCOMPARE(point.db.rows("SELECT COUNT(*) FROM docs_in_box"), QStringList{"0"});
        QCOMPARE(point.db.rows("SELECT IFNULL(egais_status, '-') FROM receipt_item ORDER BY uuid"),
                 (QStringList{"success", "-"}));
        QVERIFY(point.integrator.server()->requests().isEmpty());
    }

    // EGAIS switched on after the run (the back office's entry, the demo's once the legal entities
    // are listed) reports at once, without another run; a stopped service takes it at its next run.
    void switchedOnAfterTheRun()
    {
        EgaisPoint point(false);
        QVERIFY(!point.service.hasClient(1));
        DocsInBoxConfig on = point.env.docsInBoxConfig.value();
        on.instances.insert(1, DocsInBoxConfig::InstanceConfig(point.integrator.baseUrl(), kToken, false, true, false));
        point.env.docsInBoxConfig.set(on);
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(point.service.hasClient(1));
        QTRY_VERIFY(point.service.repeater()->isActive());

        point.service.stop();
        DocsInBoxConfig off = on;
        off.instances.insert(1, DocsInBoxConfig::InstanceConfig(point.integrator.baseUrl(), kToken, false, false, false));
        point.env.docsInBoxConfig.set(off);
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(!point.service.repeater()->isActive());
        point.service.run();
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(!point.service.hasClient(1));
    }

    // One change per product and receipt: a nomenclature in two receipts is
    // changed in each, two items of it in one receipt once; other stock is skipped.
    void pricesOfReceipts()
    {
        EgaisPoint point;
        QVERIFY(addStrongAlcohol(point.db, 20, QStringLiteral("goods"), QStringLiteral("simple")));
        QVERIFY(addPosition(point.db, 200, 20));
        QCOMPARE(point.added("a-1", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.added("a-2", kReceipt, kVodkaMenu, 15050), QString());
        QCOMPARE(point.added("b-1", kSecond, kVodkaMenu, 20000), QString());
        QVERIFY(EgaisFixtures::addItem(point.db, "juice", kReceipt, 200, 5000));
        point.integrator.server()->clearRequests();

        Receipt first;
        first.uuid = kReceipt;
        Receipt second;
        second.uuid = kSecond;
        const QList<ReceiptItem> items{point.item("a-1"), point.item("a-2"), point.item("juice"), point.item("b-1")};
        QCOMPARE(failureOf(QtConcurrent::run([&point, first, second, items] {
                     point.service.sendDxbxInfoForReceipts({first, second}, items);
                 })),
                 QString());
        const QStringList calls = point.integrator.calls();
        QCOMPARE(calls.size(), 2);
        QVERIFY(calls.at(0).startsWith("PUT /api/integration/egais/v2/orders/" + kReceipt + "/items/"));
        QVERIFY(calls.at(1).startsWith("PUT /api/integration/egais/v2/orders/" + kSecond + "/items/"));
    }

    // A direct send and a repeater run at the same time: the row goes once.
    void directSendRacingRepeater()
    {
        EgaisPoint point;
        point.integrator.script(IntegratorStandin::AddItem, {HttpCoreAnswer::json(200, {}, 800)});
        QVERIFY(EgaisFixtures::addItem(point.db, "v-1", kReceipt, kVodkaMenu, 15050));
        VoidFuture direct = point.service.addReceiptItem(point.nomenclature(kVodka), "v-1", kReceipt);
        QTRY_COMPARE(point.integrator.requests(IntegratorStandin::AddItem).size(), 1);
        QCOMPARE(point.repeat(), QString());
        QCOMPARE(failureOf(direct), QString());
        QCOMPARE(point.repeat(), QString());
        QCOMPARE(point.integrator.requests(IntegratorStandin::AddItem).size(), 1);
        QCOMPARE(point.outbox(), QStringList{"add_item success 1"});
    }

    // The repeater: a row of a legal entity that lost its client waits while
    // the others go; a row older than a day is not offered; with no unsent row
    // a run sends nothing.
    void repeaterRuns()
    {
        EgaisPoint point;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        DocsInBox orphan = row("orphan", DocsInBoxOperation::DELETE_ORDER, kElsewhere, now - 2000);
        orphan.legal_entity_id = 2;
        QVERIFY(addRow(point.db, orphan));
        QVERIFY(addRow(point.db, row("later", DocsInBoxOperation::DELETE_ORDER, kSecond, now - 1000)));
        QVERIFY(addRow(point.db, row("stale", DocsInBoxOperation::DELETE_ORDER, kReceipt, now - 25 * 3600 * 1000LL)));
        QCOMPARE(point.repeat(), QString());
        QCOMPARE(point.integrator.calls(), QStringList{"DELETE /api/integration/egais/v2/orders/" + kSecond});
        QCOMPARE(point.outbox(kElsewhere), QStringList{"delete_order pending 0"});
        QCOMPARE(point.outbox(kReceipt), QStringList{"delete_order pending 0"});
        QCOMPARE(point.repeat(), QString());
        QCOMPARE(point.integrator.calls().size(), 1);

        // At the next start the day-old row is gone.
        point.service.stop();
        QVERIFY(!point.service.repeater()->isActive());
        point.service.run();
        QTRY_VERIFY(point.service.repeater()->isActive());
        QCOMPARE(point.outbox(kReceipt), QStringList());
    }

    // A failing cleanup is shown, and the repeater starts all the same: the
    // unsent rows still go out without waiting for the next start.
    void failedStart()
    {
        EgaisPoint point;
        point.service.stop();
        QVERIFY(!point.service.repeater()->isActive());
        QVERIFY(point.db.exec("CREATE TRIGGER keep_outbox BEFORE DELETE ON docs_in_box "
                              "BEGIN SELECT RAISE(ABORT, 'outbox locked'); END"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(addRow(point.db, row("unsent", DocsInBoxOperation::DELETE_ORDER, kSecond, now - 1000)));
        QVERIFY(addRow(point.db, row("stale", DocsInBoxOperation::DELETE_ORDER, kReceipt, now - 25 * 3600 * 1000LL)));
        QSignalSpy pushes(&point.service, &IService::push);
        point.service.run();
        QTRY_COMPARE(pushes.size(), 1);
        QVERIFY(pushes.first().at(1).toString().startsWith(QStringLiteral("Не удалось запустить сервис docxinbox: ")));
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QTRY_VERIFY(point.service.repeater()->isActive());
        QCOMPARE(point.repeat(), QString());
        QCOMPARE(point.integrator.calls(), QStringList{"DELETE /api/integration/egais/v2/orders/" + kSecond});
        QCOMPARE(point.outbox(kSecond), QStringList{"delete_order success 1"});
    }
};

QTEST_MAIN(TestDocsInBoxEgaisService)
#include "tst_docsinboxegaisservice.moc"
