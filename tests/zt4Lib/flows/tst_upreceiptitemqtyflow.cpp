#include "support/FlowTestCase.h"
#include "support/ItemFlowFixtures.h"
#include "support/MathFixtures.h"
#include "support/OrderFixtures.h"

#include <QTest>

using namespace ItemFlowFixtures;

// The count of a dish raised by name through the core: one-unit copies of a
// unit are added up to the target, take the dish's discount in the order
// and the order's receipt discount, and are stored and queued.
class TestUpReceiptItemQtyFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFlow = QStringLiteral("up_receipt_item_qty");
    static inline const QString kOrder = QStringLiteral("o1");

    QVariantMap row(const QString &table, const QString &uuid) const { return rowOf(db(), table, "uuid", uuid); }

    // The live items of a receipt not among the given ones, as rows.
    QList<QVariantMap> added(const QString &receiptUuid, const QStringList &before) const
    {
        QList<QVariantMap> rows;
        QSqlQuery query(db());
        query.prepare("SELECT uuid FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL");
        query.addBindValue(receiptUuid);
        if (query.exec()) {
            while (query.next()) {
                if (!before.contains(query.value(0).toString()))
                    rows << row("receipt_item", query.value(0).toString());
            }
        }
        return rows;
    }

    qlonglong itemCount() const { return scalar("SELECT COUNT(*) FROM receipt_item").toLongLong(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(addOrder("o2", 2));
        QVERIFY(insert("receipt", receipt("r1", kOrder)));
        QVERIFY(insert("receipt", receipt("r2", kOrder)));
        QVERIFY(insert("receipt", receipt("r9", "o2")));
        QVERIFY(insert("nomenclature", nomenclature(41, "nom-41")));
        QVERIFY(insert("menu", menu(1, 10000, false, {{"nomenclature_id", 41}})));
        QVERIFY(insert("recipe", recipe(5, "rec-5", 15000, 0.7)));
        QVERIFY(insert("recipe", recipe(6, "rec-6", 15000, 0)));
        QVERIFY(MathFixtures::loadModels(env()));
        env().order.set(OrderFixtures::readOrder(db(), kOrder));
    }
    void cleanup() { drop(); }

    // Units are added up to the target count of the unit's group; each is a
    // one-unit copy with the copied price, its recipe's price and "pending".
    void units_data()
    {
        QTest::addColumn<QList<QVariantMap>>("items");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("recipePrice");

        const QVariantMap plain = item("u1", "r1", 1, 9000, 1);
        QTest::newRow("group of one to four") << QList<QVariantMap>{plain} << QJsonObject{{"uuid", "u1"}, {"qty", 4}}
                                              << "r1" << 3 << 0;
        QTest::newRow("2.9 counts as 2") << QList<QVariantMap>{plain} << QJsonObject{{"uuid", "u1"}, {"qty", 2.9}}
                                         << "r1" << 1 << 0;
        QTest::newRow("target at the count adds none")
            << QList<QVariantMap>{plain, item("u2", "r1", 1, 9000, 1)} << QJsonObject{{"uuid", "u1"}, {"qty", 2}}
            << "r1" << 0 << 0;
        QTest::newRow("no count adds none") << QList<QVariantMap>{plain} << QJsonObject{{"uuid", "u1"}} << "r1" << 0
                                            << 0;
        QTest::newRow("recipe price over its yield")
            << QList<QVariantMap>{item("u1", "r1", 1, 9000, 1, {{"recipe_id", 5}})}
            << QJsonObject{{"uuid", "u1"}, {"qty", 2}} << "r1" << 1 << 21428;
        QTest::newRow("recipe without yield keeps its price")
            << QList<QVariantMap>{item("u1", "r1", 1, 9000, 1, {{"recipe_id", 6}})}
            << QJsonObject{{"uuid", "u1"}, {"qty", 2}} << "r1" << 1 << 15000;
        QTest::newRow("no recipe counts every recipe of the dish")
            << QList<QVariantMap>{item("u1", "r1", 1, 9000, 1, {{"recipe_id", 5}}), item("u2", "r1", 1, 9000, 1)}
            << QJsonObject{{"uuid", "u2"}, {"qty", 3}} << "r1" << 1 << 0;
        QTest::newRow("another receipt of the order does not count")
            << QList<QVariantMap>{plain, item("u9", "r2", 1, 9000, 1)} << QJsonObject{{"uuid", "u1"}, {"qty", 2}}
            << "r1" << 1 << 0;
        QTest::newRow("by dish: the newest unit of the order")
            << QList<QVariantMap>{item("u1", "r1", 1, 9000, 1, {{"created_at", kCreated + 1}}),
                                  item("u9", "r2", 1, 9000, 1, {{"created_at", kCreated + 2}}),
                                  item("x9", "r9", 1, 9000, 1, {{"created_at", kCreated + 3}})}
            << QJsonObject{{"menu_id", 1}, {"qty", 3}} << "r2" << 2 << 0;
        QTest::newRow("a retired unit is still copied")
            << QList<QVariantMap>{item("ud", "r1", 1, 9000, 1, {{"deleted_at", kCreated}}), plain}
            << QJsonObject{{"uuid", "ud"}, {"qty", 2}} << "r1" << 1 << 0;
    }
    void units()
    {
        QFETCH(QList<QVariantMap>, items);
        QFETCH(QJsonObject, args);
        QFETCH(QString, receipt);
        QFETCH(int, added);
        QFETCH(int, recipePrice);

        QStringList before;
        for (const QVariantMap &unit : items) {
            QVERIFY(insert("receipt_item", unit));
            before << unit.value("uuid").toString();
        }

        QCOMPARE(dispatch(kFlow, args), QVariantList{});

        const QList<QVariantMap> rows = this->added(receipt, before);
        QCOMPARE(rows.size(), added);
        QSet<QString> uuids;
        for (const QVariantMap &unit : rows) {
            uuids << unit.value("uuid").toString();
            QCOMPARE(unit.value("quantity").toDouble(), 1.0);
            QCOMPARE(unit.value("menu_id").toInt(), 1);
            QCOMPARE(unit.value("menu_price").toInt(), 9000);
            QCOMPARE(unit.value("recipe_price").toInt(), recipePrice);
            QCOMPARE(unit.value("price").toInt(), 9000 + recipePrice);
            QCOMPARE(unit.value("total").toInt(), 9000 + recipePrice);
            QCOMPARE(unit.value("status").toString(), QStringLiteral("pending"));
            QCOMPARE(unit.value("nomenclature_uuid").toString(), QStringLiteral("nom-41"));
            QCOMPARE(unit.value("created_by").toInt(), kUserId);
            QCOMPARE(unit.value("in_work").toInt(), 0);
        }
        QCOMPARE(uuids.size(), added);
        QCOMPARE(queued("receipt_item").size(), added);
        QCOMPARE(itemCount(), items.size() + added);
    }

    // The new units take the discount the dish already carries in the order
    // (a ready one, or a free percent) and their share of the receipt's.
    void discounts_data()
    {
        QTest::addColumn<QVariantMap>("unit");
        QTest::addColumn<int>("receiptPercent");
        QTest::addColumn<int>("discountId");
        QTest::addColumn<int>("discount");
        QTest::addColumn<int>("receiptShare");
        QTest::addColumn<int>("receiptDiscount");

        QTest::newRow("ready 15 % of the dish")
            << item("u1", "r1", 1, 10000, 1,
                    {{"discount_id", MathFixtures::ReadyPercent}, {"discount_amount", 1500}, {"total", 8500}})
            << 0 << int(MathFixtures::ReadyPercent) << 1500 << 0 << 0;
        QTest::newRow("free 10 % of the dish")
            << item("u1", "r1", 1, 10000, 1,
                    {{"discount_base_percent", 1000}, {"discount_amount", 1000}, {"total", 9000}})
            << 0 << 0 << 1000 << 0 << 0;
        QTest::newRow("10 % of the receipt")
            << item("u1", "r1", 1, 10000, 1, {{"discount_receipt", 1000}, {"total", 9000}}) << 1000 << 0 << 0
            << 1000 << 3000;
    }
    void discounts()
    {
        QFETCH(QVariantMap, unit);
        QFETCH(int, receiptPercent);
        QFETCH(int, discountId);
        QFETCH(int, discount);
        QFETCH(int, receiptShare);
        QFETCH(int, receiptDiscount);

        QVERIFY(insert("discount", ItemFlowFixtures::discount(MathFixtures::ReadyPercent, "ready", "percent", 1500, 0)));
        QVERIFY(MathFixtures::loadModels(env()));
        QVERIFY(exec("UPDATE receipt SET discount_base_percent = ? WHERE uuid = 'r1'", {receiptPercent}));
        QVERIFY(insert("receipt_item", unit));

        QCOMPARE(dispatch(kFlow, {{"uuid", "u1"}, {"qty", 3}}), QVariantList{});

        const QList<QVariantMap> rows = added("r1", {"u1"});
        QCOMPARE(rows.size(), 2);
        for (const QVariantMap &stored : rows) {
            QCOMPARE(stored.value("discount_id").toInt(), discountId);
            QCOMPARE(stored.value("discount_amount").toInt(), discount);
            QCOMPARE(stored.value("discount_receipt").toInt(), receiptShare);
            QCOMPARE(stored.value("total").toInt(), 10000 - discount - receiptShare);
        }
        // Every sale receipt of the order once, as the recalculation answers it.
        QStringList receipts;
        for (const QJsonObject &body : queued("receipt"))
            receipts << body.value("uuid").toString();
        receipts.sort();
        QCOMPARE(receipts, (receiptPercent == 0 ? QStringList{} : QStringList{"r1", "r2"}));
        QCOMPARE(row("receipt", "r1").value("discount_amount").toInt(), receiptDiscount);
    }

    // Refusals answer [message, description] before anything is written.
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QVariantList>("answer");

        const QString title = QStringLiteral("Невозможно изменить заказ");
        QTest::newRow("paid order") << QJsonObject{{"uuid", "u1"}, {"qty", 3}} << true
                                    << QVariantList{title, "Заказ оплачен"};
        QTest::newRow("unknown unit") << QJsonObject{{"uuid", "u-none"}, {"qty", 3}} << false
                                      << QVariantList{title, "Внутренная ошибка приложения"};
        QTest::newRow("dish not in the order") << QJsonObject{{"menu_id", 2}, {"qty", 3}} << false
                                               << QVariantList{title, "Внутренная ошибка приложения"};
        QTest::newRow("no unit, no dish") << QJsonObject{{"qty", 3}} << false
                                          << QVariantList{title, "Внутренная ошибка приложения"};
        QTest::newRow("more than a thousand at once")
            << QJsonObject{{"uuid", "u1"}, {"qty", 1e12}} << false
            << QVariantList{title, "Слишком большое количество: не более 999 за раз"};
    }
    void refusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, paid);
        QFETCH(QVariantList, answer);

        QVERIFY(insert("receipt_item", item("u1", "r1", 1, 9000, 1)));
        if (paid)
            payCurrentOrder(env());

        QCOMPARE(dispatch(kFlow, args), answer);
        QCOMPARE(itemCount(), 1);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUpReceiptItemQtyFlow)
#include "tst_upreceiptitemqtyflow.moc"
