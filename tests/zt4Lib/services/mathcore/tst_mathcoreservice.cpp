#include "services/mathcore/MathCoreService.h"

#include "env/AppEnv.h"
#include "services/mathcore/shared/DiscountReceiptItem.h"
#include "support/MathFixtures.h"
#include "support/ReferenceFixtures.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using namespace MathFixtures;
using ReferenceFixtures::ReferenceDb;

namespace {

// What an item of an answer must carry after the item pass.
struct ItemExpect
{
    QString uuid;
    int discountAmount = 0;
    int discountId = 0;
    int price = 0;
    int total = 0;
    double basePercent = 0;
    int baseSum = 0;
};

// What an item of an answer must carry after the receipt pass.
struct ShareExpect
{
    QString uuid;
    int share = 0;
    int price = 0;
    int total = 0;
};

struct LineExpect
{
    QString uuid;
    int discount = 0;
    int total = 0;
    int price = 0;
};

struct ReceiptExpect
{
    QString uuid;
    int amount = 0;
    int baseSum = 0;
    int basePercent = 0;
    int discountId = 0;
};

struct BonusExpect
{
    int bonus = 0;
    int price = 0;
    int total = 0;
};

using Items = QList<ReceiptItem>;
using Lines = QList<ReceiptItemRecipeChange>;
using Receipts = QList<Receipt>;

ItemExpect unchangedItem(const ReceiptItem &item)
{
    return {item.uuid,  item.discount_amount,      item.discount_id, item.price,
            item.total, item.discount_base_percent, item.discount_base_sum};
}

const QString up = QStringLiteral("up_item");
const QString down = QStringLiteral("down_item");
const QString create = QStringLiteral("create_item");

} // namespace

Q_DECLARE_METATYPE(ItemExpect)
Q_DECLARE_METATYPE(ShareExpect)
Q_DECLARE_METATYPE(LineExpect)
Q_DECLARE_METATYPE(ReceiptExpect)
Q_DECLARE_METATYPE(BonusExpect)

// The recalculation over reference models loaded from a migrated point
// database: the item pass, the receipt pass, the receipts they feed, the
// bonuses, and one recalculation at a time. Every expected amount is worked
// by hand in the case's comment (kopecks; percents in hundredths).
class TestMathCoreService : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<MathCoreService> m_math;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(addReferences(*m_db));
        m_env = std::make_unique<AppEnv>();
        QVERIFY(loadModels(*m_env));
        QVERIFY(m_env->menuModel.byId(WeighedDish).is_bulk);
        m_math = std::make_unique<MathCoreService>(m_env.get());
    }

    void cleanupTestCase()
    {
        m_math.reset();
        m_env.reset();
        m_db.reset();
    }

    void itemPass_data();
    void itemPass();
    void itemPassModifierLines_data();
    void itemPassModifierLines();
    void receiptPass_data();
    void receiptPass();
    void updatedListReceipt_data();
    void updatedListReceipt();
    void newItemShareReachesReceipts();
    void updateBaseMergesByUuid_data();
    void updateBaseMergesByUuid();
    void bonusesForClient_data();
    void bonusesForClient();
    void replenishmentBonus_data();
    void replenishmentBonus();
    void expenseBonus_data();
    void expenseBonus();
    void secondRecalculationWaitsForTheFirst();
    void recalculationsReuseTheirBlocks();
    void heldAnswerOutlivesTheNextRecalculation();

private:
    void initBase(Receipts receipts, Items items, Lines lines = {})
    {
        m_math->initBaseList(receipts, items, lines);
        QVERIFY(receipts.isEmpty() && items.isEmpty() && lines.isEmpty());
    }
};

