#include "IntegratorStandin.h"
#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "support/EgaisSwitch.h"
#include "services/docsInBox/marking/DocsInBoxMarkingService.h"
#include "support/ItemFlowTestCase.h"

#include <QTest>

// Adding a dish: the order's receipt is found or made once, the line and its
// modifier lines are stored with their prices and the discounts in force,
// everything is queued, a draught drink is poured from its keg, and a refused
// request writes nothing.
class TestCreateReceiptItemFlow : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static QJsonObject dish(int id, double qty, const QJsonObject &more = {})
    {
        QJsonObject args = more;
        args.insert(QStringLiteral("id"), id);
        args.insert(QStringLiteral("qty"), qty);
        return args;
    }

    // Dispatches and answers the new line's uuid; fails the test on any other answer.
    QString added(const QJsonObject &args)
    {
        const QVariantList answer = dispatch(QStringLiteral("create_receipt_item"), args);
        if (answer.size() != 2 || answer.at(0) != QVariant(false)) {
            qWarning() << "unexpected answer" << answer;
            return {};
        }
        return answer.at(1).toString();
    }

    qlonglong written() const
    {
        return count(QStringLiteral("SELECT (SELECT COUNT(*) FROM receipt) + (SELECT COUNT(*) FROM receipt_item) + "
                                    "(SELECT COUNT(*) FROM receipt_item_recipe_change) + "
                                    "(SELECT COUNT(*) FROM keg_action) + (SELECT COUNT(*) FROM docs_in_box)"));
    }

