#include "support/FlowTestCase.h"
#include "support/ItemFlowFixtures.h"
#include "support/MathFixtures.h"
#include "support/OrderFixtures.h"

#include <QTest>

using namespace ItemFlowFixtures;

// An order's status, table, owner, comment and client changed by name through
// the core; a client's percentage programme recalculates the order.
class TestChangeParametersOrderFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFlow = QStringLiteral("change_parameters_order_flow");
    static inline const QString kOrder = QStringLiteral("o1");
    static inline const QString kOther = QStringLiteral("o2");

    Order stored(const QString &uuid) const { return OrderFixtures::readOrder(db(), uuid); }
    QVariantMap row(const QString &table, const QString &uuid) const { return rowOf(db(), table, "uuid", uuid); }

    static QStringList keys(const QJsonObject &body)
    {
        QStringList names = body.keys();
        names.sort();
        return names;
    }

    // Two orders of the open shift; the first is current, with a comment, a
    // table, an owner and a receipt that already carries a base percent.
    bool addOrders()
    {
        return openShift()
            && addOrder(kOrder, 1, kShift,
                        {{"status", "created"}, {"table_id", 3}, {"created_by", 7}, {"comment", "старый"},
                         {"client_uuid", "c-old"}})
            && addOrder(kOther, 2, kShift, {{"status", "created"}, {"table_id", 4}, {"created_by", 7}})
            && insert("receipt", receipt("r1", kOrder, {{"discount_base_percent", 300}}));
    }

    bool loadReferenceModels() { return MathFixtures::loadModels(env()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(addOrders());
        env().order.set(stored(kOrder));
    }
    void cleanup() { drop(); }

    // Each argument changes its own field only when it holds a usable value;
    // the order is stored, queued with what changed and made current.
    void parameters_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QVariantMap>("changed");

        QTest::newRow("no arguments") << QJsonObject{} << kOrder << QVariantMap{};
        QTest::newRow("comment") << QJsonObject{{"comment", "у окна"}} << kOrder
                                 << QVariantMap{{"comment", "у окна"}};
        // An emptied comment clears the stored one; a comment not given leaves it.
        QTest::newRow("empty comment clears") << QJsonObject{{"comment", ""}} << kOrder
                                              << QVariantMap{{"comment", ""}};
        QTest::newRow("comment not text") << QJsonObject{{"comment", 5}} << kOrder << QVariantMap{};
        QTest::newRow("table") << QJsonObject{{"table_id", 5}} << kOrder << QVariantMap{{"table_id", 5}};
        QTest::newRow("table 0") << QJsonObject{{"table_id", 0}} << kOrder << QVariantMap{};
        QTest::newRow("table as text") << QJsonObject{{"table_id", "5"}} << kOrder << QVariantMap{};
        QTest::newRow("table not whole") << QJsonObject{{"table_id", 2.5}} << kOrder << QVariantMap{};
        QTest::newRow("user") << QJsonObject{{"user_id", 9}} << kOrder << QVariantMap{{"created_by", 9}};
        QTest::newRow("user beyond int") << QJsonObject{{"user_id", 5e10}} << kOrder << QVariantMap{};
        QTest::newRow("status of another order")
            << QJsonObject{{"order_uuid", kOther}, {"order_status", "cooking"}} << kOther
            << QVariantMap{{"status", "cooking"}};
        QTest::newRow("status not text") << QJsonObject{{"order_status", 3}} << kOrder << QVariantMap{};
        QTest::newRow("unknown client is still attached")
            << QJsonObject{{"client_uuid", "c-none"}} << kOrder << QVariantMap{{"client_uuid", "c-none"}};
        QTest::newRow("detaching wins over attaching")
            << QJsonObject{{"client_uuid", "c-none"}, {"un_pin_client", true}} << kOrder
            << QVariantMap{{"client_uuid", ""}};
        QTest::newRow("detach only for true") << QJsonObject{{"un_pin_client", 1}} << kOrder << QVariantMap{};
    }
    void parameters()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, order);
        QFETCH(QVariantMap, changed);

        const Order before = stored(order);
        QCOMPARE(dispatch(kFlow, args), QVariantList{});

        const Order after = stored(order);
        QVERIFY(after.updated_at >= before.updated_at);
        QCOMPARE(after.status, changed.value("status", before.status).toString());
        QCOMPARE(after.table_id, changed.value("table_id", before.table_id).toInt());
        QCOMPARE(after.created_by, changed.value("created_by", before.created_by).toInt());
        QCOMPARE(after.comment, changed.value("comment", before.comment).toString());
        QCOMPARE(after.client_uuid, changed.value("client_uuid", before.client_uuid).toString());
        QCOMPARE(env().order.value().uuid, order);
        QCOMPARE(env().order.value().updated_at, after.updated_at);

        const QList<QJsonObject> bodies = queued("order");
        QCOMPARE(bodies.size(), 1);
        QStringList expected = changed.keys() + QStringList{"created_at", "updated_at", "uuid"};
        expected.sort();
        QCOMPARE(keys(bodies.first()), expected);
        // None of these touches a receipt: the base percent stays, nothing else is queued.
        QCOMPARE(row("receipt", "r1").value("discount_base_percent").toInt(), 300);
        QCOMPARE(queuedCount(), 1);
    }

    // A client's programme decides the percent put on the order's "full"
    // receipts; the items are recalculated with it and every receipt is
    // written and queued once with the discount it now carries.
    void clientDiscount_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<int>("totalSpent");
        QTest::addColumn<int>("receiptPercent");
        QTest::addColumn<QList<int>>("discounts"); // of the items of 10000 and 25000
        QTest::addColumn<int>("receiptDiscount");

        QTest::newRow("simple 5 %") << "client_simple" << 500 << false << 0 << 500 << QList<int>{500, 1250}
                                    << 1750;
        QTest::newRow("12.50 % counts as 12,5 %")
            << "client_simple" << 1250 << false << 0 << 1250 << QList<int>{1250, 3125} << 4375;
        QTest::newRow("step strictly below the spending")
            << "client_simple" << 500 << true << 50000 << 700 << QList<int>{700, 1750} << 2450;
        QTest::newRow("spending at the lowest step: programme's own")
            << "client_simple" << 500 << true << 10000 << 500 << QList<int>{500, 1250} << 1750;
        QTest::newRow("bonus programme changes nothing")
            << "client_bonus" << 500 << false << 0 << 0 << QList<int>{0, 0} << 0;
        QTest::newRow("programme word is case-sensitive")
            << "Client_Simple" << 500 << false << 0 << 0 << QList<int>{0, 0} << 0;
    }
    void clientDiscount()
    {
        QFETCH(QString, type);
        QFETCH(int, percent);
        QFETCH(bool, steps);
        QFETCH(int, totalSpent);
        QFETCH(int, receiptPercent);
        QFETCH(QList<int>, discounts);
        QFETCH(int, receiptDiscount);

        QVERIFY(exec("UPDATE receipt SET discount_base_percent = 0 WHERE uuid = 'r1'"));
        QVERIFY(insert("receipt", receipt("r-back", kOrder, {{"type", "return"}})));
        QVERIFY(insert("discount", discount(40, type, "percent", percent, 0, steps)));
        QVERIFY(insert("discount_step", discountStep(41, 40, 700, 10000)));
        QVERIFY(insert("discount_step", discountStep(42, 40, 1000, 50000)));
        QVERIFY(insert("client", client("c1", 40, totalSpent)));
        QVERIFY(insert("menu", menu(1, 10000, false)));
        QVERIFY(insert("receipt_item", item("a", "r1", 1, 10000, 1)));
        QVERIFY(insert("receipt_item", item("b", "r1", 1, 25000, 1)));
        QVERIFY(loadReferenceModels());

        QCOMPARE(dispatch(kFlow, {{"client_uuid", "c1"}}), QVariantList{});

        QCOMPARE(stored(kOrder).client_uuid, QStringLiteral("c1"));
        const QVariantMap r1 = row("receipt", "r1");
        QCOMPARE(r1.value("discount_base_percent").toInt(), receiptPercent);
        QCOMPARE(r1.value("discount_amount").toInt(), receiptDiscount);
        QCOMPARE(row("receipt", "r-back").value("discount_base_percent").toInt(), 0);
        const QList<int> gross{10000, 25000};
        const QStringList uuids{"a", "b"};
        for (int i = 0; i < 2; ++i) {
            const QVariantMap stored = row("receipt_item", uuids.at(i));
            QCOMPARE(stored.value("discount_receipt").toInt(), discounts.at(i));
            QCOMPARE(stored.value("total").toInt(), gross.at(i) - discounts.at(i));
        }

        const QList<QJsonObject> receipts = queued("receipt");
        if (receiptPercent == 0) {
            QCOMPARE(receipts.size(), 0);
            QCOMPARE(queued("receipt_item").size(), 0);
            return;
        }
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().value("uuid").toString(), QStringLiteral("r1"));
        QCOMPARE(receipts.first().value("discount_base_percent").toInt(), receiptPercent);
        QCOMPARE(receipts.first().value("discount_amount").toInt(), receiptDiscount);
        QCOMPARE(queued("receipt_item").size(), 2);
    }

    // The modifier lines of a recalculated item take their share of the
    // client's discount and are stored and queued with it.
    void clientDiscountOnModifiers()
    {
        QVERIFY(exec("UPDATE receipt SET discount_base_percent = 0 WHERE uuid = 'r1'"));
        QVERIFY(insert("discount", discount(40, "client_simple", "percent", 500, 0)));
        QVERIFY(insert("client", client("c1", 40, 0)));
        QVERIFY(insert("menu", menu(1, 10000, false)));
        QVERIFY(insert("recipe_change", recipeChange(2, "add")));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(12, 2, 2000)));
        QVERIFY(insert("receipt_item", item("a", "r1", 1, 10000, 1, {{"is_recipe_change", 1}})));
        QVERIFY(insert("receipt_item_recipe_change", line("l1", "a", 12, 2000, 1)));
        QVERIFY(loadReferenceModels());

        QCOMPARE(dispatch(kFlow, {{"client_uuid", "c1"}}), QVariantList{});

        // 5 % of 12000 is 600 on the item; 5 % of the 2000 of modifiers is 100 on the line.
        QCOMPARE(row("receipt_item", "a").value("discount_receipt").toInt(), 600);
        QCOMPARE(row("receipt_item", "a").value("total").toInt(), 11400);
        const QVariantMap line = row("receipt_item_recipe_change", "l1");
        QCOMPARE(line.value("discount_receipt_amount").toInt(), 100);
        QCOMPARE(line.value("total").toInt(), 1900);
        QCOMPARE(queued("receipt_item_recipe_change").size(), 1);
        QCOMPARE(row("receipt", "r1").value("discount_amount").toInt(), 600);
    }

    // A programme of 0 % leaves no discount for the engine to answer; the new
    // base percent still reaches the back office.
    void clientWithoutPercentIsQueued()
    {
        QVERIFY(insert("discount", discount(40, "client_simple", "percent", 0, 0)));
        QVERIFY(insert("client", client("c1", 40, 0)));
        QVERIFY(loadReferenceModels());

        QCOMPARE(dispatch(kFlow, {{"client_uuid", "c1"}}), QVariantList{});

        QCOMPARE(row("receipt", "r1").value("discount_base_percent").toInt(), 0);
        const QList<QJsonObject> receipts = queued("receipt");
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().value("uuid").toString(), QStringLiteral("r1"));
    }

    // Failures answer [message, description]; the order is stored last, so
    // it is left as it was and nothing is queued.
    void failures_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("message");

        QTest::newRow("order that does not exist")
            << QJsonObject{{"order_uuid", "o-none"}, {"comment", "x"}} << QString() << "Заказ не найден";
        QTest::newRow("client table unreadable")
            << QJsonObject{{"client_uuid", "c1"}, {"comment", "x"}} << "DROP TABLE client"
            << "Синтаксическая ошибка SQL";
    }
    void failures()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, breakSql);
        QFETCH(QString, message);

        if (!breakSql.isEmpty())
            QVERIFY(exec(breakSql));
        const Order before = stored(kOrder);

        const QVariantList answer = dispatch(kFlow, args);
        QCOMPARE(answer.size(), 2);
        QCOMPARE(answer.first().toString(), message);
        const Order after = stored(kOrder);
        QCOMPARE(after.comment, before.comment);
        QCOMPARE(after.updated_at, before.updated_at);
        QCOMPARE(queuedCount(), 0);
        QVERIFY(!stored(QStringLiteral("o-none")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestChangeParametersOrderFlow)
#include "tst_changeparametersorderflow.moc"