void TestMathCoreService::itemPass_data()
{
    QTest::addColumn<Items>("base");
    QTest::addColumn<Items>("given");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("menuId");
    QTest::addColumn<QList<ItemExpect>>("expected");

    const ReceiptItem plain = item({.uuid = "n1", .menuPrice = 10000});

    // u1 carries ready 15 %. D = 1500 + 1000, B = 20000, A = 2500 / 2 = 1250;
    // the new unit: B = 30000, D = 3750, target 15 % of 30000 = 4500, gap 750: A = 1251.
    {
        const ReceiptItem u1 = item({.uuid = "u1", .menuPrice = 10000, .discountId = ReadyPercent,
                                     .discountAmount = 1500, .basePercent = 1500});
        const ReceiptItem u2 = item({.uuid = "u2", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
        QTest::newRow("ready discount beats the free ones") << Items{u1, u2} << Items{plain} << up << int(PieceDish)
            << QList<ItemExpect>{unchangedItem(u1), unchangedItem(u2), {"n1", 1251, ReadyPercent, 8749, 8749, 1500, 0}};
    }
    // (1000 + 1500) / 2 = 1250, applied as 12,5 %: A = 1250, target 12,5 % of 30000 = 3750
    // = D: A stays 1250.
    {
        const ReceiptItem u1 = item({.uuid = "u1", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
        const ReceiptItem u2 = item({.uuid = "u2", .menuPrice = 10000, .discountAmount = 1500, .basePercent = 1500});
        QTest::newRow("free percents average with the hundredths") << Items{u1, u2} << Items{plain} << up
            << int(PieceDish)
            << QList<ItemExpect>{unchangedItem(u1), unchangedItem(u2), {"n1", 1250, 0, 8750, 8750, 1250, 0}};
    }
    // 12 % of 15050 is 1806; with the new unit 12 % of 30100 = 3612 = D: A stays 1806.
    {
        const ReceiptItem u1 = item({.uuid = "u1", .menuPrice = 15050, .discountAmount = 1806, .basePercent = 1200});
        QTest::newRow("second unit of a 12 % dish") << Items{u1} << Items{item({.uuid = "n1", .menuPrice = 15050})}
            << up << int(PieceDish) << QList<ItemExpect>{unchangedItem(u1), {"n1", 1806, 0, 13244, 13244, 1200, 0}};
    }
    // Sums 3000 + 2000 = 5000 propagate; the unit takes their average, 2500.
    {
        const ReceiptItem u1 = item({.uuid = "u1", .menuPrice = 10000, .discountAmount = 3000, .baseSum = 3000});
        const ReceiptItem u2 = item({.uuid = "u2", .menuPrice = 10000, .discountAmount = 2000, .baseSum = 2000});
        QTest::newRow("free sums") << Items{u1, u2} << Items{plain} << up << int(PieceDish)
            << QList<ItemExpect>{unchangedItem(u1), unchangedItem(u2), {"n1", 2500, 0, 7500, 7500, 0, 2500}};
    }
    // u1 holds 3,000,000; B = 50,000,001, 12,5 % of it 6,250,000.13 -> 6,250,000 against
    // D = 6,000,000: the gap raises A by a kopeck, to 3,000,001.
    {
        const ReceiptItem u1 =
            item({.uuid = "u1", .menuPrice = 25000000, .discountAmount = 3000000, .basePercent = 1250});
        QTest::newRow("above 200,000 roubles") << Items{u1} << Items{item({.uuid = "n1", .menuPrice = 25000001})}
            << up << int(PieceDish)
            << QList<ItemExpect>{unchangedItem(u1), {"n1", 3000001, 0, 22000000, 22000000, 1250, 0}};
    }
    // Weighed: U = 50000 * 0.5 = 25000, A = 1250 * 25000 / 10000 = 3125; price 21875 / 0.5.
    {
        const ReceiptItem w1 = item({.uuid = "w1", .menuPrice = 50000, .quantity = 0.4, .menuId = WeighedDish,
                                     .discountAmount = 2500, .basePercent = 1250});
        const ReceiptItem w2 = item({.uuid = "w2", .menuPrice = 50000, .quantity = 0.5, .menuId = WeighedDish});
        QTest::newRow("weighed dish keeps the hundredths") << Items{w1} << Items{w2} << up << int(WeighedDish)
            << QList<ItemExpect>{unchangedItem(w1), {"w2", 3125, 0, 43750, 21875, 1250, 0}};
    }
    // Weighed with a cash discount: A is the whole sum; 40000 * 0.25 = 10000, total 5000, price 20000.
    {
        const ReceiptItem w1 = item({.uuid = "w1", .menuPrice = 40000, .quantity = 0.3, .menuId = WeighedDish,
                                     .discountAmount = 5000, .baseSum = 5000});
        const ReceiptItem w2 = item({.uuid = "w2", .menuPrice = 40000, .quantity = 0.25, .menuId = WeighedDish});
        QTest::newRow("weighed dish with a cash discount") << Items{w1} << Items{w2} << up << int(WeighedDish)
            << QList<ItemExpect>{unchangedItem(w1), {"w2", 5000, 0, 20000, 5000, 0, 5000}};
    }
    // A = 3000 on a unit of 1000: the total stops at 0 and so does the price.
    {
        const ReceiptItem u1 =
            item({.uuid = "u1", .menuPrice = 1000, .discountAmount = 3000, .baseSum = 3000, .total = 0});
        QTest::newRow("discount above the unit") << Items{u1} << Items{item({.uuid = "n1", .menuPrice = 1000})} << up
            << int(PieceDish) << QList<ItemExpect>{unchangedItem(u1), {"n1", 3000, 0, 0, 0, 0, 3000}};
    }
    // u1's discount 99 is not in the model: it neither applies nor counts; u2's 10 % does.
    // D = 700 + 1000, A = 850; B = 30000, D = 2550, target 3000: A = 851.
    {
        const ReceiptItem u1 =
            item({.uuid = "u1", .menuPrice = 10000, .discountId = MissingDiscount, .discountAmount = 700});
        const ReceiptItem u2 = item({.uuid = "u2", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
        QTest::newRow("missing ready discount") << Items{u1, u2} << Items{plain} << up << int(PieceDish)
            << QList<ItemExpect>{unchangedItem(u1), unchangedItem(u2), {"n1", 851, 0, 9149, 9149, 1000, 0}};
    }
    // The only unit of the dish is the new one: A starts from its own discount, 0 (cash keeps it).
    {
        const ReceiptItem n1 = item({.uuid = "n1", .menuPrice = 10000, .baseSum = 500});
        QTest::newRow("every unit is new") << Items{n1} << Items{n1} << up << int(PieceDish)
            << QList<ItemExpect>{{"n1", 0, 0, 10000, 10000, 0, 0}};
    }
    // Taking u2 away: u1, u2 and the taken u2 average 1000; u1 comes back as it was.
    {
        const ReceiptItem u1 = item({.uuid = "u1", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
        const ReceiptItem u2 = item({.uuid = "u2", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
        QTest::newRow("taking a unit away") << Items{u1, u2} << Items{u2} << down << int(PieceDish)
                                            << QList<ItemExpect>{unchangedItem(u1)};
    }

    // Left alone: the given items come back as given.
    const ReceiptItem discounted =
        item({.uuid = "u1", .menuPrice = 10000, .discountAmount = 1000, .basePercent = 1000});
    const ReceiptItem w1 = item({.uuid = "w1", .menuPrice = 50000, .quantity = 0.4, .menuId = WeighedDish,
                                 .discountAmount = 2500, .basePercent = 1250});
    const ReceiptItem w2 = item({.uuid = "w2", .menuPrice = 50000, .quantity = 0.5, .menuId = WeighedDish});
    QTest::newRow("weighed dish being added") << Items{w1} << Items{w2} << create << int(WeighedDish)
                                              << QList<ItemExpect>{unchangedItem(w2)};
    const ReceiptItem marked = item({.uuid = "n1", .menuPrice = 10000, .markcode = "0104601234567890215abc"});
    QTest::newRow("unit with a marking code") << Items{discounted} << Items{marked} << up << int(PieceDish)
                                              << QList<ItemExpect>{unchangedItem(marked)};
    const ReceiptItem modified = item({.uuid = "n1", .menuPrice = 10000, .withModifiers = true});
    QTest::newRow("unit with modifiers") << Items{discounted} << Items{modified} << up << int(PieceDish)
                                         << QList<ItemExpect>{unchangedItem(modified)};
    const ReceiptItem other = item({.uuid = "o1", .menuPrice = 10000, .menuId = OtherDish, .discountAmount = 1000,
                                    .basePercent = 1000});
    QTest::newRow("another dish's discount") << Items{other} << Items{plain} << up << int(PieceDish)
                                             << QList<ItemExpect>{unchangedItem(plain)};
    QTest::newRow("no discount, taking away: nothing to store")
        << Items{item({.uuid = "u1", .menuPrice = 10000}), plain} << Items{plain} << down << int(PieceDish)
        << QList<ItemExpect>{};
}

void TestMathCoreService::itemPass()
{
    QFETCH(Items, base);
    QFETCH(Items, given);
    QFETCH(QString, action);
    QFETCH(int, menuId);
    QFETCH(QList<ItemExpect>, expected);

    const auto hold = m_math->lock();
    initBase({receipt("r1")}, base);
    const ReceiptItemDiscount answer = m_math->calculateReceiptItem(given, action, menuId, 0, {});

    QCOMPARE(answer.items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ReceiptItem &got = answer.items.at(i);
        const ItemExpect &want = expected.at(i);
        QCOMPARE(got.uuid, want.uuid);
        QCOMPARE(got.discount_amount, want.discountAmount);
        QCOMPARE(got.discount_id, want.discountId);
        QCOMPARE(got.price, want.price);
        QCOMPARE(got.total, want.total);
        QCOMPARE(got.discount_base_percent, want.basePercent);
        QCOMPARE(got.discount_base_sum, want.baseSum);
    }
    // An applied discount reaches the base; recalculated items are marked for the change queue.
    if (answer.discount.found) {
        for (const ReceiptItem &got : answer.items) {
            const auto inBase = std::find_if(m_math->baseItems().cbegin(), m_math->baseItems().cend(),
                                             [&](const ReceiptItem &b) { return b.uuid == got.uuid; });
            QVERIFY(inBase != m_math->baseItems().cend());
            QCOMPARE(inBase->total, got.total);
        }
        if (!given.isEmpty() && action != down)
            QVERIFY(answer.items.last().changedToJson().contains(QStringLiteral("total")));
    } else {
        QCOMPARE(m_math->baseItems().size(), base.size());
    }
}

void TestMathCoreService::itemPassModifierLines_data()
{
    QTest::addColumn<QString>("calcType");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("sum");
    QTest::addColumn<ItemExpect>("expectedItem");
    QTest::addColumn<QList<LineExpect>>("expectedLines");

    // A unit of 10000 with a 2000 line (line base 2000) and a removed line.
    // 10 %: modifiers' discount 10 % of 2000 = 200, M = 1800, U = 11800; no existing
    // unit, so A = 0 + 1 (target 1180 is above D = 0). The line: 10 % of M = 180,
    // times 2000 / 1800 = 200; total 2000 - 200.
    QTest::newRow("percent") << "percent" << 1000 << 0 << ItemExpect{"n1", 1, 0, 11799, 11799, 1000, 0}
                             << QList<LineExpect>{{"n1-line-12-2000", 200, 1800, 1800}, {"n1-line-12-0", 0, 0, 0},
                                                  {"x1-line-12-700", 0, 700, 700}};
    // Cash 1000: the whole-number ratio 2000 / 12000 puts nothing on the modifiers, U = 12000,
    // A = 0; the line: (M / U) * 1000 * (2000 / M) = 1000 * 2000 / 12000 = 166.
    QTest::newRow("cash") << "sum" << 0 << 1000 << ItemExpect{"n1", 0, 0, 12000, 12000, 0, 0}
                          << QList<LineExpect>{{"n1-line-12-2000", 166, 1834, 1834}, {"n1-line-12-0", 0, 0, 0},
                                               {"x1-line-12-700", 0, 700, 700}};
}

void TestMathCoreService::itemPassModifierLines()
{
    QFETCH(QString, calcType);
    QFETCH(int, percent);
    QFETCH(int, sum);
    QFETCH(ItemExpect, expectedItem);
    QFETCH(QList<LineExpect>, expectedLines);

    MathDiscount discount;
    discount.calc_type = calcType;
    discount.percent = percent;
    discount.sum = sum;
    discount.found = true;
    const Lines lines{line({.item = "n1", .basePrice = 2000}), line({.item = "n1", .basePrice = 0, .removed = true}),
                      line({.item = "x1", .basePrice = 700})};
    const ReceiptItemDiscount answer = DiscountReceiptItem(m_env.get()).calculateTotalItem(
        {}, {}, {item({.uuid = "n1", .menuPrice = 10000})}, {}, discount, PieceDish, 0, lines);

    QCOMPARE(answer.items.size(), 1);
    const ReceiptItem &got = answer.items.first();
    QCOMPARE(got.discount_amount, expectedItem.discountAmount);
    QCOMPARE(got.price, expectedItem.price);
    QCOMPARE(got.total, expectedItem.total);
    QCOMPARE(got.discount_base_percent, expectedItem.basePercent);
    QCOMPARE(got.discount_base_sum, expectedItem.baseSum);
    QCOMPARE(answer.changes.size(), expectedLines.size());
    for (qsizetype i = 0; i < expectedLines.size(); ++i) {
        QCOMPARE(answer.changes.at(i).uuid, expectedLines.at(i).uuid);
        QCOMPARE(answer.changes.at(i).discount_amount, expectedLines.at(i).discount);
        QCOMPARE(answer.changes.at(i).total, expectedLines.at(i).total);
        QCOMPARE(answer.changes.at(i).price, expectedLines.at(i).price);
    }
}

void TestMathCoreService::receiptPass_data()
{
    QTest::addColumn<Receipts>("receipts");
    QTest::addColumn<Items>("base");
    QTest::addColumn<Lines>("baseLines");
    QTest::addColumn<Items>("given");
    QTest::addColumn<Lines>("givenLines");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<ShareExpect>>("expected");
    QTest::addColumn<QList<LineExpect>>("expectedLines");

    const Receipts tenPercent{receipt("r1", 0, 1000)};
    const Items three{item({.uuid = "a", .menuPrice = 333}), item({.uuid = "b", .menuPrice = 333}),
                      item({.uuid = "c", .menuPrice = 334})};
    const QString client = QStringLiteral("client_discount");

    // 10 % of 333, 333, 334 rounds to 33 each; 10 % of 1000 = 100, the kopeck left goes to a.
    QTest::newRow("percent remainder to the first") << tenPercent << three << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 34, 299, 299}, {"b", 33, 300, 300}, {"c", 33, 301, 301}} << QList<LineExpect>{};
    // The kopeck goes to the oldest line, then the smallest uuid, whatever order the lines come
    // in: every terminal splits a receipt alike, however it stored or received its lines.
    QTest::newRow("percent remainder, lines given backwards")
        << tenPercent << Items{three.at(2), three.at(1), three.at(0)} << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"c", 33, 301, 301}, {"b", 33, 300, 300}, {"a", 34, 299, 299}} << QList<LineExpect>{};
    const auto madeAt = [](ReceiptItem line, qint64 at) {
        line.created_at = at;
        return line;
    };
    QTest::newRow("percent remainder to the oldest line")
        << tenPercent << Items{madeAt(three.at(0), 20), madeAt(three.at(1), 10), madeAt(three.at(2), 20)} << Lines{}
        << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 33, 300, 300}, {"b", 34, 299, 299}, {"c", 33, 301, 301}} << QList<LineExpect>{};
    // 100 * (300 / 900) = 33.3 -> 33 each, 99 in all; a takes the last kopeck.
    QTest::newRow("cash remainder to the first")
        << Receipts{receipt("r1", 0, 0, 100)}
        << Items{item({.uuid = "a", .menuPrice = 300}), item({.uuid = "b", .menuPrice = 300}),
                 item({.uuid = "c", .menuPrice = 300})}
        << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 34, 266, 266}, {"b", 33, 267, 267}, {"c", 33, 267, 267}} << QList<LineExpect>{};
    // a's total is 0: the kopeck the sweep gave it is dropped, its price is 0 and its total its net.
    QTest::newRow("item with total 0 takes no share")
        << tenPercent
        << Items{item({.uuid = "a", .menuPrice = 333, .total = 0}), item({.uuid = "b", .menuPrice = 333}),
                 item({.uuid = "c", .menuPrice = 334})}
        << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 0, 0, 333}, {"b", 33, 300, 300}, {"c", 33, 301, 301}} << QList<LineExpect>{};
    // 1000 hundredths and a sum of 500 count two: 1000 / 2 = 500, 5 % of 10000 and 20000.
    QTest::newRow("mixed receipts")
        << Receipts{receipt("r1", 0, 1000), receipt("r2", 0, 0, 500)}
        << Items{item({.uuid = "a", .menuPrice = 10000}), item({.uuid = "b", .menuPrice = 20000, .receipt = "r2"})}
        << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 500, 9500, 9500}, {"b", 1000, 19000, 19000}} << QList<LineExpect>{};
    const Items pair{item({.uuid = "a", .menuPrice = 10000}),
                     item({.uuid = "b", .menuPrice = 10000, .receipt = "r2"})};
    QTest::newRow("ready discount beats the free percent")
        << Receipts{receipt("r1", 0, 1000), receipt("r2", ReadyPercent)} << pair << Lines{} << Items{} << Lines{}
        << client << QList<ShareExpect>{{"a", 1500, 8500, 8500}, {"b", 1500, 8500, 8500}} << QList<LineExpect>{};
    QTest::newRow("missing ready discount: the free percent applies")
        << Receipts{receipt("r1", 0, 1000), receipt("r2", MissingDiscount)} << pair << Lines{} << Items{} << Lines{}
        << client << QList<ShareExpect>{{"a", 1000, 9000, 9000}, {"b", 1000, 9000, 9000}} << QList<LineExpect>{};
    // 1250 is applied as 12,5 %: 12,5 % of 33,333,333 = 4,166,666.63 -> 4,166,667 each;
    // 12,5 % of 99,999,999 = 12,499,999.88 -> 12,500,000: the kopeck over comes off a.
    QTest::newRow("above 200,000 roubles, percent")
        << Receipts{receipt("r1", 0, 1250)}
        << Items{item({.uuid = "a", .menuPrice = 33333333}), item({.uuid = "b", .menuPrice = 33333333}),
                 item({.uuid = "c", .menuPrice = 33333333})}
        << Lines{} << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 4166666, 29166667, 29166667},
                              {"b", 4166667, 29166666, 29166666},
                              {"c", 4166667, 29166666, 29166666}}
        << QList<LineExpect>{};
    // 20,000,003 * 30,000,000 / 40,000,001 = 15,000,001.87 -> 15,000,001 and
    // 20,000,003 * 10,000,001 / 40,000,001 = 5,000,001.12 -> 5,000,001: one kopeck left, to a.
    QTest::newRow("above 200,000 roubles, cash")
        << Receipts{receipt("r1", 0, 0, 20000003)}
        << Items{item({.uuid = "a", .menuPrice = 30000000}), item({.uuid = "b", .menuPrice = 10000001})} << Lines{}
        << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 15000002, 14999998, 14999998}, {"b", 5000001, 5000000, 5000000}}
        << QList<LineExpect>{};
    // The new item is not in the base yet; it joins the spread after the existing ones.
    QTest::newRow("new item joins the order discount")
        << tenPercent << Items{item({.uuid = "a", .menuPrice = 10000})} << Lines{}
        << Items{item({.uuid = "n", .menuPrice = 5000})} << Lines{} << up
        << QList<ShareExpect>{{"a", 1000, 9000, 9000}, {"n", 500, 4500, 4500}} << QList<LineExpect>{};
    // b is taken away and d is deleted: a alone carries the 10 %.
    QTest::newRow("removed and deleted items take no part")
        << tenPercent
        << Items{item({.uuid = "a", .menuPrice = 10000}), item({.uuid = "b", .menuPrice = 10000}),
                 item({.uuid = "d", .menuPrice = 10000, .deletedAt = 5})}
        << Lines{} << Items{item({.uuid = "b", .menuPrice = 10000})} << Lines{} << down
        << QList<ShareExpect>{{"a", 1000, 9000, 9000}} << QList<LineExpect>{};
    // 0.5 of 50000 = 25000, 10 % = 2500; price 22500 / 0.5.
    QTest::newRow("weighed item")
        << tenPercent << Items{item({.uuid = "w", .menuPrice = 50000, .quantity = 0.5, .menuId = WeighedDish})}
        << Lines{} << Items{} << Lines{} << client << QList<ShareExpect>{{"w", 2500, 45000, 22500}}
        << QList<LineExpect>{};
    // Modifier amount: 5000 (change line) + 2 * 1000 (add line) = 7000, net 27000, 10 % = 2700.
    // Lines: 10 % of 7000 = 700; 700 * 5000 / 7000 = 500 and 700 * 2000 / 7000 = 200.
    const Items modified{item({.uuid = "a", .menuPrice = 20000, .total = 20000, .withModifiers = true})};
    const Lines modifiers{line({.item = "a", .basePrice = 5000, .option = ChangeOption}),
                          line({.item = "a", .basePrice = 1000, .quantity = 2})};
    QTest::newRow("item with modifiers, percent")
        << tenPercent << modified << modifiers << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 2700, 24300, 24300}}
        << QList<LineExpect>{{"a-line-11-5000", 500, 4500, 4500}, {"a-line-12-1000", 200, 1800, 900}};
    // Cash 1000 over the one net of 27000; lines: 1000 * 5000 / 27000 = 185.2, 1000 * 2000 / 27000 = 74.1.
    QTest::newRow("item with modifiers, cash")
        << Receipts{receipt("r1", 0, 0, 1000)} << modified << modifiers << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 1000, 26000, 26000}}
        << QList<LineExpect>{{"a-line-11-5000", 185, 4815, 4815}, {"a-line-12-1000", 74, 1926, 963}};
    // Cash 54000 over a (27000) and b (243000): a's share is 5400, and its lines part that share,
    // 5400 * 5000 / 27000 = 1000 and 5400 * 2000 / 27000 = 400, not the order's 54000.
    QTest::newRow("item with modifiers beside another, cash")
        << Receipts{receipt("r1", 0, 0, 54000)}
        << Items{modified.first(), item({.uuid = "b", .menuPrice = 243000})} << modifiers << Items{} << Lines{} << client
        << QList<ShareExpect>{{"a", 5400, 21600, 21600}, {"b", 48600, 194400, 194400}}
        << QList<LineExpect>{{"a-line-11-5000", 1000, 4000, 4000}, {"a-line-12-1000", 400, 1600, 800}};
    // A new weighed item of 2 kg with a per-unit "change" line of 500: modifier amount
    // 500 * 1 * 2 = 1000, net 21000, 10 % = 2100; the line: 10 % of 1000 = 100, all of it.
    QTest::newRow("new item with a per-unit modifier")
        << tenPercent << Items{} << Lines{}
        << Items{item({.uuid = "n", .menuPrice = 10000, .quantity = 2, .menuId = WeighedDish, .withModifiers = true})}
        << Lines{line({.item = "n", .basePrice = 500, .option = ChangeOption})} << up
        << QList<ShareExpect>{{"n", 2100, 9450, 18900}} << QList<LineExpect>{{"n-line-11-500", 100, 900, 900}};

    // No discount on the order: the given items come back, or nothing when taking away.
    const ReceiptItem n = item({.uuid = "n", .menuPrice = 5000});
    QTest::newRow("no discount") << Receipts{receipt("r1")} << Items{} << Lines{} << Items{n} << Lines{} << up
                                 << QList<ShareExpect>{{"n", 0, 5000, 5000}} << QList<LineExpect>{};
    QTest::newRow("no discount, taking away") << Receipts{receipt("r1")} << Items{n} << Lines{} << Items{n} << Lines{}
                                              << down << QList<ShareExpect>{} << QList<LineExpect>{};
}

