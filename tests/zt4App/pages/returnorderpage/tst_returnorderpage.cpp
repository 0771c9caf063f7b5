#include "pages/returnorderpage/ReturnOrderPage.h"

#include "app/AppServices.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnReceiptPaymentCommand.h"

#include "records/Order.h"
#include "support/ReturnFixtures.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QMetaProperty>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

using namespace ReturnFixtures;
using ItemRoles = ReturnReceiptItemViewModel::Roles;
using ReceiptRoles = NotReturnReceiptViewModel::Roles;
using PaymentRoles = NotReturnReceiptPaymentViewModel::Roles;

namespace {

template <typename List>
struct Held : List
{
    static std::shared_ptr<QMutex> lockOf(List &list) { return list.*(&Held::lock); }
};

QStringList column(const QAbstractItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 0).data(role).toString();
    return values;
}

bool shown(const VoidFuture &future)
{
    return TestSupport::waitFor(future, 30000) && !future.isCanceled() && TestSupport::settlePoolWork();
}

} // namespace

// The return page over a partly returned order: the receipt it chooses on
// opening, the amounts it publishes while the cashier ticks, picks of another
// receipt that overlap, and an order with nothing left to return.
class TestReturnOrderPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<ReturnOrderPage> m_page;

    void makeCurrent(const QString &orderUuid)
    {
        Order order = m_world->env.order.value();
        order.set_uuid(orderUuid);
        order.set_updated_at(order.updated_at + 1);
        m_world->env.order.set(order);
    }

    // Opens the page for an order as QML does and waits until it shows it.
    void open(const QString &orderUuid)
    {
        makeCurrent(orderUuid);
        QSignalSpy base(m_page.get(), &ReturnOrderPage::receiptBaseAmountChanged);
        m_page->enabled();
        QVERIFY(QTest::qWaitFor([&] { return base.count() > 0; }, 30000));
        QVERIFY(TestSupport::settlePoolWork());
    }

    QStringList itemUuids() const { return column(m_page->receiptItemViewModel(), ItemRoles::UuidRole); }
    QStringList paymentValues() const { return column(m_page->paymentTypeViewModel(), PaymentRoles::ValueRole); }

    void showsMain()
    {
        QCOMPARE(itemUuids(), (QStringList{"s1", "sb", "ch", "w1", "w2", "md", "p1", "p2"}));
        QCOMPARE(paymentValues(), (QStringList{"200000", "40233", "600", "1500"}));
        QCOMPARE(m_page->receiptAmount(), 238100);
        QCOMPARE(m_page->receiptBaseAmount(), 240833);
        QVERIFY(m_page->isFullChecked());
    }

    void showsTea()
    {
        QCOMPARE(itemUuids(), QStringList{"t1"});
        QCOMPARE(paymentValues(), QStringList{"4000"});
        QCOMPARE(m_page->receiptAmount(), 4000);
        QCOMPARE(m_page->receiptBaseAmount(), 4000);
        QVERIFY(m_page->isFullChecked());
    }

    void showsNothing()
    {
        QCOMPARE(m_page->receiptViewModel()->rowCount(), 0);
        QCOMPARE(m_page->receiptItemViewModel()->rowCount(), 0);
        QCOMPARE(m_page->paymentTypeViewModel()->rowCount(), 0);
        QCOMPARE(m_page->receiptItemViewModel()->toJson(), QJsonArray());
        QCOMPARE(m_page->receiptAmount(), 0);
        QCOMPARE(m_page->receiptBaseAmount(), 0);
        QCOMPARE(m_page->firstReceiptUuid(), QString());
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        QVERIFY(fill(m_world->db));
        m_page = std::make_unique<ReturnOrderPage>(&m_world->env, m_world->services());
        for (QAbstractItemModel *list : QList<QAbstractItemModel *>{
                 m_page->receiptViewModel(), m_page->receiptItemViewModel(), m_page->paymentTypeViewModel()})
            new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_page.reset();
        m_world.reset();
    }

    void publishesItsListsAndAmounts()
    {
        const QMetaObject *meta = m_page->metaObject();
        for (const char *name : {"receiptViewModel", "paymentTypeViewModel", "receiptItemViewModel"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QVERIFY2(property.isValid() && property.isConstant(), name);
        }
        for (const char *name : {"receiptAmount", "receiptBaseAmount", "isFullChecked"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QVERIFY2(property.isValid() && property.hasNotifySignal() && !property.isWritable(), name);
        }
        QCOMPARE(m_page->property("receiptItemViewModel").value<ReturnReceiptItemViewModel *>(),
                 m_page->receiptItemViewModel());
        QCOMPARE(m_page->receiptAmount(), 0);
        QCOMPARE(m_page->receiptBaseAmount(), 0);
        QVERIFY(!m_page->isFullChecked());
        QCOMPARE(m_page->firstReceiptUuid(), QString());
    }

    void openingChoosesTheFirstReceipt()
    {
        QSignalSpy amount(m_page.get(), &ReturnOrderPage::receiptAmountChanged);
        QSignalSpy full(m_page.get(), &ReturnOrderPage::isFullCheckedChanged);
        open(kOrder);
        QCOMPARE(column(m_page->receiptViewModel(), ReceiptRoles::UuidRole), (QStringList{kMain, kTea}));
        QCOMPARE(column(m_page->receiptViewModel(), ReceiptRoles::CheckedRole), (QStringList{"true", "false"}));
        QCOMPARE(m_page->firstReceiptUuid(), kMain);
        showsMain();
        QVERIFY(amount.count() > 0);
        QVERIFY(full.count() > 0);

        // A chip tapped: the other receipt, while the first stays the one for a return without a pick.
        QVERIFY(m_page->receiptViewModel()->setData(m_page->receiptViewModel()->index(1), true,
                                                    ReceiptRoles::CheckedRole));
        QVERIFY(shown(m_page->filterByReceiptUuid(kTea)));
        showsTea();
        QCOMPARE(m_page->firstReceiptUuid(), kMain);

        m_page->updateReceiptBaseAmount(kMain);
        QCOMPARE(m_page->receiptBaseAmount(), 240833);
        m_page->updateReceiptBaseAmount(QStringLiteral("r-gone"));
        QCOMPARE(m_page->receiptBaseAmount(), 0);
    }

    void theAmountsFollowTheTicks()
    {
        open(kOrder);
        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
        QSignalSpy amount(m_page.get(), &ReturnOrderPage::receiptAmountChanged);
        // Two of three soups: 10100 × 2 ÷ 3.
        QVERIFY(items->setData(items->index(0), 2, ItemRoles::QuantityRole));
        QCOMPARE(m_page->receiptAmount(), 234733);
        QVERIFY(m_page->isFullChecked());
        QVERIFY(items->setData(items->index(2), false, ItemRoles::IsCheckRole));
        QCOMPARE(m_page->receiptAmount(), 209733);
        QVERIFY(!m_page->isFullChecked());
        // The cheese comes back whole; the soups keep the two chosen.
        items->fullChecked(true);
        QCOMPARE(m_page->receiptAmount(), 234733);
        QVERIFY(m_page->isFullChecked());
        items->fullChecked(false);
        QCOMPARE(m_page->receiptAmount(), 0);
        QVERIFY(!m_page->isFullChecked());
        QCOMPARE(amount.count(), 4);
        QCOMPARE(m_page->receiptBaseAmount(), 240833);
    }

    // What the page shows by each payment is what the return pays out by it, summing to the money
    // of the ticked lines: a bill of a 120,00 tea and a 480,00 steak (20,00 of bonuses spent on
    // it), paid 280,00 in cash and 300,00 by card.
    void showsWhatTheReturnPaysOut_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("paidOut");
        QTest::addColumn<int>("bonusBack");
        QTest::addColumn<int>("money");
        QTest::newRow("the tea") << QStringList{"bt"} << QStringList{"1 5793", "2 6207"} << 0 << 12000;
        QTest::newRow("the steak") << QStringList{"bs"} << QStringList{"1 22207", "2 23793"} << 2000 << 46000;
        QTest::newRow("the whole bill") << QStringList{"bt", "bs"} << QStringList{"1 28000", "2 30000"} << 2000
                                        << 58000;
    }
    void showsWhatTheReturnPaysOut()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, paidOut);
        QFETCH(int, bonusBack);
        QFETCH(int, money);
        const QString bill = QStringLiteral("r-bill");
        QVERIFY(m_world->db.add("order", {{"uuid", "o-bill"}, {"shift_uuid", "s-bill"}, {"is_paid", 1}}));
        QVERIFY(receipt(m_world->db, bill, {{"order_uuid", "o-bill"}, {"total_amount", 58000}, {"created_at", 400}}));
        QVERIFY(line(m_world->db, "bt", bill, Tea, 12000, 60));
        QVERIFY(line(m_world->db, "bs", bill, Soup, 46000, 61, {{"expense_bonus", 2000}}));
        QVERIFY(payment(m_world->db, "pay-bill-cash", bill, 1, 28000, 401, {{"id", 41}}));
        QVERIFY(payment(m_world->db, "pay-bill-card", bill, 2, 30000, 402, {{"id", 42}}));
        open(QStringLiteral("o-bill"));
        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
        for (int row = 0; row < items->rowCount(); ++row) {
            if (!ticked.contains(items->index(row).data(ItemRoles::UuidRole).toString()))
                QVERIFY(items->setData(items->index(row), false, ItemRoles::IsCheckRole));
        }

        NotReturnReceiptPaymentViewModel *payments = m_page->paymentTypeViewModel();
        const auto shown = [payments] {
            QStringList out;
            for (int row = 0; row < payments->rowCount(); ++row) {
                const QModelIndex index = payments->index(row);
                if (!index.data(PaymentRoles::UuidRole).toString().isEmpty())
                    out << QStringLiteral("%1 %2").arg(index.data(PaymentRoles::TypeRole).toString() == "cash" ? 1 : 2)
                               .arg(index.data(PaymentRoles::ReturnRole).toInt());
            }
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), paidOut, 30000);
        QCOMPARE(payments->index(payments->rowCount() - 1).data(PaymentRoles::ReturnRole).toInt(), bonusBack);

        // The return itself, of what the page sends.
        AppServices services;
        services.logicService = &m_world->logic;
        ReturnReceiptPaymentCommand command(
            &m_world->env, services,
            {{QStringLiteral("receipt_uuid"), bill}, {QStringLiteral("items"), items->toJson()}});
        const QFuture<FlowResult> up = command.up();
        QVERIFY(TestSupport::waitFor(up, 30000));
        QVERIFY(up.result().isEmpty());
        QCOMPARE(m_world->db.rows(QStringLiteral(
                     "SELECT p.payment_type_id || ' ' || p.amount FROM receipt_payment p JOIN receipt r "
                     "ON r.uuid = p.receipt_uuid WHERE r.type = 'return' AND r.order_uuid = 'o-bill' "
                     "ORDER BY p.payment_type_id")),
                 paidOut);
        int sum = 0;
        for (const QString &paid : paidOut)
            sum += paid.section(QLatin1Char(' '), 1).toInt();
        QCOMPARE(sum, money);
    }

    void twoQuickPicksEndOnTheSecond_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("held");
        // Held lists answer only when let go, and then race; repeated, either answer may come first.
        for (int round = 0; round < 4; ++round) {
            for (const char *held : {"items", "payments", "both"}) {
                QTest::addRow("tea after main, %s held, %d", held, round) << kMain << kTea << held;
                QTest::addRow("main after tea, %s held, %d", held, round) << kTea << kMain << held;
            }
        }
        // The first pick's items are in before the second comes; its payments and amounts are not.
        QTest::newRow("tea after main's items") << kMain << kTea << "none";
        QTest::newRow("main after tea's items") << kTea << kMain << "none";
    }

    void twoQuickPicksEndOnTheSecond()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, held);
        open(kOrder);
        QVERIFY(shown(m_page->filterByReceiptUuid(first == kMain ? kTea : kMain)));

        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
        NotReturnReceiptPaymentViewModel *payments = m_page->paymentTypeViewModel();
        QMutex *itemLock = held == QStringLiteral("payments") || held == QStringLiteral("none")
                               ? nullptr
                               : Held<ReturnReceiptItemViewModel>::lockOf(*items).get();
        QMutex *paymentLock = held == QStringLiteral("items") || held == QStringLiteral("none")
                                  ? nullptr
                                  : Held<NotReturnReceiptPaymentViewModel>::lockOf(*payments).get();
        VoidFuture older;
        VoidFuture newer;
        {
            QMutexLocker holdItems(itemLock);
            QMutexLocker holdPayments(paymentLock);
            older = m_page->filterByReceiptUuid(first);
            if (held == QStringLiteral("none")) {
                const QString firstItem = first == kMain ? QStringLiteral("s1") : QStringLiteral("t1");
                QVERIFY(QTest::qWaitFor([&] { return itemUuids().value(0) == firstItem; }, 30000));
            }
            newer = m_page->filterByReceiptUuid(second);
        }
        QVERIFY(shown(older));
        QVERIFY(shown(newer));
        if (second == kMain)
            showsMain();
        else
            showsTea();
    }

    void nothingReturnableEmptiesTheLists()
    {
        open(kOrder);
        showsMain();
        // Every receipt of the order returned meanwhile.
        QVERIFY(m_world->db.exec(QStringLiteral("UPDATE receipt SET is_paid = 0 WHERE uuid IN (?, ?)"), {kMain, kTea}));
        open(kOrder);
        showsNothing();
        QVERIFY(m_page->isFullChecked());

        // No current order at all shows nothing either.
        QVERIFY(m_world->db.exec(QStringLiteral("UPDATE receipt SET is_paid = 1 WHERE uuid IN (?, ?)"), {kMain, kTea}));
        open(kOrder);
        showsMain();
        open(QString());
        showsNothing();
    }

    void aPickStillLoadingIsDroppedWhenNothingIsLeft()
    {
        open(kOrder);
        QVERIFY(m_world->db.exec(QStringLiteral("UPDATE receipt SET is_paid = 0 WHERE uuid IN (?, ?)"), {kMain, kTea}));
        VoidFuture pick;
        {
            QMutexLocker holdItems(Held<ReturnReceiptItemViewModel>::lockOf(*m_page->receiptItemViewModel()).get());
            pick = m_page->filterByReceiptUuid(kTea);
            makeCurrent(kOrder);
            m_page->enabled();
            QVERIFY(QTest::qWaitFor([&] { return m_page->receiptViewModel()->rowCount() == 0; }, 30000));
        }
        QVERIFY(shown(pick));
        showsNothing();
    }

    void leavingKeepsTheListsAndAnotherOrderReloadsThem()
    {
        open(kOrder);
        QSignalSpy receipts(m_page->receiptViewModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy items(m_page->receiptItemViewModel(), &QAbstractItemModel::dataChanged);
        m_page->disabled();
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(receipts.count(), 0);
        QCOMPARE(items.count(), 0);
        showsMain();

        // Another order: one soup of 3333 with 300 of spent bonuses, no payment but the bonus row.
        open(kOtherOrder);
        QCOMPARE(column(m_page->receiptViewModel(), ReceiptRoles::UuidRole), (QStringList{"r-bonus", "r-none"}));
        QCOMPARE(m_page->firstReceiptUuid(), QStringLiteral("r-bonus"));
        QCOMPARE(itemUuids(), QStringList{"b1"});
        QCOMPARE(paymentValues(), QStringList{"300"});
        QCOMPARE(m_page->receiptAmount(), 3633);
        QCOMPARE(m_page->receiptBaseAmount(), 300);
    }

    // The page goes (the window closes) while one of its lists still reads: the reads end
    // without it, and what the page would have shown next is dropped.
    void aPageGoneWhileItsReadRuns_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("the receipts, on opening") << "receipts";
        QTest::newRow("a picked receipt's items") << "items";
        QTest::newRow("a picked receipt's payments") << "payments";
    }

    void aPageGoneWhileItsReadRuns()
    {
        QFETCH(QString, held);
        open(kOrder);
        const std::shared_ptr<QMutex> lock =
            held == QStringLiteral("receipts")
                ? Held<NotReturnReceiptViewModel>::lockOf(*m_page->receiptViewModel())
                : (held == QStringLiteral("items")
                       ? Held<ReturnReceiptItemViewModel>::lockOf(*m_page->receiptItemViewModel())
                       : Held<NotReturnReceiptPaymentViewModel>::lockOf(*m_page->paymentTypeViewModel()));
        VoidFuture shownNext;
        {
            QMutexLocker hold(lock.get());
            shownNext = held == QStringLiteral("receipts") ? m_page->showCurrentOrder()
                                                           : m_page->filterByReceiptUuid(kTea);
            // The payments are read once the items are in.
            if (held == QStringLiteral("payments"))
                QVERIFY(QTest::qWaitFor([&] { return itemUuids() == QStringList{"t1"}; }, 30000));
            m_page.reset();
        }
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(TestSupport::waitFor(shownNext, 30000));
    }
};

QTEST_MAIN(TestReturnOrderPage)
#include "tst_returnorderpage.moc"
