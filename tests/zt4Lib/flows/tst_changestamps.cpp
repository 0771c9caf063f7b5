#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/PointKeys.h"
#include "support/ItemFlowFixtures.h"
#include "support/ItemFlowTestCase.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

// A received row wins over the stored one unless it is older, so a change
// that keeps the row's update time is undone by the next echo of the version
// before it: from the back office after the exchange, or from another
// terminal that still holds it. Every row a flow changes and queues carries
// a newer time, and the previous version heard again undoes nothing; a row
// that really is newer still wins.
class TestChangeStamps : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static constexpr qint64 kAged = 1700000500;
    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);

    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_peer;

    // The tables a flow of an order or a shift writes and queues.
    static const QStringList &tables()
    {
        static const QStringList names{"order", "receipt", "receipt_item", "receipt_item_recipe_change",
                                       "receipt_payment", "keg", "keg_action", "shift"};
        return names;
    }

    // Each row of the table as the exchange sends it, by uuid.
    QHash<QString, QJsonObject> rowsOf(const QString &table) const
    {
        QHash<QString, QJsonObject> found;
        QSqlQuery query(db());
        query.exec(QStringLiteral("SELECT * FROM `%1`").arg(table));
        while (query.next()) {
            const QSqlRecord record = query.record();
            QJsonObject row;
            for (int i = 0; i < record.count(); ++i) {
                const QVariant value = query.value(i);
                row.insert(record.fieldName(i), value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value));
            }
            found.insert(row.value(QStringLiteral("uuid")).toString(), row);
        }
        return found;
    }

    QHash<QString, QHash<QString, QJsonObject>> everything() const
    {
        QHash<QString, QHash<QString, QJsonObject>> all;
        for (const QString &table : tables())
            all.insert(table, rowsOf(table));
        return all;
    }

    // The rows that differ from the ones given, with what they hold now.
    QString differences(const QHash<QString, QHash<QString, QJsonObject>> &expected) const
    {
        QStringList found;
        const auto now = everything();
        for (const QString &table : tables()) {
            const QHash<QString, QJsonObject> rows = now.value(table);
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                if (expected.value(table).value(it.key()) != it.value())
                    found << table + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact));
            }
            if (rows.size() != expected.value(table).size())
                found << table + QStringLiteral(": rows added or gone");
        }
        return found.join(QLatin1Char('\n'));
    }

    // What came before the flow under test is as old as the back office's
    // last word on it, and was sent long ago.
    bool age()
    {
        for (const QString &table : tables()) {
            if (!exec(QStringLiteral("UPDATE `%1` SET updated_at = ?").arg(table), {kAged}))
                return false;
        }
        return exec(QStringLiteral("DELETE FROM sync"));
    }

    bool run(const QString &flow, const QJsonObject &args)
    {
        const QVariantList answer = dispatch(flow, args);
        // The item flows answer [false, …] when done, the others nothing.
        if (!answer.isEmpty() && answer.first() != QVariant(false)) {
            qWarning() << flow << answer;
            return false;
        }
        TestSupport::settlePoolWork();
        return true;
    }

    QString lineOf(int menuId) const
    {
        return scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE menu_id = ? AND deleted_at IS NULL "
                                     "ORDER BY created_at, rowid LIMIT 1"),
                      {menuId})
            .toString();
    }

    static QJsonObject withModifier(int id, int qty)
    {
        return {{"id", id},
                {"qty", qty},
                {"isMod", true},
                {"modItems", QJsonObject{{"modItems", QJsonArray{QJsonObject{
                                                       {"recipeChangeToId", int(AddOption)}, {"qty", 1}, {"price", 5000}}}}}}};
    }

    // A beer of 0,5 l poured for the line from keg k-1, the pour stored before the keg: its used
    // volume is the pour, nothing carried in.
    bool pourFor(const QString &line)
    {
        return insert(QStringLiteral("keg_action"), {{"uuid", "a-1"},
                                                     {"keg_uuid", "k-1"},
                                                     {"quantity", 0.5},
                                                     {"type", "sale"},
                                                     {"receipt_item_uuid", line},
                                                     {"created_at", 1700000200},
                                                     {"updated_at", 1700000200}})
            && addKeg(QStringLiteral("k-1"), 30, 0.5);
    }

    // The rows the order had before the flow under test, built by the flows themselves.
    bool prepare(const QString &fixture)
    {
        const auto dish = [this] { return run("create_receipt_item", withModifier(int(Dish), 1)); };
        if (fixture == "modified dish poured")
            return dish() && exec("UPDATE receipt_item SET in_work = 1") && pourFor(lineOf(Dish));
        if (fixture == "two dishes under an order discount")
            return run("create_receipt_item", {{"id", int(SideDish)}, {"qty", 1}})
                && run("create_receipt_item", {{"id", int(SideDish)}, {"qty", 1}})
                && run("change_discount_receipt", {{"id", int(ReadySum)}});
        if (fixture == "weighed with a modifier, poured")
            return run("create_receipt_item", withModifier(int(Weighed), 1)) && pourFor(lineOf(Weighed));
        if (fixture == "modified dish with its own discount")
            return dish() && run("change_discount_receipt_item", {{"uuid", lineOf(Dish)}, {"id", int(ReadyPercent)}});
        if (fixture == "modified dish under an order discount")
            return dish() && run("change_discount_receipt", {{"id", int(ReadySum)}});
        if (fixture == "modified dish, a client with a discount")
            return dish() && insert("discount", ItemFlowFixtures::discount(40, "client_simple", "percent", 500, 0))
                && insert("client", ItemFlowFixtures::client("c1", 40, 0)) && MathFixtures::loadModels(env());
        // The day's orders are settled before the close.
        if (fixture == "open personal shift")
            return exec("UPDATE `order` SET is_paid = 1, is_closed = 1")
                && insert("user_general", {{"id", kUserId}, {"firstname", "Анна"}, {"is_active", 1}})
                && TestSupport::waitFor(env().userModel.update()) && run("open_personal_shift", {{"open_date", QDateTime::currentSecsSinceEpoch() - 60}});
        if (fixture == "modified dish")
            return dish();
        return fixture == "empty order";
    }

    struct Queued
    {
        QString table;
        QString uuid;
        qint64 updatedAt = 0;
    };

    QList<Queued> queuedChanges() const
    {
        QList<Queued> changes;
        QSqlQuery query(db());
        query.exec(QStringLiteral("SELECT name, entity_uuid, body FROM sync ORDER BY rowid"));
        while (query.next()) {
            const QJsonObject body = QJsonDocument::fromJson(query.value(2).toByteArray()).object();
            changes.append({query.value(0).toString(), query.value(1).toString(),
                            body.value(QStringLiteral("updated_at")).toInteger()});
        }
        return changes;
    }

    // The rows as they were before, heard again from another terminal.
    void hearFromPeer(const QJsonObject &content)
    {
        QVERIFY(TestSupport::waitFor(m_peer->update(PointKeys::proven(QStringLiteral("bbbb"), content)), 30000));
        TestSupport::settlePoolWork();
    }

    // The same from the back office, once this terminal's changes have gone out.
    void hearFromBackOffice(const QJsonObject &content)
    {
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        for (auto it = content.constBegin(); it != content.constEnd(); ++it)
            core().syncDBService()->updateTable(it.key(), it.value().toArray());
        TestSupport::settlePoolWork();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        m_logic = std::make_unique<LogicService>(&env());
        m_peer = std::make_unique<MqttEntitiesUpdater>(&env(), m_logic.get());
    }

    void cleanup()
    {
        m_peer.reset();
        m_logic.reset();
        drop();
    }

    // The live modifier line of the line.
    QString modifierOf(const QString &line) const
    {
        return scalar(QStringLiteral("SELECT uuid FROM receipt_item_recipe_change WHERE receipt_item_uuid = ? "
                                     "AND deleted_at IS NULL LIMIT 1"),
                      {line})
            .toString();
    }

    // A row a flow retired (a cleared order's line or pour, a replaced
    // modifier line) heard again as it was: it stays retired, and the keg's
    // used volume leaves the cleared pour out. Heard with a later change it
    // takes that change, as any newer row does.
    void aRetiredRowStaysRetired_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("fromPeer");
        QTest::addColumn<bool>("newer");
        const struct
        {
            const char *name;
            const char *fixture;
            const char *flow;
            const char *table;
        } cases[] = {
            {"a cleared order's line", "modified dish poured", "clear_order", "receipt_item"},
            {"a cleared order's pour", "modified dish poured", "clear_order", "keg_action"},
            {"a replaced modifier line", "modified dish", "change_receipt_item_recipe", "receipt_item_recipe_change"},
        };
        for (const auto &c : cases) {
            for (const bool fromPeer : {true, false}) {
                for (const bool newer : {false, true}) {
                    QTest::addRow("%s, %s from %s", c.name, newer ? "a newer row" : "its previous version",
                                  fromPeer ? "a terminal" : "the back office")
                        << c.fixture << c.flow << c.table << fromPeer << newer;
                }
            }
        }
    }
    void aRetiredRowStaysRetired()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, flow);
        QFETCH(QString, table);
        QFETCH(bool, fromPeer);
        QFETCH(bool, newer);
        QVERIFY(prepare(fixture));
        const QString line = lineOf(Dish);
        const QString uuid = table == "receipt_item" ? line : table == "keg_action" ? QStringLiteral("a-1") : modifierOf(line);
        QVERIFY(!uuid.isEmpty());
        QVERIFY(age());
        const QJsonObject before = rowsOf(table).value(uuid);
        const QJsonObject args = flow == "clear_order"
            ? QJsonObject{{"uuid", kOrder}, {"cause", "Гость ушёл"}}
            : QJsonObject{{"receiptItemUuid", line},
                          {"modItems", QJsonObject{{"modItems", QJsonArray{QJsonObject{
                                           {"recipeChangeToId", int(ChangeOption)}, {"qty", 1}, {"price", 3000}}}}}}};
        QVERIFY(run(flow, args));
        QVERIFY(column(table, "deleted_at", uuid).toLongLong() > 0);

        QJsonObject row = before;
        row.insert(QStringLiteral("updated_at"), newer ? QDateTime::currentSecsSinceEpoch() + 3600 : kAged);
        const QJsonObject heard{{table, QJsonArray{row}}};
        if (fromPeer)
            hearFromPeer(heard);
        else
            hearFromBackOffice(heard);
        QCOMPARE(column(table, "deleted_at", uuid).isNull(), newer);
        if (table == "receipt_item")
            QCOMPARE(column(table, "deleted_reason", uuid).isNull(), newer);
        if (table == "keg_action")
            QCOMPARE(column("keg", "used_quantity", "k-1").toDouble(), newer ? 0.5 : 0.0);
    }

    // Every row the flow queues carries a time later than the row had, the
    // stored row the same; the previous versions heard again, from a
    // terminal or from the back office, leave every row as the flow left it.
    void queuedChangesAreNewer_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("clearing an order") << "modified dish poured" << "clear_order"
                                           << QJsonObject{{"uuid", kOrder}, {"cause", "Гость ушёл"}};
        QTest::newRow("removing a unit") << "two dishes under an order discount" << "down_receipt_item_qty"
                                         << QJsonObject{{"menu_id", int(SideDish)}, {"qty", 1}, {"cause", "ошибка"}};
        QTest::newRow("re-weighing") << "weighed with a modifier, poured" << "change_receipt_item_bulk_qty"
                                     << QJsonObject{{"uuid", "weighed"}, {"qty", 0.75}, {"cause", "перевес"}};
        QTest::newRow("modifiers under an item discount")
            << "modified dish with its own discount" << "change_receipt_item_recipe"
            << QJsonObject{{"receiptItemUuid", "dish"},
                           {"modItems", QJsonObject{{"modItems", QJsonArray{
                                QJsonObject{{"recipeChangeToId", int(AddOption)}, {"qty", 1}, {"price", 5000}},
                                QJsonObject{{"recipeChangeToId", int(ChangeOption)}, {"qty", 1}, {"price", 3000}}}}}}};
        QTest::newRow("a dish added under an order discount")
            << "modified dish under an order discount" << "create_receipt_item"
            << QJsonObject{{"id", int(SideDish)}, {"qty", 1}};
        QTest::newRow("an item discount") << "modified dish" << "change_discount_receipt_item"
                                          << QJsonObject{{"uuid", "dish"}, {"id", int(ReadyPercent)}};
        QTest::newRow("a typed-in item discount") << "modified dish" << "change_free_discount_receipt_item"
                                                  << QJsonObject{{"uuid", "dish"}, {"type", "percent"}, {"value", 10}};
        QTest::newRow("an order discount") << "modified dish" << "change_discount_receipt"
                                           << QJsonObject{{"id", int(ReadySum)}};
        QTest::newRow("a typed-in order discount") << "modified dish" << "change_free_discount_receipt"
                                                   << QJsonObject{{"type", "percent"}, {"value", 10}};
        QTest::newRow("an item discount undone") << "modified dish with its own discount" << "undo_discount_item"
                                                 << QJsonObject{{"uuid", "dish"}};
        QTest::newRow("an order discount undone") << "modified dish under an order discount"
                                                  << "undo_discount_receipt" << QJsonObject{};
        QTest::newRow("a client's discount") << "modified dish, a client with a discount"
                                             << "change_parameters_order_flow"
                                             << QJsonObject{{"order_uuid", kOrder}, {"client_uuid", "c1"}};
        QTest::newRow("closing the shift") << "open personal shift" << "close_shift" << QJsonObject{};
        QTest::newRow("removing the order") << "empty order" << "remove_order" << QJsonObject{{"uuid", kOrder}};
    }
    void queuedChangesAreNewer()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QVERIFY(prepare(fixture));
        // The line a flow names, by its dish.
        for (const QString &key : {QStringLiteral("uuid"), QStringLiteral("receiptItemUuid")}) {
            if (args.value(key) == QStringLiteral("dish"))
                args.insert(key, lineOf(Dish));
            else if (args.value(key) == QStringLiteral("weighed"))
                args.insert(key, lineOf(Weighed));
        }
        if (flow == QStringLiteral("close_shift"))
            args = {{"close_date", QDateTime::currentSecsSinceEpoch()}, {"is_fiscal", false}};
        QVERIFY(age());
        const auto before = everything();

        QVERIFY(run(flow, args));
        const QList<Queued> changes = queuedChanges();
        QVERIFY(!changes.isEmpty());
        const auto after = everything();

        QHash<QString, QJsonArray> previous;
        QSet<QString> seen;
        for (const Queued &change : changes) {
            const QJsonObject was = before.value(change.table).value(change.uuid);
            const QJsonObject is = after.value(change.table).value(change.uuid);
            if (was.isEmpty())
                continue;
            const QString what = change.table + QLatin1Char(' ') + change.uuid;
            if (is != was) {
                // A row queued unchanged (a removed ingredient riding along) keeps its time.
                QVERIFY2(change.updatedAt > kAged, qPrintable(what));
            }
            if (!seen.contains(what)) {
                seen.insert(what);
                previous[change.table].append(was);
            }
        }
        // The stored row has the time of its last queued change.
        QHash<QString, qint64> last;
        for (const Queued &change : changes)
            last.insert(change.table + QLatin1Char(' ') + change.uuid, change.updatedAt);
        for (const Queued &change : changes) {
            QCOMPARE(after.value(change.table).value(change.uuid).value("updated_at").toInteger(),
                     last.value(change.table + QLatin1Char(' ') + change.uuid));
        }

        // Another terminal compares the times of every table a flow of an order writes.
        QJsonObject fromPeer;
        for (const QString &table : QStringList{"order", "receipt", "receipt_item", "receipt_item_recipe_change",
                                                "receipt_payment", "keg", "keg_action", "shift"}) {
            if (previous.contains(table))
                fromPeer.insert(table, previous.value(table));
        }
        hearFromPeer(fromPeer);
        QVERIFY2(differences(after).isEmpty(), qPrintable(differences(after)));

        // The back office those of its documents (orders, receipts, lines and their modifiers) and of pours.
        QJsonObject fromBackOffice;
        for (const QString &table :
             QStringList{"order", "receipt", "receipt_item", "receipt_item_recipe_change", "keg_action"}) {
            if (previous.contains(table))
                fromBackOffice.insert(table, previous.value(table));
        }
        hearFromBackOffice(fromBackOffice);
        QVERIFY2(differences(after).isEmpty(), qPrintable(differences(after)));
    }
};

QTEST_GUILESS_MAIN(TestChangeStamps)
#include "tst_changestamps.moc"