void TestMathCoreService::receiptPass()
{
    QFETCH(Receipts, receipts);
    QFETCH(Items, base);
    QFETCH(Lines, baseLines);
    QFETCH(Items, given);
    QFETCH(Lines, givenLines);
    QFETCH(QString, action);
    QFETCH(QList<ShareExpect>, expected);
    QFETCH(QList<LineExpect>, expectedLines);

    const auto hold = m_math->lock();
    initBase(receipts, base, baseLines);
    const ReceiptItemDiscount answer = m_math->calculateReceipt(given, action, givenLines);

    QCOMPARE(answer.items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ReceiptItem &got = answer.items.at(i);
        QCOMPARE(got.uuid, expected.at(i).uuid);
        QCOMPARE(got.discount_receipt, expected.at(i).share);
        QCOMPARE(got.price, expected.at(i).price);
        QCOMPARE(got.total, expected.at(i).total);
    }
    QCOMPARE(answer.changes.size(), expectedLines.size());
    for (qsizetype i = 0; i < expectedLines.size(); ++i) {
        const ReceiptItemRecipeChange &got = answer.changes.at(i);
        QCOMPARE(got.uuid, expectedLines.at(i).uuid);
        QCOMPARE(got.discount_receipt_amount, expectedLines.at(i).discount);
        QCOMPARE(got.total, expectedLines.at(i).total);
        QCOMPARE(got.price, expectedLines.at(i).price);
    }
}

