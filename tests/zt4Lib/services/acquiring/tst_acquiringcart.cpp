#include "env/AppEnv.h"
#include "services/acquiring/AcquiringRecieptDataGetter.h"
#include "services/logic/LogicService.h"
#include "support/MigratedPointDatabase.h"
#include "support/QueryFixtures.h"
#include "support/TestSupport.h"

#include <QTest>

// Lines name only what the case is about.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

struct Line
{
    QString uuid;
    QString receipt;
    int menu = 1;
    int price = 0;
    double quantity = 1;
    QString returnOf;
    QVariant deletedAt;
};

} // namespace

class TestAcquiringCart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;

    bool add(const Line &line)
    {
        return m_db->exec("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, total, return_uuid, "
                          "deleted_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                          {line.uuid, line.receipt, line.menu, line.price, line.quantity,
                           int(line.price * line.quantity), line.returnOf.isEmpty() ? QVariant() : line.returnOf,
                           line.deletedAt});
    }

    AcquiringRecieptDataGetter builder() const { return AcquiringRecieptDataGetter(m_env->legalEntityModel, m_logic.get()); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_logic = std::make_unique<LogicService>(m_env.get());
        QVERIFY(m_db->exec("INSERT INTO legal_entity (id, uuid, name, inn) VALUES (2, 'le-2', 'ООО', '7701234567')"));
        QVERIFY(m_db->exec("INSERT INTO menu (id, uuid, name, vat, is_bulk, legal_entity_id, price, is_active, "
                           "is_free_price, sort_position, created_at, updated_at) VALUES "
                           "(1, 'm-1', 'Суп', 'vat20', 0, 2, 100, 1, 0, 1, 1, 1), "
                           "(2, 'm-2', 'Сыр', 'no', 1, 9, 100, 1, 0, 1, 1, 1)"));
        auto loaded = m_env->legalEntityModel.update();
        QVERIFY(TestSupport::waitFor(loaded));
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    void saleShares_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<QList<int>>("prices");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<int>("firstBasePrice");
        QTest::newRow("a third") << 100 << QList<int>{100, 100, 100} << QList<double>{1, 1, 1} << QList<int>{33, 33, 33}
                                 << 101;
        QTest::newRow("whole") << 1000 << QList<int>{250, 750} << QList<double>{1, 1} << QList<int>{250, 750} << 250;
        QTest::newRow("single precision") << 700 << QList<int>{100, 900} << QList<double>{1, 1} << QList<int>{70, 630}
                                          << 100;
        QTest::newRow("quantity two") << 300 << QList<int>{150} << QList<double>{2} << QList<int>{150} << 300;
        QTest::newRow("lines totalling 0") << 500 << QList<int>{0} << QList<double>{1} << QList<int>{0} << 500;
    }

    void saleShares()
    {
        QFETCH(int, amount);
        QFETCH(QList<int>, prices);
        QFETCH(QList<double>, quantities);
        QFETCH(QList<int>, shares);
        QFETCH(int, firstBasePrice);
        QVERIFY(QueryFixtures::addReceipt(*m_db, {.uuid = "r-1", .order = "o-1", .shift = "s-1"}));
        for (int i = 0; i < prices.size(); ++i)
            QVERIFY(add({QStringLiteral("i-%1").arg(i), "r-1", 1, prices.at(i), quantities.at(i)}));
        QVERIFY(add({"gone", "r-1", 1, 999, 1, {}, 5}));
        const QList<AcquiringItem> cart = builder().getCart(amount, "r-1", "CODE");
        QCOMPARE(cart.size(), prices.size());
        for (int i = 0; i < cart.size(); ++i) {
            QCOMPARE(cart.at(i).price, shares.at(i));
            QCOMPARE(cart.at(i).quantity, quantities.at(i));
            QCOMPARE(cart.at(i).basePrice, i == 0 ? firstBasePrice : prices.at(i));
            QCOMPARE(cart.at(i).userCode, "CODE");
            QCOMPARE(cart.at(i).receiptUuid, "r-1");
            QCOMPARE(cart.at(i).itemUuid, QStringLiteral("i-%1").arg(i));
        }
        QCOMPARE(cart.first().title, "Суп");
        QCOMPARE(cart.first().vat, "vat20");
        QCOMPARE(cart.first().tin, "7701234567");
        QVERIFY(builder().getCart(100, "no-such", {}).isEmpty());
    }

    void returnCartIsWhatRemains()
    {
        QVERIFY(add({"s-1", "sale", 1, 200, 3}));
        QVERIFY(add({"s-2", "sale", 2, 1000, 0.5}));
        QVERIFY(add({"s-3", "sale", 2, 1000, 2.5}));
        QVERIFY(add({"s-4", "sale", 1, 300, 1}));
        QVERIFY(add({"s-5", "sale", 1, 400, 2}));
        QVERIFY(add({"x-1", "ret", 1, 200, 1, "s-1"}));
        QVERIFY(add({"x-4", "ret", 1, 300, 1, "s-4"}));
        QVERIFY(add({"old", "ret-0", 1, 400, 1, "s-5", 9}));
        for (int amount : {0, 12345}) {
            auto future = builder().getReturnCart(amount, "ret");
            QVERIFY(TestSupport::waitFor(future));
            const QList<AcquiringItem> cart = future.result();
            QStringList lines;
            for (const AcquiringItem &item : cart)
                lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                             .arg(item.itemUuid, item.title)
                             .arg(item.quantity)
                             .arg(item.price)
                             .arg(item.basePrice)
                             .arg(item.receiptUuid + (item.userCode.isEmpty() ? "" : " code"));
            QCOMPARE(lines, QStringList({"s-1 Суп 2 400 200 sale", "s-3 Сыр 2 2000 1000 sale"}));
            QVERIFY(cart.first().tin == "7701234567" && cart.last().tin.isEmpty() && cart.last().isBulk);
        }
        auto none = builder().getReturnCart(0, "no-such");
        QVERIFY(TestSupport::waitFor(none));
        QVERIFY(none.result().isEmpty());
    }
};

QTEST_MAIN(TestAcquiringCart)
#include "tst_acquiringcart.moc"