private Q_SLOTS:
    void init() { QVERIFY(setUpCore()); }
    void cleanup() { drop(); }

    // One receipt per legal entity and taxation of the order, made by the
    // first line of the pair, of type "full", bound to the general shift and
    // queued with every field.
    void receiptPerLegalEntityAndTaxation_data()
    {
        QTest::addColumn<QList<int>>("dishes");
        QTest::addColumn<int>("receipts");

        QTest::newRow("first line") << QList<int>{Dish} << 1;
        QTest::newRow("second line joins") << QList<int>{Dish, SideDish} << 1;
        QTest::newRow("other legal entity") << QList<int>{Dish, OtherEntityDish} << 2;
        QTest::newRow("other taxation") << QList<int>{Dish, OtherTaxDish, SideDish} << 2;
    }
    void receiptPerLegalEntityAndTaxation()
    {
        QFETCH(QList<int>, dishes);
        QFETCH(int, receipts);

        QStringList lines;
        for (int id : std::as_const(dishes))
            lines << added(dish(id, 1));
        QVERIFY(!lines.contains(QString()));

        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt")), receipts);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT receipt_uuid) FROM receipt_item")), receipts);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE order_uuid = ? AND shift_uuid = ? AND "
                                      "type = 'full' AND created_by = ? AND discount_amount = 0 AND "
                                      "deleted_at IS NULL"),
                       {kOrder, kShift, int(kUserId)}),
                 receipts);
        // Each line sits in the receipt of its menu item's pair.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                      "JOIN menu m ON m.id = i.menu_id WHERE r.legal_entity_id = m.legal_entity_id "
                                      "AND r.taxation = m.taxation")),
                 dishes.size());

        const QList<QJsonObject> bodies = queued(QStringLiteral("receipt"));
        QCOMPARE(bodies.size(), receipts);
        for (const char *key : {"order_uuid", "shift_uuid", "type", "legal_entity_id", "taxation",
                                   "discount_amount", "created_by", "is_paid", "deleted_at"})
            QVERIFY2(bodies.first().contains(QLatin1String(key)), key);
        QCOMPARE(queuedUuids(QStringLiteral("receipt_item")), lines);
    }

    // The line as stored: prices with the recipe, the total, the marking
    // code and its check states.
    void storedLine_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("menuPrice");
        QTest::addColumn<int>("recipePrice");
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("markStates");

        QTest::newRow("plain") << dish(Dish, 1) << 20000 << 0 << 20000 << 20000 << "pending||";
        QTest::newRow("recipe, quantity_in 0")
            << dish(Dish, 2, {{"recipeId", int(FlatRecipe)}}) << 20000 << 1000 << 21000 << 42000 << "pending||";
        QTest::newRow("recipe, quantity_in 0.5")
            << dish(Dish, 1, {{"recipeId", int(HalfRecipe)}}) << 20000 << 2000 << 22000 << 22000 << "pending||";
        QTest::newRow("weighed") << dish(Weighed, 0.333) << 12345 << 0 << 12345 << 4110 << "pending||";
        QTest::newRow("marking code") << dish(Dish, 1, {{"markcode", "010460000000000021abc"}}) << 20000 << 0
                                      << 20000 << 20000 << "pending|pending|pending";
        QTest::newRow("arguments of other types read as defaults")
            << dish(Dish, 1, {{"recipeId", "5"}, {"markcode", 7}, {"isMod", "true"}}) << 20000 << 0 << 20000
            << 20000 << "pending||";
    }
    void storedLine()
    {
        QFETCH(QJsonObject, args);
        QFETCH(int, menuPrice);
        QFETCH(int, recipePrice);
        QFETCH(int, price);
        QFETCH(int, total);
        QFETCH(QString, markStates);

        const QString uuid = added(args);
        QVERIFY(!uuid.isEmpty());
        const int menuId = args.value(QStringLiteral("id")).toInt();
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("menu_id"), uuid).toInt(), menuId);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("quantity"), uuid).toDouble(),
                 args.value(QStringLiteral("qty")).toDouble());
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("menu_price"), uuid).toInt(), menuPrice);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("recipe_price"), uuid).toInt(), recipePrice);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("price"), uuid).toInt(), price);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("total"), uuid).toInt(), total);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("nomenclature_uuid"), uuid).toString(),
                 nomenclatureUuid(1));
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("status"), uuid).toString(),
                 QStringLiteral("pending"));
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("created_by"), uuid).toInt(), int(kUserId));
        QCOMPARE(column(QStringLiteral("receipt_item"),
                        QStringLiteral("rr_status || '|' || IFNULL(lmchz_status, '') || '|' || IFNULL(oism_status, '')"),
                        uuid)
                     .toString(),
                 markStates);

        // The queued change carries what was set on the new line.
        const QJsonObject body = queued(QStringLiteral("receipt_item")).first();
        QCOMPARE(body.value(QStringLiteral("uuid")).toString(), uuid);
        QCOMPARE(body.value(QStringLiteral("total")).toInt(), total);
        QCOMPARE(body.value(QStringLiteral("menu_id")).toInt(), menuId);
    }

    // Modifier lines: an "add" option priced by its own quantity, a "change"
    // option per unit of the dish, a free removal, a paid subtraction and a
    // removed ingredient; the line's price and total take their share.
    void modifierLines_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QList<int>>("modifier"); // base price, price, total
        QTest::addColumn<QList<int>>("line"); // price, total

        auto option = [](int id, int price, double qty) {
            return QJsonObject{{"recipeChangeToId", id}, {"price", price}, {"qty", qty}, {"stepQuantity", 1}};
        };
        QTest::newRow("add option") << 3.0 << option(AddOption, 5000, 2) << QList<int>{5000, 5000, 10000}
                                    << QList<int>{23333, 70000};
        QTest::newRow("change option") << 3.0 << option(ChangeOption, 5000, 2) << QList<int>{5000, 15000, 30000}
                                       << QList<int>{30000, 90000};
        QTest::newRow("free subtraction") << 1.0 << option(FreeRemoval, 3000, -1) << QList<int>{3000, 0, 0}
                                          << QList<int>{20000, 20000};
        QTest::newRow("paid subtraction") << 1.0 << option(AddOption, 3000, -1) << QList<int>{3000, 3000, -3000}
                                          << QList<int>{17000, 17000};
        QTest::newRow("removed ingredient")
            << 1.0
            << QJsonObject{{"isRemoved", true}, {"price", 0}, {"remove_nomenclature_recipe_id", int(HalfRecipe)},
                           {"remove_nomenclature_id", 1}}
            << QList<int>{0, 0, 0} << QList<int>{20000, 20000};
    }
    void modifierLines()
    {
        QFETCH(double, qty);
        QFETCH(QJsonObject, element);
        QFETCH(QList<int>, modifier);
        QFETCH(QList<int>, line);

        const QString uuid = added(dish(Dish, qty, {{"isMod", true}, {"modItems", QJsonObject{{"modItems", QJsonArray{element}}}}}));
        QVERIFY(!uuid.isEmpty());
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("is_recipe_change"), uuid).toInt(), 1);
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("price"), uuid).toInt(), line.at(0));
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("total"), uuid).toInt(), line.at(1));

        const QStringList stored = rows(QStringLiteral(
            "SELECT base_price, price, total, IFNULL(recipe_change_to_id, 0), IFNULL(is_removed, 0), "
            "IFNULL(removed_nomenclature_recipe_uuid, ''), IFNULL(removed_nomenclature_uuid, ''), "
            "discount_amount, discount_receipt_amount FROM receipt_item_recipe_change WHERE receipt_item_uuid = '%1'")
                                             .arg(uuid));
        QCOMPARE(stored.size(), 1);
        const bool removed = element.value(QStringLiteral("isRemoved")).toBool();
        const QString expected =
            QStringLiteral("%1|%2|%3|%4|%5|%6|%7|0|0")
                .arg(modifier.at(0))
                .arg(modifier.at(1))
                .arg(modifier.at(2))
                .arg(removed ? 0 : element.value(QStringLiteral("recipeChangeToId")).toInt())
                .arg(removed ? 1 : 0)
                .arg(removed ? TestSupport::fixtureUuid('c', HalfRecipe) : QString())
                .arg(removed ? nomenclatureUuid(1) : QString());
        QCOMPARE(stored.first(), expected);
        // The modifier lines are queued before the lines.
        QCOMPARE(queued(QStringLiteral("receipt_item_recipe_change")).size(), 1);
        const QStringList order = rows(QStringLiteral("SELECT name FROM sync WHERE name LIKE 'receipt_item%' ORDER BY rowid"));
        QCOMPARE(order, (QStringList{QStringLiteral("receipt_item_recipe_change"), QStringLiteral("receipt_item")}));
    }

    // The receipt's 15 % is spread over the new line and the lines already
    // there, all of them stored and queued; the receipt row itself is left
    // as it was (the create flow asks for no updated receipts).
    void receiptDiscountSpreadsOverTheOrder()
    {
        QVERIFY(addReceipt(QStringLiteral("r-1"), {{QStringLiteral("discount_id"), int(ReadyPercent)},
                                                   {QStringLiteral("discount_amount"), 0}}));
        QVERIFY(addLine(QStringLiteral("side"), QStringLiteral("r-1"), SideDish, 10000, 1));

        const QString uuid = added(dish(Dish, 1));
        QVERIFY(!uuid.isEmpty());
        // 15 % of 200 ₽ and of 100 ₽.
        QCOMPARE(rows(QStringLiteral("SELECT uuid, receipt_uuid, discount_receipt, total, price FROM receipt_item "
                                     "ORDER BY total")),
                 (QStringList{QStringLiteral("side|r-1|1500|8500|8500"),
                              QStringLiteral("%1|r-1|3000|17000|17000").arg(uuid)}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt")), 1);
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("updated_at"), QStringLiteral("r-1")).toLongLong(),
                 1700000010);
        QVERIFY(queued(QStringLiteral("receipt")).isEmpty());
        QStringList lines = queuedUuids(QStringLiteral("receipt_item"));
        lines.sort();
        QStringList expected{uuid, QStringLiteral("side")};
        expected.sort();
        QCOMPARE(lines, expected);
    }

    // Refused requests answer the reason and leave every table as it was.
    void refusedWritesNothing_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");

        const QString refusedOrder = QStringLiteral("Невозможно изменить заказ!");
        const QString badQty = QStringLiteral("Невозможно добавить позицию");
        const QString positive = QStringLiteral("Количество должно быть больше нуля");
        const QJsonObject keg{{"keg_uuid", "k-1"}};
        QTest::newRow("quantity 0") << dish(Dish, 0) << "" << badQty << positive;
        QTest::newRow("negative quantity") << dish(Dish, -1) << "" << badQty << positive;
        QTest::newRow("no quantity") << QJsonObject{{"id", int(Dish)}} << "" << badQty << positive;
        QTest::newRow("quantity as text") << QJsonObject{{"id", int(Dish)}, {"qty", "1"}} << "" << badQty << positive;
        QTest::newRow("unknown dish") << dish(999, 1) << "" << "Позиция меню не найдена" << "";
        QTest::newRow("dish id as text") << QJsonObject{{"id", "10"}, {"qty", 1}} << ""
                                         << "Позиция меню не найдена" << "";
        QTest::newRow("no stock item") << dish(NoStockItem, 1) << "" << "Номенклатура не найдена" << "";
        // A recipe is charged on top of the dish's price: only one of the dish's own.
        QTest::newRow("recipe of another dish") << dish(Vodka, 1, {{"recipeId", int(FlatRecipe)}}) << "" << badQty
                                                << "Техкарта не относится к блюду";
        QTest::newRow("unknown recipe") << dish(Dish, 1, {{"recipeId", 99}}) << "" << badQty
                                        << "Техкарта не относится к блюду";
        QTest::newRow("stopped dish") << dish(Dish, 1) << "stopped" << "Блюдо в стоп-листе" << "Блюдо 10";
        QTest::newRow("draught without keg") << dish(Beer, 0.5) << "keg" << "Не указана кега" << "";
        QTest::newRow("unknown keg") << dish(Beer, 0.5, {{"keg_uuid", "k-9"}}) << "keg"
                                     << "Кег привязанная к крану не найдена" << "";
        QTest::newRow("more than left") << dish(Beer, 0.6, keg) << "keg"
                                        << "Объем больше, чем осталось в кеге" << "";
        QTest::newRow("expired") << dish(Beer, 0.5, keg) << "expired keg" << "Истек срок годности" << "";
        QTest::newRow("spoilt, expiry unset") << dish(Beer, 0.5, keg) << "spoilt keg" << "Истек срок годности"
                                              << "";
        QTest::newRow("paid order") << dish(Dish, 1) << "paid" << refusedOrder << "Заказ оплачен";
        QTest::newRow("printed receipt") << dish(Dish, 1) << "printed" << refusedOrder
                                         << "В заказе чек ожидает подтверждения";
        QTest::newRow("no current order") << dish(Dish, 1) << "no order" << refusedOrder << "Заказ не выбран";
    }
    void refusedWritesNothing()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, description);

        const qint64 past = QDateTime::currentSecsSinceEpoch() - 60;
        if (setup == QLatin1String("keg"))
            QVERIFY(addKeg(QStringLiteral("k-1"), 30, 29.5));
        if (setup == QLatin1String("expired keg"))
            QVERIFY(addKeg(QStringLiteral("k-1"), 30, 0, {{QStringLiteral("expired_at"), past}}));
        if (setup == QLatin1String("spoilt keg"))
            QVERIFY(addKeg(QStringLiteral("k-1"), 30, 0,
                           {{QStringLiteral("expired_at"), QVariant()}, {QStringLiteral("rotted_at"), past}}));
        if (setup == QLatin1String("paid"))
            payCurrentOrder();
        if (setup == QLatin1String("printed"))
            QVERIFY(addReceipt(QStringLiteral("r-1"), {{QStringLiteral("is_printed"), true}}));
        if (setup == QLatin1String("no order"))
            env().order.set(Order());
        // Stopped in the store only, as another terminal's stop arrives: the tile may still offer it.
        if (setup == QLatin1String("stopped"))
            QVERIFY(exec(QStringLiteral("UPDATE menu SET is_stopped = 1 WHERE id = ?"), {int(Dish)}));
        const qlonglong before = written();
        const double used = column(QStringLiteral("keg"), QStringLiteral("used_quantity"), QStringLiteral("k-1")).toDouble();

        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), args), (QVariantList{message, description}));
        QCOMPARE(written(), before);
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(column(QStringLiteral("keg"), QStringLiteral("used_quantity"), QStringLiteral("k-1")).toDouble(), used);
    }

    // A draught line pours from its keg and takes the keg's marking code; the
    // keg action is always stored, and both are queued unless the integrator
    // does the marking for the legal entity.
    void draughtPour_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("used");
        QTest::addColumn<QVariantMap>("times");
        QTest::addColumn<bool>("integratorMarking");

        const qint64 future = QDateTime::currentSecsSinceEpoch() + 86400;
        QTest::newRow("exactly what is left") << 0.5 << 29.5 << QVariantMap{} << false;
        QTest::newRow("expiry unset, spoil time ahead")
            << 0.3 << 1.0 << QVariantMap{{"expired_at", QVariant()}, {"rotted_at", future}} << false;
        QTest::newRow("both times ahead") << 1.0 << 0.0 << QVariantMap{{"expired_at", future}, {"rotted_at", future}}
                                          << false;
        QTest::newRow("integrator marking") << 0.5 << 10.0 << QVariantMap{} << true;
    }
    void draughtPour()
    {
        QFETCH(double, qty);
        QFETCH(double, used);
        QFETCH(QVariantMap, times);
        QFETCH(bool, integratorMarking);

        QVERIFY(addKeg(QStringLiteral("k-1"), 30, used, times));
        if (used > 0)
            QVERIFY(addSpilledBefore(QStringLiteral("k-1"), used));
        if (integratorMarking)
            enableIntegratorMarking(1);

        const QString uuid = added(dish(Beer, qty, {{"keg_uuid", "k-1"}}));
        QVERIFY(!uuid.isEmpty());
        QCOMPARE(column(QStringLiteral("keg"), QStringLiteral("used_quantity"), QStringLiteral("k-1")).toDouble(),
                 used + qty);
        QCOMPARE(rows(QStringLiteral("SELECT keg_uuid, type, quantity, receipt_item_uuid, created_by, "
                                     "IFNULL(tap_id, '') FROM keg_action WHERE type = 'sale'")),
                 (QStringList{QStringLiteral("k-1|sale|%1|%2|%3|").arg(qty).arg(uuid).arg(kUserId)}));
        QCOMPARE(column(QStringLiteral("receipt_item"),
                        QStringLiteral("markcode || '|' || rr_status || '|' || rr_description || '|' || lmchz_status"),
                        uuid)
                     .toString(),
                 QStringLiteral("0104600000000000215kegcode|success|ok|pending"));
        QCOMPARE(queued(QStringLiteral("keg")).size(), integratorMarking ? 0 : 1);
        QCOMPARE(queued(QStringLiteral("keg_action")).size(), integratorMarking ? 0 : 1);
        if (!integratorMarking)
            QCOMPARE(queued(QStringLiteral("keg")).first().value(QStringLiteral("used_quantity")).toDouble(),
                     used + qty);
    }

    // Alcohol reaches the integrator only when its service is switched on:
    // strong alcohol as an outbox entry, light alcohol as the product code
    // put into the stored line; a light-alcohol line the integrator knows no
    // code for is refused whole, so that what the waiter is told and what is
    // sold agree.
    void integratorReports_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<QString>("gtin"); // "-" for no product row
        QTest::addColumn<QVariantList>("failure");
        QTest::addColumn<QString>("outbox");
        QTest::addColumn<QString>("markcode");

        QTest::newRow("strong, off") << int(Vodka) << false << "-" << QVariantList{} << "" << "";
        QTest::newRow("strong, on") << int(Vodka) << true << "-" << QVariantList{} << "add_item" << "";
        QTest::newRow("light, off") << int(Cider) << false << "-" << QVariantList{} << "" << "";
        QTest::newRow("light, product code") << int(Cider) << true << "04600000000017" << QVariantList{} << ""
                                             << "04600000000017";
        QTest::newRow("light, unknown product")
            << int(Cider) << true << "-" << QVariantList{"Товар не найден", "Необходимо добавить товар"} << "" << "";
        QTest::newRow("light, product without code")
            << int(Cider) << true << ""
            << QVariantList{"Идентификатор товара не найден", "Необходимо отсканировать товар"} << "" << "";
    }
    void integratorReports()
    {
        QFETCH(int, menuId);
        QFETCH(bool, switchedOn);
        QFETCH(QString, gtin);
        QFETCH(QVariantList, failure);
        QFETCH(QString, outbox);
        QFETCH(QString, markcode);

        EgaisSwitch::set(core().env(), core().services().docsInBoxEgaisService, switchedOn);
        core().services().docsInBoxMarkingService->setEnabled(switchedOn);
        if (gtin != QLatin1String("-"))
            QVERIFY(insert(QStringLiteral("docs_in_box_marking"),
                           {{QStringLiteral("id"), nomenclatureUuid(4)}, {QStringLiteral("gtin"), gtin}}));

        const QVariantList answer = dispatch(QStringLiteral("create_receipt_item"), dish(menuId, 1));
        if (failure.isEmpty()) {
            QCOMPARE(answer.size(), 2);
            QCOMPARE(answer.at(0), QVariant(false));
        } else {
            QCOMPARE(answer, failure);
            // Nothing is stored or queued: no line, no receipt made for it.
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item")).toInt(), 0);
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt")).toInt(), 0);
            QVERIFY(queued(QStringLiteral("receipt_item")).isEmpty());
            QVERIFY(queued(QStringLiteral("receipt")).isEmpty());
            return;
        }
        const QString uuid = scalar(QStringLiteral("SELECT uuid FROM receipt_item")).toString();
        QVERIFY(!uuid.isEmpty());
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("IFNULL(markcode, '')"), uuid).toString(),
                 markcode);
        QCOMPARE(rows(QStringLiteral("SELECT operation || '|' || receipt_item_uuid FROM docs_in_box")),
                 outbox.isEmpty() ? QStringList() : QStringList{outbox + QLatin1Char('|') + uuid});
        if (!markcode.isEmpty())
            QCOMPARE(queued(QStringLiteral("receipt_item")).last().value(QStringLiteral("markcode")).toString(), markcode);
    }

    // With marking through the integrator, the running service's refresh
    // brings the integrator's dish list in, and a light-alcohol line then
    // takes its dish's GTIN as the line's marking code.
    void gtinFromTheIntegratorsList()
    {
        IntegratorStandin integrator(QStringLiteral("marking-token"));
        QVERIFY(integrator.listen());
        integrator.setDishes({QJsonObject{{"id", nomenclatureUuid(4)}, {"name", "Сидр"}, {"gtin", "04600000000093"}}});
        DocsInBoxConfig config;
        config.instances.insert(1, DocsInBoxConfig::InstanceConfig(integrator.baseUrl(), QStringLiteral("marking-token"),
                                                                   false, false, true));
        env().docsInBoxConfig.set(config);
        DocsInBoxMarkingService *marking = core().services().docsInBoxMarkingService;
        QVERIFY(marking->isEnabled());
        marking->run();
        QTRY_COMPARE(scalar(QStringLiteral("SELECT gtin FROM docs_in_box_marking")).toString(),
                     QStringLiteral("04600000000093"));
        marking->stop();

        const QVariantList answer = dispatch(QStringLiteral("create_receipt_item"), dish(Cider, 1));
        QCOMPARE(answer.size(), 2);
        QCOMPARE(answer.at(0), QVariant(false));
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("markcode"), answer.at(1).toString()).toString(),
                 QStringLiteral("04600000000093"));
        QCOMPARE(integrator.requests(IntegratorStandin::Dishes).size(), 1);
    }

    // Two lines added at once to an order without receipt share one receipt.
    void concurrentAddsShareOneReceipt()
    {
        const QJsonObject args = dish(Dish, 1);
        QFuture<FlowResult> first = core().dispatch(QStringLiteral("create_receipt_item"), args);
        QFuture<FlowResult> second = core().dispatch(QStringLiteral("create_receipt_item"), args);
        QVERIFY(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 30000));
        QCOMPARE(first.result().size(), 2);
        QCOMPARE(second.result().size(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item")), 2);
    }
};

QTEST_MAIN(TestCreateReceiptItemFlow)
#include "tst_createreceiptitemflow.moc"