void TestMathCoreService::updatedListReceipt_data()
{
    QTest::addColumn<Receipts>("receipts");
    QTest::addColumn<Items>("items");
    QTest::addColumn<QList<ReceiptExpect>>("expected");

    auto shared = [](const QString &uuid, const QString &receiptUuid, int share, qint64 deletedAt = 0) {
        ReceiptItem got = item({.uuid = uuid, .menuPrice = 10000, .receipt = receiptUuid, .deletedAt = deletedAt});
        got.discount_receipt = share;
        return got;
    };
    const Items items{shared("a", "r1", 500), shared("b", "r2", 700), shared("c", "r2", 300),
                      shared("d", "r2", 900, 5)};

    QTest::newRow("only a ready discount: nothing to store")
        << Receipts{receipt("r1", ReadyPercent), receipt("r2")} << items << QList<ReceiptExpect>{};
    // A sum and a percent: each receipt twice, the percent reading last; 1000 / 1 receipt with a percent.
    QTest::newRow("mixed: every receipt twice")
        << Receipts{receipt("r1", 0, 1000), receipt("r2", 0, 0, 500)} << items
        << QList<ReceiptExpect>{{"r1", 500, 500, 0, 0},
                                {"r1", 500, 0, 1000, 0},
                                {"r2", 1000, 1000, 0, 0},
                                {"r2", 1000, 0, 1000, 0}};
    // (1000 + 1500) / 2 = 1250; the last non-zero discount id is 8.
    QTest::newRow("percents average, the last discount id")
        << Receipts{receipt("r1", 0, 1000), receipt("r2", ReadyCash, 1500)} << items
        << QList<ReceiptExpect>{{"r1", 500, 0, 1250, ReadyCash}, {"r2", 1000, 0, 1250, ReadyCash}};
}

