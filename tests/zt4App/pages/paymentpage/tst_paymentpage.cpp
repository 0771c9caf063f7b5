#include "pages/paymentpage/PaymentPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include "support/QueryFixtures.h"
#include "zt4App/pages/PageWorld.h"

// The payment page over a real migrated point database: the bonuses the
// payment accrues (only the latest computation standing) and the check made
// before paying.
class TestPaymentPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<PaymentPage> m_page;
    int m_orders = 0;

    void selectOrder(const QString &clientUuid, const QString &uuid = QString())
    {
        Order order;
        order.uuid = uuid.isEmpty() ? TestSupport::fixtureUuid('o', ++m_orders) : uuid;
        order.client_uuid = clientUuid;
        m_world->env.order.set(order);
    }
    bool addClient(const QString &uuid, int discountId)
    {
        return m_world->db.add("client", {{"uuid", uuid}, {"discount_id", discountId}, {"total_spent", 0}});
    }
    // A programme that accrues a fixed sum, so the items' total does not matter.
    bool addProgramme(int id, const QString &type, int sum, bool active = true)
    {
        return m_world->db.add("discount", {{"id", id}, {"type", type}, {"percent", 0}, {"sum", sum},
                                            {"is_active", active ? 1 : 0}});
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        QVERIFY(addProgramme(1, QStringLiteral("client_bonus"), 500));
        QVERIFY(addProgramme(2, QStringLiteral("client_bonus"), 300));
        QVERIFY(addProgramme(3, QStringLiteral("client_simple"), 700));
        QVERIFY(addProgramme(4, QStringLiteral("client_bonus"), 900, false));
        QVERIFY(addClient(QStringLiteral("bonus-500"), 1));
        QVERIFY(addClient(QStringLiteral("bonus-300"), 2));
        QVERIFY(addClient(QStringLiteral("simple"), 3));
        QVERIFY(addClient(QStringLiteral("inactive"), 4));
        QVERIFY(addClient(QStringLiteral("no-programme"), 0));
        m_page = std::make_unique<PaymentPage>(&m_world->env, m_world->services(),
                                               m_world->qmlEnv.receiptItemViewModel());
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
    }

    void bonusesFollowTheClientsProgramme_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("bonuses");
        QTest::newRow("bonus programme") << "bonus-300" << 300;
        QTest::newRow("order without a client") << "" << 0;
        QTest::newRow("discount of another type") << "simple" << 0;
        QTest::newRow("inactive programme") << "inactive" << 0;
        QTest::newRow("client without a programme") << "no-programme" << 0;
        QTest::newRow("client not stored") << "nobody" << 0;
    }
    void bonusesFollowTheClientsProgramme()
    {
        QFETCH(QString, client);
        QFETCH(int, bonuses);
        // The previous order's client had a programme: nothing of it may stay.
        selectOrder(QStringLiteral("bonus-500"));
        m_page->enabled();
        QTRY_COMPARE(m_page->paymentBonuses(), 500);
        m_page->disabled();

        QSignalSpy changed(m_page.get(), &PaymentPage::paymentBonusesChanged);
        selectOrder(client);
        m_page->enabled();
        if (client.isEmpty())
            QCOMPARE(changed.count(), 1);
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_page->paymentBonuses(), bonuses);
        m_page->disabled();
    }

    // Two computations may finish in either order: the later one started stands.
    void onlyTheLatestComputationApplies_data()
    {
        QTest::addColumn<QString>("later");
        QTest::addColumn<int>("bonuses");
        QTest::newRow("then an order without a client") << "" << 0;
        QTest::newRow("then another client") << "bonus-300" << 300;
        QTest::newRow("then a client of another programme type") << "simple" << 0;
    }
    void onlyTheLatestComputationApplies()
    {
        QFETCH(QString, later);
        QFETCH(int, bonuses);
        selectOrder(QStringLiteral("bonus-500"));
        m_page->caclPaymentBonuses();
        selectOrder(later);
        m_page->caclPaymentBonuses();
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(m_page->paymentBonuses(), bonuses);
    }

    void checkBeforePaying_data()
    {
        using QueryFixtures::ReceiptRow;
        QTest::addColumn<QList<ReceiptRow>>("receipts");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("answer");
        const QString order = TestSupport::fixtureUuid('o', 900);
        const QString r1 = TestSupport::fixtureUuid('r', 1);
        const QString r2 = TestSupport::fixtureUuid('r', 2);
        const ReceiptRow open{.uuid = r1, .order = order, .shift = "s1"};
        const ReceiptRow paid{.uuid = r2, .order = order, .shift = "s1", .paid = true};
        const ReceiptRow printed{.uuid = r2, .order = order, .shift = "s1", .printed = true};
        QTest::newRow("receipt not stored") << QList<ReceiptRow>{open} << TestSupport::fixtureUuid('r', 9)
                                            << "Чек не найден";
        QTest::newRow("paid receipt") << QList<ReceiptRow>{open, paid} << r2 << "Присутствует оплаченный чек";
        QTest::newRow("printed receipt") << QList<ReceiptRow>{open, printed} << r2 << "Присутствует распечатанный чек";
        QTest::newRow("open receipt") << QList<ReceiptRow>{open, printed} << r1 << "";
        QTest::newRow("order: second receipt printed") << QList<ReceiptRow>{open, printed} << ""
                                                       << "Присутствует распечатанный чек";
        QTest::newRow("order: paid receipt deleted")
            << QList<ReceiptRow>{open, ReceiptRow{.uuid = r2, .order = order, .shift = "s1", .paid = true,
                                                  .deletedAt = 100}}
            << "" << "";
        QTest::newRow("order: paid return receipt")
            << QList<ReceiptRow>{open, ReceiptRow{.uuid = r2, .order = order, .shift = "s1", .type = "return",
                                                  .paid = true}}
            << "" << "";
        QTest::newRow("order without receipts") << QList<ReceiptRow>{} << "" << "";
    }
    void checkBeforePaying()
    {
        QFETCH(QList<QueryFixtures::ReceiptRow>, receipts);
        QFETCH(QString, asked);
        QFETCH(QString, answer);
        const QString order = TestSupport::fixtureUuid('o', 900);
        QVERIFY(QueryFixtures::addOrder(m_world->db, {.uuid = order, .shift = "s1"}));
        for (const QueryFixtures::ReceiptRow &row : std::as_const(receipts))
            QVERIFY(QueryFixtures::addReceipt(m_world->db, row));
        selectOrder(QString(), order);
        QCOMPARE(m_page->checkIsPaid(asked), answer);
    }
};

Q_DECLARE_METATYPE(QList<QueryFixtures::ReceiptRow>)
QTEST_MAIN(TestPaymentPage)
#include "tst_paymentpage.moc"
