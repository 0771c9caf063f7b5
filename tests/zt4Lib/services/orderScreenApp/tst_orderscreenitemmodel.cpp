#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/orderScreenApp/OrderScreenItem.h"
#include "services/orderScreenApp/OrderScreenItemModel.h"
#include "support/HeldPool.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kOrder = QStringLiteral("o-1");
const QString kFull = QStringLiteral("r-full");
const QString kFull2 = QStringLiteral("r-full-2");
const QString kReturn = QStringLiteral("r-return");
const QString kUntyped = QStringLiteral("r-untyped");

// "Name×quantity=total" for each line, in line order.
QStringList linesOf(const QJsonObject &object)
{
    QStringList lines;
    for (const QJsonValue &value : object.value("receipt_items").toArray()) {
        const QJsonObject line = value.toObject();
        lines << QStringLiteral("%1×%2=%3")
                     .arg(line.value("menu_name").toString())
                     .arg(line.value("quantity").toDouble())
                     .arg(line.value("total").toDouble());
    }
    return lines;
}

} // namespace

// The order feed over the real migrated tables: which items share a line,
// the order's totals and its guest, and which update reaches the displays.
class TestOrderScreenItemModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<OrderScreenItemModel> m_feed;
    int m_itemCount = 0;

    bool exec(const QString &sql, const QVariantList &values = {}) { return m_db->exec(sql, values); }

    // Menus: 1 "Чай" plain, 2 "Сыр" by weight, 3 "Пиво" payment object 31,
    // 4 "Вино" payment object 33, 5 "Сигареты" of a marked sale
    // specification, 6 "Хлеб" with neither nomenclature nor payment object.
    bool seedMenu()
    {
        bool ok = exec("INSERT INTO kkt_payment_object (id, system_code, system_name) VALUES (1, '1', 'commodity'), "
                       "(31, '31', 'marked excise'), (33, '33', 'marked')");
        ok = ok && exec("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, updated_at) VALUES "
                        "(1, 'n-1', 'Чай', 'simple', 1, 1), (5, 'n-5', 'Сигареты', 'tobacco', 1, 1), "
                        "(20, 'n-20', 'Сироп', 'simple', 1, 1), (21, 'n-21', 'Молоко: овсяное', 'simple', 1, 1)");
        struct Menu
        {
            int id;
            const char *name;
            int bulk;
            QVariant nomenclature;
            QVariant paymentObject;
        };
        const QList<Menu> menus = {
            {1, "Чай", 0, 1, 1},           {2, "Сыр", 1, 1, 1},      {3, "Пиво", 0, 1, 31},
            {4, "Вино", 0, 1, 33},         {5, "Сигареты", 0, 5, 1}, {6, "Хлеб", 0, QVariant(), QVariant()},
        };
        for (const Menu &menu : menus) {
            ok = ok && exec("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
                            "nomenclature_id, kkt_payment_object_id, created_at, updated_at) "
                            "VALUES (?, ?, ?, 100, ?, 1, 0, 0, ?, ?, 1, 1)",
                            {menu.id, QStringLiteral("m-%1").arg(menu.id), QString::fromUtf8(menu.name), menu.bulk,
                             menu.nomenclature, menu.paymentObject});
        }
        ok = ok && exec("INSERT INTO `order` (uuid, shift_uuid) VALUES (?, 's-1')", {kOrder});
        ok = ok && exec("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type) VALUES (?, 's-1', ?, 'full'), "
                        "(?, 's-1', ?, 'full'), (?, 's-1', ?, 'return'), (?, 's-1', ?, NULL)",
                        {kFull, kOrder, kFull2, kOrder, kReturn, kOrder, kUntyped, kOrder});
        return ok;
    }

    // One item; created one after the other, so lines follow the order of adding.
    QString addItem(int menu, double quantity, int total, const QString &receipt = kFull, int recipe = 0,
                    int discountReceipt = 0, int bonus = 0, bool recipeChange = false, bool deleted = false)
    {
        const QString uuid = QStringLiteral("i-%1").arg(++m_itemCount);
        const bool ok = exec("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, recipe_id, menu_price, quantity, "
                             "total, discount_amount, discount_receipt, replenishment_bonus, is_recipe_change, "
                             "created_at, deleted_at) VALUES (?, ?, ?, ?, 100, ?, ?, 5, ?, ?, ?, ?, ?)",
                             {uuid, receipt, menu, recipe, quantity, total, discountReceipt, bonus, recipeChange ? 1 : 0,
                              1000 + m_itemCount, deleted ? QVariant(7) : QVariant(QMetaType::fromType<int>())});
        return ok ? uuid : QString();
    }

    void setOrder(const QString &uuid, const QString &client = {}, bool paid = false)
    {
        Order order;
        order.uuid = uuid;
        order.client_uuid = client;
        order.is_paid = paid;
        m_env->order.set(order);
    }

    // The next object the feed hands out.
    QJsonObject feed()
    {
        QSignalSpy sent(m_feed.get(), &OrderScreenItemModel::sendItemsToClientApps);
        m_feed->update();
        if (!QTest::qWaitFor([&sent] { return !sent.isEmpty(); }, 30000))
            return {{"timeout", true}};
        return sent.first().first().toJsonObject();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_logic = std::make_unique<LogicService>(m_env.get());
        m_feed = std::make_unique<OrderScreenItemModel>(m_env.get(), m_logic.get());
        m_itemCount = 0;
        QVERIFY(seedMenu());
        setOrder(kOrder);
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_feed.reset();
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    // Which items share a line: like items merge across the order's receipts;
    // weighed, modified, marked and specially sold items stand alone; deleted
    // items and those of return or untyped receipts are left out.
    void grouping_data()
    {
        QTest::addColumn<std::function<bool(TestOrderScreenItemModel *)>>("add");
        QTest::addColumn<QStringList>("lines");
        using Add = std::function<bool(TestOrderScreenItemModel *)>;
        auto items = [](QList<std::function<QString(TestOrderScreenItemModel *)>> steps) -> Add {
            return [steps](TestOrderScreenItemModel *t) {
                for (const auto &step : steps) {
                    if (step(t).isEmpty())
                        return false;
                }
                return true;
            };
        };
        auto item = [](int menu, double quantity, int total, QString receipt = kFull, int recipe = 0,
                       bool recipeChange = false, bool deleted = false) {
            return [=](TestOrderScreenItemModel *t) {
                return t->addItem(menu, quantity, total, receipt, recipe, 0, 0, recipeChange, deleted);
            };
        };
        QTest::newRow("three portions merge") << items({item(1, 1, 100), item(1, 1, 100), item(1, 1, 100)})
                                              << QStringList{"Чай×3=300"};
        QTest::newRow("across receipts") << items({item(1, 1, 100), item(1, 2, 200, kFull2)})
                                         << QStringList{"Чай×3=300"};
        QTest::newRow("weighed stand alone") << items({item(2, 0.25, 250), item(2, 0.5, 500)})
                                             << QStringList{"Сыр×0.25=250", "Сыр×0.5=500"};
        QTest::newRow("payment object 31") << items({item(3, 1, 150), item(3, 1, 150)})
                                           << QStringList{"Пиво×1=150", "Пиво×1=150"};
        QTest::newRow("payment object 33") << items({item(4, 1, 900), item(4, 1, 900)})
                                           << QStringList{"Вино×1=900", "Вино×1=900"};
        QTest::newRow("sale specification") << items({item(5, 1, 200), item(5, 1, 200)})
                                            << QStringList{"Сигареты×1=200", "Сигареты×1=200"};
        QTest::newRow("no nomenclature or payment object") << items({item(6, 1, 40), item(6, 1, 40)})
                                                           << QStringList{"Хлеб×2=80"};
        QTest::newRow("two recipes") << items({item(1, 1, 100, kFull, 1), item(1, 1, 120, kFull, 2),
                                               item(1, 1, 100, kFull, 1)})
                                     << QStringList{"Чай×2=200", "Чай×1=120"};
        QTest::newRow("modifiers stand alone")
            << items({item(1, 1, 130, kFull, 0, true), item(1, 1, 100), item(1, 1, 100)})
            << QStringList{"Чай×1=130", "Чай×2=200"};
        QTest::newRow("deleted, return and untyped left out")
            << items({item(1, 1, 100), item(1, 1, 100, kFull, 0, false, true), item(1, 1, 100, kReturn),
                      item(1, 1, 100, kUntyped)})
            << QStringList{"Чай×1=100"};
        QTest::newRow("lines by first adding") << items({item(6, 1, 40), item(1, 1, 100), item(6, 1, 40)})
                                               << QStringList{"Хлеб×2=80", "Чай×1=100"};
    }
    void grouping()
    {
        QFETCH(std::function<bool(TestOrderScreenItemModel *)>, add);
        QFETCH(QStringList, lines);
        QVERIFY(add(this));
        const QJsonObject object = feed();
        QCOMPARE(linesOf(object), lines);
        QCOMPARE(object.value("guest").toObject(), QJsonObject());
    }

    // A merged line sums quantity, total and receipt discount; the header sums
    // the lines, and its bonus is every item's bonus, not one per line.
    void lineFieldsAndHeader()
    {
        const QString first = addItem(1, 1, 9000, kFull, 0, 1000, 10);
        QVERIFY(!addItem(1, 1, 9000, kFull, 0, 1000, 10).isEmpty());
        QVERIFY(!addItem(1, 1, 9000, kFull, 0, 1000, 10).isEmpty());
        QVERIFY(!addItem(2, 0.5, 9000, kFull, 0, 1000, 7).isEmpty());
        const QJsonObject object = feed();
        const QJsonArray lines = object.value("receipt_items").toArray();
        QCOMPARE(lines.size(), 2);
        const QJsonObject tea = lines.at(0).toObject();
        QCOMPARE(tea.keys(), QStringList({"discount_amount", "discount_receipt", "menu_name", "menu_price", "quantity",
                                          "receipt_item_recipe_changes", "total", "uuid"}));
        QCOMPARE(tea.value("uuid").toString(), first);
        QCOMPARE(tea.value("quantity").toDouble(), 3.0);
        QCOMPARE(tea.value("total").toDouble(), 27000.0);
        QCOMPARE(tea.value("discount_receipt").toDouble(), 3000.0);
        QCOMPARE(tea.value("menu_price").toDouble(), 100.0);
        QCOMPARE(tea.value("discount_amount").toDouble(), 5.0);
        QCOMPARE(tea.value("receipt_item_recipe_changes").toArray(), QJsonArray());
        const QJsonObject header = object.value("order").toObject();
        QCOMPARE(header.value("to_payment").toDouble(), 36000.0);
        QCOMPARE(header.value("discount").toDouble(), 4000.0);
        QCOMPARE(header.value("discount_percent").toDouble(), 0.1);
        QCOMPARE(header.value("replenishment_bonus").toDouble(), 37.0);
    }

    // No current order or a paid one: an empty object at once. An order
    // without lines: no lines, zero totals, no discount ratio.
    void emptyAndPaidOrders()
    {
        setOrder(QString());
        QCOMPARE(feed(), QJsonObject());
        QVERIFY(!addItem(1, 1, 100).isEmpty());
        setOrder(kOrder, QString(), true);
        QCOMPARE(feed(), QJsonObject());

        QVERIFY(exec("DELETE FROM receipt_item"));
        QVERIFY(!addItem(1, 1, 100, kReturn).isEmpty());
        setOrder(kOrder);
        const QJsonObject object = feed();
        QCOMPARE(object.value("receipt_items").toArray(), QJsonArray());
        const QJsonObject header = object.value("order").toObject();
        QCOMPARE(header.value("to_payment").toDouble(), 0.0);
        QCOMPARE(header.value("discount").toDouble(), 0.0);
        QCOMPARE(header.value("replenishment_bonus").toDouble(), 0.0);
        QVERIFY(header.contains("discount_percent"));
        QVERIFY(header.value("discount_percent").isNull());
    }

    // The guest: the client and its discount; a client the table does not
    // know gives empty texts and zeros.
    void guest()
    {
        QVERIFY(exec("INSERT INTO discount (id, type, name, percent, sum, description, entity, entity_io_type, "
                     "calc_type) VALUES (3, 'client', 'Постоянный', 10, 500, '', 'receipt', 'in', 'percent')"));
        QVERIFY(exec("INSERT INTO client (uuid, is_active, is_male, firstname, lastname, discount_id) "
                     "VALUES ('c-1', 1, 0, 'Анна', 'Петрова', 3)"));
        QVERIFY(!addItem(1, 1, 100).isEmpty());
        setOrder(kOrder, QStringLiteral("c-1"));
        QCOMPARE(feed().value("guest").toObject(),
                 (QJsonObject{{"uuid", "c-1"}, {"client_name", "Анна"}, {"client_lastname", "Петрова"},
                              {"discount_name", "Постоянный"}, {"discount_percent", 10}, {"bonus_count", 500}}));
        setOrder(kOrder, QStringLiteral("c-unknown"));
        QCOMPARE(feed().value("guest").toObject(),
                 (QJsonObject{{"uuid", ""}, {"client_name", ""}, {"client_lastname", ""}, {"discount_name", ""},
                              {"discount_percent", 0}, {"bonus_count", 0}}));
    }

    // A modified item lists its modifier lines: the nomenclature's name up to
    // its first colon, the quantity as the database's text.
    void modifiers()
    {
        const QString item = addItem(1, 1, 130, kFull, 0, 0, 0, true);
        QVERIFY(exec("INSERT INTO recipe_change_to (id, nomenclature_id) VALUES (1, 20), (2, 21)"));
        QVERIFY(exec("INSERT INTO receipt_item_recipe_change (uuid, receipt_item_uuid, recipe_change_to_id, quantity) "
                     "VALUES ('rc-1', ?, 1, 0.5), ('rc-2', ?, 2, 1)",
                     {item, item}));
        const QJsonArray changes =
            feed().value("receipt_items").toArray().first().toObject().value("receipt_item_recipe_changes").toArray();
        QStringList entries;
        for (const QJsonValue &change : changes) {
            const QJsonObject entry = change.toObject();
            QVERIFY(entry.value("quantity").isString());
            entries << entry.value("nomenclature").toString() + "=" + entry.value("quantity").toString();
        }
        entries.sort();
        QCOMPARE(entries, QStringList({"Молоко=1", "Сироп=0.5"}));
    }

    // The modifier text as the query joins it.
    void recipeChangeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonArray>("changes");
        auto entry = [](const char *name, const char *quantity) {
            return QJsonObject{{"nomenclature", name}, {"quantity", quantity}};
        };
        QTest::newRow("two") << "Сироп:0.5,Сахар:1" << QJsonArray{entry("Сироп", "0.5"), entry("Сахар", "1")};
        QTest::newRow("colon in the name") << "Молоко: овсяное:2" << QJsonArray{entry("Молоко", "2")};
        QTest::newRow("comma in the name") << "Соль, перец:1"
                                           << QJsonArray{entry("Соль", "Соль"), entry(" перец", "1")};
        QTest::newRow("empty name skipped") << ":1,Сахар:2" << QJsonArray{entry("Сахар", "2")};
        QTest::newRow("empty parts skipped") << ",," << QJsonArray();
    }
    void recipeChangeText()
    {
        QFETCH(QString, text);
        QFETCH(QJsonArray, changes);
        QCOMPARE(OrderScreenItem::recipeChanges(text), changes);
    }

    // An older update that ends after a newer one is dropped: the displays
    // never go back to an order they have left.
    void olderResultIsDropped()
    {
        for (int i = 0; i < 50; ++i)
            QVERIFY(!addItem(6, 1, 40).isEmpty());
        QSignalSpy sent(m_feed.get(), &OrderScreenItemModel::sendItemsToClientApps);
        // Every pool thread held, so the first update's read ends only after the second update.
        TestSupport::HeldPool pool;
        QVERIFY(pool.hold());
        m_feed->update();
        // The order is paid meanwhile: its empty object goes at once.
        setOrder(kOrder, QString(), true);
        m_feed->update();
        QCOMPARE(sent.size(), 1);
        pool.release();
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toJsonObject(), QJsonObject());
    }

    // Enabled, each change of the order or of the items causes one update,
    // however often the feed was enabled; disabled, none.
    void enableOnceFollowsChanges()
    {
        QVERIFY(!addItem(1, 1, 100).isEmpty());
        QSignalSpy sent(m_feed.get(), &OrderScreenItemModel::sendItemsToClientApps);
        m_feed->enable();
        m_feed->enable();
        QVERIFY(m_feed->isEnabled());
        Q_EMIT m_env->receiptItemModel.modelReset();
        QTRY_COMPARE(sent.size(), 1);
        setOrder(QStringLiteral("o-2"));
        QTRY_COMPARE(sent.size(), 2);
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(sent.size(), 2);

        m_feed->disable();
        QVERIFY(!m_feed->isEnabled());
        Q_EMIT m_env->receiptItemModel.modelReset();
        setOrder(kOrder);
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(sent.size(), 2);
    }
};

QTEST_MAIN(TestOrderScreenItemModel)
#include "tst_orderscreenitemmodel.moc"