void TestMathCoreService::updatedListReceipt()
{
    QFETCH(Receipts, receipts);
    QFETCH(Items, items);
    QFETCH(QList<ReceiptExpect>, expected);

    const auto hold = m_math->lock();
    initBase(receipts, items);
    const Receipts answer = m_math->updatedListReceipt();
    QCOMPARE(answer.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(answer.at(i).uuid, expected.at(i).uuid);
        QCOMPARE(answer.at(i).discount_amount, expected.at(i).amount);
        QCOMPARE(answer.at(i).discount_base_sum, expected.at(i).baseSum);
        QCOMPARE(answer.at(i).discount_base_percent, expected.at(i).basePercent);
        QCOMPARE(answer.at(i).discount_id, expected.at(i).discountId);
        QVERIFY(answer.at(i).changedToJson().contains(QStringLiteral("discount_amount")));
    }
}

// A new unit that the receipt pass discounts goes to the front of the base,
// and the receipts read back count its share.
void TestMathCoreService::newItemShareReachesReceipts()
{
    const auto hold = m_math->lock();
    initBase({receipt("r1", 0, 1000)}, {item({.uuid = "a", .menuPrice = 10000})});
    const ReceiptItemDiscount answer =
        m_math->calculateReceipt({item({.uuid = "n", .menuPrice = 5000})}, up, {});
    QCOMPARE(answer.items.size(), 2);
    QCOMPARE(m_math->baseItems().first().uuid, QStringLiteral("n"));
    QCOMPARE(m_math->baseItems().first().discount_receipt, 500);

    const Receipts receipts = m_math->updatedListReceipt();
    QCOMPARE(receipts.size(), 1);
    // 1000 on a, 500 on n.
    QCOMPARE(receipts.first().discount_amount, 1500);
    QCOMPARE(receipts.first().discount_base_percent, 1000);
}

