#include "support/FlowTestCase.h"
#include "support/ItemFlowFixtures.h"
#include "support/MathFixtures.h"
#include "support/OrderFixtures.h"

#include <QTest>

using namespace ItemFlowFixtures;

// A weighed or poured line re-weighed by name through the core: the line is
// retired, a new one takes the new quantity with its modifiers and discount,
// a pour corrects its keg, and everything is stored and queued.
class TestReceiptItemBulkQtyFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFlow = QStringLiteral("change_receipt_item_bulk_qty");
    static inline const QString kOrder = QStringLiteral("o1");
    static constexpr int kDish = 2;
    static constexpr int kLegalEntity = 3;

    QVariantMap row(const QString &table, const QString &uuid) const { return rowOf(db(), table, "uuid", uuid); }

    // The live line that replaced the old one.
    QVariantMap successor() const
    {
        const QString uuid =
            scalar("SELECT uuid FROM receipt_item WHERE receipt_uuid = 'r1' AND deleted_at IS NULL").toString();
        return uuid.isEmpty() ? QVariantMap{} : row("receipt_item", uuid);
    }

    // The weighed line as the kitchen and the checks left it.
    static QVariantMap weighed(int menuPrice, double quantity, const QVariantMap &more = {})
    {
        return item("w1", "r1", kDish, menuPrice, quantity,
                    with({{"in_work", 1},
                          {"nomenclature_uuid", "nom-2"},
                          {"markcode", "mc-1"},
                          {"rr_status", "pending"},
                          {"lmchz_status", "success"},
                          {"lmchz_description", "ok"},
                          {"egais_status", "success"}},
                         more));
    }

    // The keg's pours stored before it: its used volume is what they add up to, nothing carried in.
    bool pourFromKeg(double used, double poured)
    {
        return insert("keg_action", kegAction("ka1", "k1", "w1", poured)) && addSpilledBefore(QStringLiteral("k1"), used - poured)
            && insert("keg", ItemFlowFixtures::keg("k1", kDish, 30.0, used));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(insert("receipt", receipt("r1", kOrder)));
        QVERIFY(insert("menu", menu(kDish, 30000, true, {{"legal_entity_id", kLegalEntity}})));
        QVERIFY(insert("recipe_change", recipeChange(1, "change")));
        QVERIFY(insert("recipe_change", recipeChange(2, "add")));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(MathFixtures::ChangeOption, 1, 500)));
        QVERIFY(insert("recipe_change_to", recipeChangeTo(MathFixtures::AddOption, 2, 500)));
        QVERIFY(insert("discount", discount(MathFixtures::ReadyPercent, "ready", "percent", 1500, 0)));
        QVERIFY(MathFixtures::loadModels(env()));
        env().order.set(OrderFixtures::readOrder(db(), kOrder));
    }
    void cleanup() { drop(); }

    // The new line's price and total from the new quantity, its modifiers
    // re-priced and its discount applied again; the old line retired.
    void reweigh_data()
    {
        QTest::addColumn<QVariantMap>("old");
        QTest::addColumn<QList<QVariantMap>>("lines");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QList<int>>("expected"); // price, total, discount amount
        QTest::addColumn<QList<int>>("linePrices");
        QTest::addColumn<QList<int>>("lineTotals");

        const int add = MathFixtures::AddOption;
        const int change = MathFixtures::ChangeOption;
        QTest::newRow("a third of a kilo") << weighed(30000, 0.5) << QList<QVariantMap>{} << 0.333 << ""
                                           << QList<int>{30000, 9990, 0} << QList<int>{} << QList<int>{};
        QTest::newRow("with a cause") << weighed(30000, 0.5) << QList<QVariantMap>{} << 0.75 << "перевес"
                                      << QList<int>{30000, 22500, 0} << QList<int>{} << QList<int>{};
        QTest::newRow("modifiers of 1500") << weighed(30000, 0.5, {{"is_recipe_change", 1}})
                                           << QList<QVariantMap>{line("l1", "w1", add, 500, 3)} << 0.5 << ""
                                           << QList<int>{33000, 16500, 0} << QList<int>{500} << QList<int>{1500};
        QTest::newRow("a replacement is priced per unit of the dish")
            << weighed(30000, 1.0, {{"is_recipe_change", 1}}) << QList<QVariantMap>{line("l1", "w1", change, 500, 1)}
            << 0.5 << "" << QList<int>{30500, 15250, 0} << QList<int>{250} << QList<int>{250};
        QTest::newRow("a removed ingredient stays as it was")
            << weighed(30000, 0.5, {{"is_recipe_change", 1}})
            << QList<QVariantMap>{line("l1", "w1", 0, 0, 0, {{"is_removed", 1}, {"removed_nomenclature_uuid", "n"}})}
            << 0.5 << "" << QList<int>{30000, 15000, 0} << QList<int>{0} << QList<int>{0};
        QTest::newRow("12.50 % counts as 12,5 %")
            << weighed(20000, 1.0, {{"discount_base_percent", 1250}, {"discount_amount", 2500}})
            << QList<QVariantMap>{} << 0.5 << "" << QList<int>{17500, 8750, 1250} << QList<int>{} << QList<int>{};
        QTest::newRow("a cash discount is taken whole")
            << weighed(30000, 1.0, {{"discount_base_sum", 3000}, {"discount_amount", 3000}}) << QList<QVariantMap>{}
            << 0.25 << "" << QList<int>{18000, 4500, 3000} << QList<int>{} << QList<int>{};
        QTest::newRow("a ready discount no longer known gives none")
            << weighed(30000, 1.0, {{"discount_id", MathFixtures::MissingDiscount}, {"discount_amount", 500}})
            << QList<QVariantMap>{} << 0.5 << "" << QList<int>{30000, 15000, 0} << QList<int>{} << QList<int>{};
        QTest::newRow("ready 15 % spread over a modifier")
            << weighed(30000, 0.5, {{"discount_id", MathFixtures::ReadyPercent}, {"discount_amount", 2250},
                                    {"is_recipe_change", 1}})
            << QList<QVariantMap>{line("l1", "w1", add, 1000, 1)} << 1.0 << "" << QList<int>{26350, 26350, 4650}
            << QList<int>{850} << QList<int>{850};
    }
    void reweigh()
    {
        QFETCH(QVariantMap, old);
        QFETCH(QList<QVariantMap>, lines);
        QFETCH(double, qty);
        QFETCH(QString, cause);
        QFETCH(QList<int>, expected);
        QFETCH(QList<int>, linePrices);
        QFETCH(QList<int>, lineTotals);

        QVERIFY(insert("receipt_item", old));
        for (const QVariantMap &line : lines)
            QVERIFY(insert("receipt_item_recipe_change", line));

        QCOMPARE(dispatch(kFlow, {{"uuid", "w1"}, {"qty", qty}, {"cause", cause}}), QVariantList{});

        const QVariantMap retired = row("receipt_item", "w1");
        QVERIFY(retired.value("deleted_at").toLongLong() > 0);
        QCOMPARE(retired.value("in_work").toInt(), 0);
        QCOMPARE(retired.value("deleted_reason").toString(), cause);

        const QVariantMap fresh = successor();
        QVERIFY(!fresh.isEmpty());
        QCOMPARE(fresh.value("quantity").toDouble(), qty);
        QCOMPARE(fresh.value("price").toInt(), expected.at(0));
        QCOMPARE(fresh.value("total").toInt(), expected.at(1));
        QCOMPARE(fresh.value("discount_amount").toInt(), expected.at(2));
        QCOMPARE(fresh.value("discount_id").toInt(), old.value("discount_id").toInt());
        QCOMPARE(fresh.value("menu_price").toInt(), old.value("menu_price").toInt());
        QCOMPARE(fresh.value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(fresh.value("in_work").toInt(), 0);
        QCOMPARE(fresh.value("created_by").toInt(), kUserId);
        // The same dish with the same code: its nomenclature and checks carry over.
        for (const char *kept : {"nomenclature_uuid", "markcode", "rr_status", "lmchz_status", "lmchz_description",
                                 "egais_status"})
            QCOMPARE(fresh.value(kept).toString(), old.value(kept).toString());
        QCOMPARE(fresh.value("is_recipe_change").toBool(), old.value("is_recipe_change").toBool());

        for (int i = 0; i < lines.size(); ++i) {
            const QVariantMap stored = row("receipt_item_recipe_change", lines.at(i).value("uuid").toString());
            const bool removed = lines.at(i).value("is_removed").toBool();
            QCOMPARE(stored.value("receipt_item_uuid").toString(),
                     removed ? QStringLiteral("w1") : fresh.value("uuid").toString());
            QCOMPARE(stored.value("price").toInt(), linePrices.at(i));
            QCOMPARE(stored.value("total").toInt(), lineTotals.at(i));
        }

        // The new line and the old one's retirement are queued together.
        QStringList items;
        for (const QJsonObject &body : queued("receipt_item"))
            items << body.value("uuid").toString();
        items.sort();
        QStringList expectedItems{fresh.value("uuid").toString(), "w1"};
        expectedItems.sort();
        QCOMPARE(items, expectedItems);
        QCOMPARE(queued("receipt_item_recipe_change").size(), lines.size());
        QCOMPARE(env().order.value().uuid, kOrder);
    }

    // The receipt's discount is recalculated over the new line and the
    // receipt written and queued once with it.
    void receiptDiscount()
    {
        QVERIFY(exec("UPDATE receipt SET discount_base_percent = 1000 WHERE uuid = 'r1'"));
        QVERIFY(insert("receipt_item", weighed(30000, 0.5, {{"discount_receipt", 1500}, {"total", 13500}})));

        QCOMPARE(dispatch(kFlow, {{"uuid", "w1"}, {"qty", 1.0}}), QVariantList{});

        const QVariantMap fresh = successor();
        QCOMPARE(fresh.value("discount_receipt").toInt(), 3000);
        QCOMPARE(fresh.value("total").toInt(), 27000);
        QCOMPARE(row("receipt", "r1").value("discount_amount").toInt(), 3000);
        const QList<QJsonObject> receipts = queued("receipt");
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().value("discount_amount").toInt(), 3000);
    }

    // A pour gives the old volume back to its keg and takes the new one; it
    // may fill the keg exactly, never beyond. With marking through the
    // integrator the keg is written but not queued.
    void pour_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("marking");
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<double>("used");

        QTest::newRow("up to the keg's volume") << 1.0 << false << QVariantList{} << 30.0;
        QTest::newRow("a smaller pour gives back") << 0.2 << false << QVariantList{} << 29.2;
        QTest::newRow("beyond the keg's volume")
            << 1.1 << false << QVariantList{"Объем больше, чем осталось в кеге", ""} << 29.5;
        QTest::newRow("marking through the integrator") << 1.0 << true << QVariantList{} << 30.0;
    }
    void pour()
    {
        QFETCH(double, qty);
        QFETCH(bool, marking);
        QFETCH(QVariantList, answer);
        QFETCH(double, used);

        QVERIFY(insert("receipt_item", weighed(30000, 0.5)));
        QVERIFY(pourFromKeg(29.5, 0.5));
        if (marking) {
            DocsInBoxConfig config;
            config.instances.insert(kLegalEntity, DocsInBoxConfig::InstanceConfig({}, {}, false, false, true));
            env().docsInBoxConfig.set(config);
        }

        QCOMPARE(dispatch(kFlow, {{"uuid", "w1"}, {"qty", qty}}), answer);

        QCOMPARE(row("keg", "k1").value("used_quantity").toDouble(), used);
        if (!answer.isEmpty()) {
            QVERIFY(row("receipt_item", "w1").value("deleted_at").isNull());
            QVERIFY(row("keg_action", "ka1").value("deleted_at").isNull());
            QCOMPARE(queuedCount(), 0);
            return;
        }
        QVERIFY(row("keg_action", "ka1").value("deleted_at").toLongLong() > 0);
        const QVariantMap fresh = successor();
        const QVariantMap action = rowOf(db(), "keg_action", "receipt_item_uuid", fresh.value("uuid"));
        QCOMPARE(action.value("keg_uuid").toString(), QStringLiteral("k1"));
        QCOMPARE(action.value("type").toString(), QStringLiteral("sale"));
        QCOMPARE(action.value("quantity").toDouble(), qty);
        QCOMPARE(action.value("created_by").toInt(), kUserId);
        QVERIFY(action.value("deleted_at").isNull());
        QCOMPARE(queued("keg").size(), marking ? 0 : 1);
        QCOMPARE(queued("keg_action").size(), marking ? 0 : 2);
        QCOMPARE(queued("receipt_item").size(), 2);
    }

    // Refusals answer [message, description] before anything is written.
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QVariantMap>("old");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("description");

        const QVariantMap live = weighed(30000, 0.5);
        const QString noQuantity = QStringLiteral("Количество должно быть больше нуля");
        QTest::newRow("quantity 0") << QJsonObject{{"uuid", "w1"}, {"qty", 0}} << live << false << noQuantity;
        QTest::newRow("negative quantity") << QJsonObject{{"uuid", "w1"}, {"qty", -0.5}} << live << false
                                           << noQuantity;
        QTest::newRow("quantity as text") << QJsonObject{{"uuid", "w1"}, {"qty", "0.5"}} << live << false
                                          << noQuantity;
        QTest::newRow("unknown line") << QJsonObject{{"uuid", "w-none"}, {"qty", 0.5}} << live << false
                                      << "Внутренная ошибка приложения";
        QTest::newRow("retired line") << QJsonObject{{"uuid", "w1"}, {"qty", 0.5}}
                                      << weighed(30000, 0.5, {{"deleted_at", kCreated}}) << false
                                      << "Позиция уже удалена";
        QTest::newRow("paid order") << QJsonObject{{"uuid", "w1"}, {"qty", 0.5}} << live << true << "Заказ оплачен";
    }
    void refusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QVariantMap, old);
        QFETCH(bool, paid);
        QFETCH(QString, description);

        QVERIFY(insert("receipt_item", old));
        QVERIFY(pourFromKeg(10.0, 0.5));
        if (paid)
            payCurrentOrder(env());

        QCOMPARE(dispatch(kFlow, args), (QVariantList{"Невозможно изменить заказ!", description}));
        QCOMPARE(row("receipt_item", "w1").value("deleted_at").toLongLong(), old.value("deleted_at").toLongLong());
        QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item").toInt(), 1);
        QCOMPARE(row("keg", "k1").value("used_quantity").toDouble(), 10.0);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReceiptItemBulkQtyFlow)
#include "tst_receiptitembulkqtyflow.moc"