void TestMathCoreService::updateBaseMergesByUuid_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("expected");

    // Base items have total 1, merged ones 2: "b:2" is b replaced.
    QTest::newRow("replace and put the unknown in front")
        << QStringList{"a", "b"} << QStringList{"b", "c", "d"} << QStringList{"d:2", "c:2", "a:1", "b:2"};
    QTest::newRow("every item of a uuid is replaced")
        << QStringList{"a", "a", "b"} << QStringList{"a"} << QStringList{"a:2", "a:2", "b:1"};
    QTest::newRow("a uuid twice in the result stands once")
        << QStringList{} << QStringList{"c", "c"} << QStringList{"c:2"};
}

void TestMathCoreService::updateBaseMergesByUuid()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, result);
    QFETCH(QStringList, expected);

    Items items;
    for (const QString &uuid : base)
        items << item({.uuid = uuid, .total = 1});
    ReceiptItemDiscount merged;
    for (const QString &uuid : result)
        merged.items << item({.uuid = uuid, .total = 2});

    const auto hold = m_math->lock();
    initBase({}, items);
    m_math->updateBase(merged);
    QStringList got;
    for (const ReceiptItem &each : m_math->baseItems())
        got << each.uuid + QLatin1Char(':') + QString::number(each.total);
    QCOMPARE(got, expected);
}

void TestMathCoreService::bonusesForClient_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("sum");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<int>("stepId");
    QTest::addColumn<int>("stepPercent");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("expected");

    QTest::newRow("2.50 % keeps the hundredths") << 250 << 0 << false << 0 << 0 << true << 4000 << 100;
    QTest::newRow("half a kopeck rounds up") << 250 << 0 << false << 0 << 0 << true << 20 << 1;
    QTest::newRow("percent and fixed sum") << 1000 << 500 << false << 0 << 0 << true << 3000 << 800;
    QTest::newRow("the step's percent") << 1000 << 0 << true << 3 << 300 << true << 10000 << 300;
    QTest::newRow("an invalid step: the programme's percent") << 1000 << 0 << true << 0 << 300 << true << 10000
                                                              << 1000;
    QTest::newRow("programme percent 0: only the sum, whatever the step") << 0 << 200 << true << 3 << 300 << true
                                                                          << 10000 << 200;
    QTest::newRow("inactive programme") << 1000 << 500 << false << 0 << 0 << false << 10000 << 0;
    // 2.5 % of 250,000.01 roubles = 625,000.025 -> 625,000.
    QTest::newRow("above 200,000 roubles") << 250 << 0 << false << 0 << 0 << true << 25000001 << 625000;
}

void TestMathCoreService::bonusesForClient()
{
    QFETCH(int, percent);
    QFETCH(int, sum);
    QFETCH(bool, steps);
    QFETCH(int, stepId);
    QFETCH(int, stepPercent);
    QFETCH(bool, active);
    QFETCH(int, amount);
    QFETCH(int, expected);

    Discount programme;
    programme.id = 20;
    programme.percent = percent;
    programme.sum = sum;
    programme.is_steps = steps;
    programme.is_active = active;
    DiscountStep step;
    step.id = stepId;
    step.percent = stepPercent;
    QCOMPARE(m_math->calculateBonusesForClient(programme, step, amount), expected);
    QCOMPARE(m_math->calculateBonusesForClient(Discount(), step, amount), 0);
}

void TestMathCoreService::replenishmentBonus_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("stepPercent");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("raise");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QList<int>>("earlier");
    QTest::addColumn<QList<int>>("expected");

    // Cap 2.5 % of 4000 = 100; per item 2 %: 20 and 60.
    QTest::newRow("whole percent per item, below the cap")
        << 250 << 0 << 0 << true << true << QList<int>{1000, 3000} << QList<int>{0, 0} << QList<int>{20, 60};
    // Cap 10 % of 3000 + 500 = 800: 100 each and the fixed 500 once, on the first item.
    QTest::newRow("fixed sum once per payment")
        << 1000 << 500 << 0 << true << true << QList<int>{1000, 1000, 1000} << QList<int>{0, 0, 0}
        << QList<int>{600, 100, 100};
    // Programme percent 0 with a 3 % step: the cap is the sum, 200; the first item's
    // 300 is cut to it, and nothing is left for the rest or the fixed sum.
    QTest::newRow("step percent up to the cap")
        << 0 << 200 << 300 << true << true << QList<int>{10000, 10000} << QList<int>{0, 0} << QList<int>{200, 0};
    QTest::newRow("adds to what the items earned before")
        << 1000 << 0 << 0 << true << true << QList<int>{1000, 2000} << QList<int>{7, 0} << QList<int>{107, 200};
    QTest::newRow("taken back") << 1000 << 0 << 0 << true << false << QList<int>{1000, 2000} << QList<int>{150, 200}
                                << QList<int>{50, 0};
    QTest::newRow("inactive programme leaves the items") << 1000 << 500 << 0 << false << true
                                                         << QList<int>{1000, 2000} << QList<int>{7, 0}
                                                         << QList<int>{7, 0};
    QTest::newRow("no items") << 1000 << 500 << 0 << true << true << QList<int>{} << QList<int>{} << QList<int>{};
}

void TestMathCoreService::replenishmentBonus()
{
    QFETCH(int, percent);
    QFETCH(int, sum);
    QFETCH(int, stepPercent);
    QFETCH(bool, active);
    QFETCH(bool, raise);
    QFETCH(QList<int>, totals);
    QFETCH(QList<int>, earlier);
    QFETCH(QList<int>, expected);

    Discount programme;
    programme.id = 20;
    programme.percent = percent;
    programme.sum = sum;
    programme.is_active = active;
    programme.is_steps = stepPercent != 0;
    DiscountStep step;
    step.id = stepPercent != 0 ? 3 : 0;
    step.percent = stepPercent;
    Items items;
    for (qsizetype i = 0; i < totals.size(); ++i) {
        ReceiptItem each = item({.uuid = QString::number(i), .menuPrice = totals.at(i)});
        each.replenishment_bonus = earlier.at(i);
        items << each;
    }

    const Items answer = m_math->accureReplenishmentBonus(items, programme, step, raise);
    QList<int> got;
    for (const ReceiptItem &each : answer)
        got << each.replenishment_bonus;
    QCOMPARE(got, expected);
    if (active && raise) {
        int earned = 0;
        for (qsizetype i = 0; i < got.size(); ++i)
            earned += got.at(i) - earlier.at(i);
        int amount = 0;
        for (int total : totals)
            amount += total;
        QVERIFY(earned <= m_math->calculateBonusesForClient(programme, step, amount));
        QCOMPARE(m_math->sumReplenishmentBonuses(answer) - m_math->sumReplenishmentBonuses(items), earned);
    }
}

void TestMathCoreService::expenseBonus_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<int>("amount");
    QTest::addColumn<bool>("raise");
    QTest::addColumn<QList<BonusExpect>>("expected");

    auto priced = [](const QString &uuid, int total, double quantity = 1, int spent = 0) {
        ReceiptItem each = item({.uuid = uuid, .menuPrice = int(total / quantity), .quantity = quantity});
        each.expense_bonus = spent;
        return each;
    };

    // 100 * 333 / 1000 = 33.3 -> 33 twice; the last takes 100 - 66 = 34.
    QTest::newRow("the last item takes the rest")
        << Items{priced("a", 333), priced("b", 333), priced("c", 334)} << 100 << true
        << QList<BonusExpect>{{33, 300, 300}, {33, 300, 300}, {34, 300, 300}};
    // a spent 50 before and now totals 283: it falls by this call's 47 only
    // (100 * 283 / 600 = 47.17 -> 47; b takes 53).
    QTest::newRow("earlier spending is not taken again")
        << Items{priced("a", 283, 1, 50), priced("b", 317)} << 100 << true
        << QList<BonusExpect>{{97, 236, 236}, {53, 264, 264}};
    // Totals of 0: the last takes all, neither total nor price goes below 0.
    QTest::newRow("items with totals 0")
        << Items{priced("a", 0), priced("b", 0)} << 500 << true << QList<BonusExpect>{{0, 0, 0}, {500, 0, 0}};
    // 0.5 kg at 2000 a kg: 101 off the total, 101 / 0.5 = 202 off the price.
    QTest::newRow("weighed item") << Items{priced("w", 1000, 0.5)} << 101 << true
                                  << QList<BonusExpect>{{101, 1798, 899}};
    // 200,000.03 roubles over 200,000.03 and 0: in exact shares the first takes all of it.
    QTest::newRow("above 200,000 roubles")
        << Items{priced("a", 20000003), priced("b", 0)} << 20000003 << true
        << QList<BonusExpect>{{20000003, 0, 0}, {0, 0, 0}};
    // Halves: 1 * 1 / 2 rounds to 1 for a; b's rounded 1 would hand out more than the amount.
    QTest::newRow("rounded shares never exceed the amount")
        << Items{priced("a", 1), priced("b", 1), priced("c", 0)} << 1 << true
        << QList<BonusExpect>{{1, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    // Given back: the bonus, the total and the price rise by what this call returns.
    QTest::newRow("given back") << Items{priced("a", 900, 1, 100)} << 100 << false
                                << QList<BonusExpect>{{0, 1000, 1000}};
}

void TestMathCoreService::expenseBonus()
{
    QFETCH(Items, items);
    QFETCH(int, amount);
    QFETCH(bool, raise);
    QFETCH(QList<BonusExpect>, expected);

    const Items answer = m_math->accureExpenseBonus(items, amount, raise);
    QCOMPARE(answer.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(answer.at(i).expense_bonus, expected.at(i).bonus);
        QCOMPARE(answer.at(i).price, expected.at(i).price);
        QCOMPARE(answer.at(i).total, expected.at(i).total);
    }
    const int moved = m_math->sumExpenseBonuses(answer) - m_math->sumExpenseBonuses(items);
    QCOMPARE(moved, raise ? amount : -amount);
}

// A second recalculation waits in lock() while the first holds the engine,
// and each sees only its own order.
void TestMathCoreService::secondRecalculationWaitsForTheFirst()
{
    QSemaphore secondHolds;
    QAtomicInt secondSawOwnBase = 0;
    QThread *second = nullptr;
    {
        const auto hold = m_math->lock();
        initBase({receipt("r1", 0, 1000)}, {item({.uuid = "first", .menuPrice = 10000})});

        second = QThread::create([this, &secondHolds, &secondSawOwnBase] {
            const auto secondHold = m_math->lock();
            secondHolds.release();
            Receipts receipts{receipt("r2", 0, 0, 300)};
            Items items{item({.uuid = "second", .menuPrice = 3000, .receipt = "r2"})};
            Lines lines;
            m_math->initBaseList(receipts, items, lines);
            const ReceiptItemDiscount answer = m_math->calculateReceipt({}, up, {});
            const bool own = answer.items.size() == 1 && answer.items.first().uuid == QStringLiteral("second")
                && answer.items.first().total == 2700;
            secondSawOwnBase.storeRelaxed(own ? 1 : 0);
        });
        second->start();

        // The second caller is blocked while this one is still at work.
        QVERIFY(!secondHolds.tryAcquire(1, 200));
        const ReceiptItemDiscount answer = m_math->calculateReceipt({}, up, {});
        QCOMPARE(answer.items.size(), 1);
        QCOMPARE(answer.items.first().uuid, QStringLiteral("first"));
        QCOMPARE(answer.items.first().total, 9000);
        QCOMPARE(m_math->updatedListReceipt().first().discount_amount, 1000);
    }
    QVERIFY(secondHolds.tryAcquire(1, 30000));
    QVERIFY(second->wait(30000));
    delete second;
    QCOMPARE(secondSawOwnBase.loadRelaxed(), 1);
}

// Once the engine has seen an order of a size, recalculating one of that
// size again takes no new block for its base or for the answers of its two
// passes: a large order's blocks are the ones the allocator would hand back
// to the system and fault in again each round. Blocks of the answers' sizes
// are taken between rounds, so an engine that freed its answers and
// allocated them again could not get the same addresses back.
void TestMathCoreService::recalculationsReuseTheirBlocks()
{
    const auto hold = m_math->lock();
    struct Blocks
    {
        const void *base = nullptr;
        const void *itemPass = nullptr;
        const void *receiptPass = nullptr;
        const void *lines = nullptr;
    };
    QList<Items> takenItems;
    QList<Lines> takenLines;
    const auto round = [&]() -> Blocks {
        Items items;
        Lines lines;
        for (int n = 0; n < 200; ++n) {
            items << item({.uuid = QStringLiteral("u%1").arg(n), .menuPrice = 1000 + n, .basePercent = 1000,
                           .withModifiers = true});
            lines << line({.item = items.last().uuid, .basePrice = 500});
        }
        initBase({receipt("r1", 0, 1000)}, items, lines);
        Blocks blocks;
        {
            const ReceiptItemDiscount itemPass = m_math->calculateReceiptItem(
                {item({.uuid = "new", .menuPrice = 2000})}, create, PieceDish, 0, {});
            const ReceiptItemDiscount receiptPass = m_math->calculateReceipt({itemPass.items.last()}, create, {});
            if (itemPass.items.size() != 201 || receiptPass.items.size() != 201 || receiptPass.changes.size() != 200)
                return {};
            blocks = {m_math->baseItems().constData(), itemPass.items.constData(), receiptPass.items.constData(),
                      receiptPass.changes.constData()};
        }
        // What the dropped answers freed, were it freed, goes elsewhere.
        Items filler;
        filler.reserve(201);
        takenItems << filler;
        Lines lineFiller;
        lineFiller.reserve(200);
        takenLines << lineFiller;
        return blocks;
    };

    round();
    const Blocks settled = round();
    QVERIFY(settled.base && settled.itemPass && settled.receiptPass && settled.lines);
    for (int again = 0; again < 3; ++again) {
        const Blocks next = round();
        QCOMPARE(next.base, settled.base);
        QCOMPARE(next.itemPass, settled.itemPass);
        QCOMPARE(next.receiptPass, settled.receiptPass);
        QCOMPARE(next.lines, settled.lines);
    }
}

// An answer the caller still holds is its own: the next recalculation, of
// another order, leaves both passes' answers as they were answered.
void TestMathCoreService::heldAnswerOutlivesTheNextRecalculation()
{
    const auto describe = [](const ReceiptItemDiscount &answer) {
        QStringList rows;
        for (const ReceiptItem &each : answer.items)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(each.uuid)
                        .arg(each.total)
                        .arg(each.discount_amount)
                        .arg(each.discount_receipt);
        for (const ReceiptItemRecipeChange &each : answer.changes)
            rows << QStringLiteral("%1 %2 %3").arg(each.uuid).arg(each.total).arg(each.discount_receipt_amount);
        return rows;
    };
    const auto order = [](const QString &receiptUuid, int percent, int price) {
        Items items;
        for (int n = 0; n < 3; ++n)
            items << item({.uuid = receiptUuid + QString::number(n), .menuPrice = price + n, .receipt = receiptUuid,
                           .basePercent = double(percent), .withModifiers = true});
        return items;
    };

    const auto hold = m_math->lock();
    initBase({receipt("r1", 0, 1000)}, order("r1", 1000, 10000), {line({.item = "r10", .basePrice = 700})});
    const ReceiptItemDiscount firstItems =
        m_math->calculateReceiptItem({item({.uuid = "n1", .menuPrice = 5000})}, create, PieceDish, 0, {});
    const ReceiptItemDiscount first = m_math->calculateReceipt(firstItems.items, create, {});
    const QStringList firstItemsWere = describe(firstItems);
    const QStringList firstWere = describe(first);
    QCOMPARE(first.items.size(), 4);

    initBase({receipt("r2", 0, 2000)}, order("r2", 500, 30000), {line({.item = "r20", .basePrice = 900})});
    const ReceiptItemDiscount secondItems = m_math->calculateReceiptItem(
        {item({.uuid = "n2", .menuPrice = 7000, .receipt = "r2"})}, create, PieceDish, 0, {});
    const ReceiptItemDiscount second = m_math->calculateReceipt(secondItems.items, create, {});
    QCOMPARE(second.items.size(), 4);
    QVERIFY(describe(second) != firstWere);

    QCOMPARE(describe(firstItems), firstItemsWere);
    QCOMPARE(describe(first), firstWere);
}

QTEST_GUILESS_MAIN(TestMathCoreService)
#include "tst_mathcoreservice.moc"
