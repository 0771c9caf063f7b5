#include "CorePageServices.h"
#include "StandinRoad.h"
#include "pages/returnorderpage/ReturnOrderPage.h"
#include "support/PaymentFixtures.h"

#include <QTest>

namespace {
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kFirst = TestSupport::fixtureUuid('a', 1);
const QString kSecond = TestSupport::fixtureUuid('a', 2);

QString line(const QString &receipt, int n)
{
    return QStringLiteral("%1-line-%2").arg(receipt).arg(n);
}
} // namespace

// The return page's return button through the real return flow into point.db,
// on the simulated register: a paid order of two cash receipts given back line
// by line, the page staying on a receipt, moving on to the next, and ending.
class TestReturnRoads : public QObject, public PaymentTestCase
{
    Q_OBJECT

    StandinRoad m_road;
    std::unique_ptr<ReturnOrderPage> m_page;

    QObject *item(const char *name) const { return m_road.item(name); }
    QVariant prop(const char *name, const char *property) const { return m_road.prop(name, property); }
    bool endedNormally() { return m_road.endedNormally(); }
    QByteArray told() const { return m_road.told(); }

    PageServices services() { return corePageServices(core().services()); }

    void start(const QString &receipt)
    {
        Pages pages{};
        pages.returnOrderPage = m_page.get();
        m_road.start(QStringLiteral("return_payment"), &core(), &env(), pages, services(), {{"receipt_uuid", receipt}});
    }

    bool paidWithCash(const QString &receipt, int amount, qint64 createdAt)
    {
        return insert(QStringLiteral("receipt_payment"), {{"uuid", QStringLiteral("pay-%1").arg(receipt)},
                                                          {"receipt_uuid", receipt},
                                                          {"payment_type_id", int(SellFixtures::Cash)},
                                                          {"amount", amount},
                                                          {"created_at", createdAt},
                                                          {"updated_at", createdAt}})
               && exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = 1, is_printed = 1, total_amount = ?, "
                                      "created_at = ?, updated_at = ? WHERE uuid = ?"),
                       {amount, createdAt, createdAt, receipt});
    }

    // Ticks the shown lines of these uuids, and only them.
    bool check(const QStringList &uuids)
    {
        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
        items->fullChecked(false);
        int ticked = 0;
        for (int row = 0; row < items->rowCount(); ++row) {
            const QModelIndex index = items->index(row, 0);
            if (uuids.contains(index.data(ReturnReceiptItemViewModel::UuidRole).toString())
                && items->setData(index, true, ReturnReceiptItemViewModel::IsCheckRole))
                ++ticked;
        }
        return ticked == uuids.size();
    }

    QStringList shownLines() const
    {
        QStringList lines;
        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
        for (int row = 0; row < items->rowCount(); ++row)
            lines << items->index(row, 0).data(ReturnReceiptItemViewModel::UuidRole).toString();
        return lines;
    }

    // The sold lines given back by live return lines, sorted.
    QStringList returnedLines() const
    {
        return rows(QStringLiteral("SELECT i.return_uuid FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                   "WHERE r.type = 'return' AND i.deleted_at IS NULL ORDER BY i.return_uuid"));
    }

    // The return receipts as "fiscal paid", each registered and paid back.
    QStringList returnFlags() const
    {
        return rows(QStringLiteral("SELECT is_fiscal || ' ' || is_paid FROM receipt WHERE type = 'return' "
                                   "AND deleted_at IS NULL"));
    }

    bool unlocked() const
    {
        return prop("returnorderpage", "enabled").toBool() && !prop("returnorderpage.waiter", "visible").toBool();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        QVERIFY(preparePoint());
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = QString(20, QLatin1Char('a'));
        user.updated_at = 2;
        env().user.set(user);
        QVERIFY(selectNewOrder(kOrder));
        // A soup of 200,00 and one of 100,00, then a later receipt of one soup of 120,00, all paid in cash.
        QVERIFY(addSale(kOrder, kFirst, {20000, 10000}));
        QVERIFY(addSale(kOrder, kSecond, {12000}));
        QVERIFY(paidWithCash(kFirst, 30000, 1700000100));
        QVERIFY(paidWithCash(kSecond, 12000, 1700000200));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1 WHERE uuid = ?"), {kOrder}));
        Order order = env().order.value();
        order.is_paid = true;
        order.updated_at += 1;
        env().order.set(order);

        const QString failed = m_road.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_page = std::make_unique<ReturnOrderPage>(&env(), services());
        QVERIFY(TestSupport::waitFor(m_page->showCurrentOrder(), 30000));
        QCOMPARE(m_page->firstReceiptUuid(), kFirst);
        QCOMPARE(shownLines().size(), 2);
    }

    void cleanup()
    {
        m_road.dropAction();
        m_page.reset();
        m_road.unload();
        drop();
    }

    // Part of the first receipt: returned on the register, the receipt stays with its other line.
    // Its last line: the page moves on to the second receipt, ticked with its amount, line and
    // payment. The second receipt's line: the return is over, said once.
    void orderReturnedReceiptByReceipt()
    {
        QVERIFY(check({line(kFirst, 0)}));
        start(kFirst);
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(returnedLines(), QStringList{line(kFirst, 0)});
        QCOMPARE(returnFlags(), QStringList{"1 1"});
        QCOMPARE(m_register->sales().size(), 1);
        QVERIFY(unlocked());
        QCOMPARE(prop("returnorderpage", "currentReceiptUuid").toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(shownLines(), QStringList{line(kFirst, 1)}, 30000);
        QCOMPARE(prop("returnorderpage", "finishedCount").toInt(), 0);

        QVERIFY(check({line(kFirst, 1)}));
        start(kFirst);
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(returnedLines(), (QStringList{line(kFirst, 0), line(kFirst, 1)}));
        QCOMPARE(returnFlags(), (QStringList{"1 1", "1 1"}));
        QCOMPARE(m_register->sales().size(), 2);
        QVERIFY(unlocked());
        QCOMPARE(prop("returnorderpage", "currentReceiptUuid").toString(), kSecond);
        QTRY_COMPARE_WITH_TIMEOUT(shownLines(), QStringList{line(kSecond, 0)}, 30000);
        NotReturnReceiptViewModel *receipts = m_page->receiptViewModel();
        QTRY_COMPARE_WITH_TIMEOUT(receipts->rowCount(), 1, 30000);
        QCOMPARE(receipts->index(0, 0).data(NotReturnReceiptViewModel::CheckedRole).toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->receiptBaseAmount(), 12000, 30000);
        NotReturnReceiptPaymentViewModel *payments = m_page->paymentTypeViewModel();
        QTRY_COMPARE_WITH_TIMEOUT(payments->rowCount(), 1, 30000);
        QCOMPARE(payments->index(0, 0).data(NotReturnReceiptPaymentViewModel::ReceiptUuidRole).toString(), kSecond);
        QCOMPARE(prop("returnorderpage", "finishedCount").toInt(), 0);

        QVERIFY(check({line(kSecond, 0)}));
        start(kSecond);
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(returnedLines(), (QStringList{line(kFirst, 0), line(kFirst, 1), line(kSecond, 0)}));
        QCOMPARE(returnFlags(), (QStringList{"1 1", "1 1", "1 1"}));
        QCOMPARE(m_register->sales().size(), 3);
        QVERIFY(unlocked());
        QTRY_COMPARE_WITH_TIMEOUT(prop("returnorderpage", "finishedCount").toInt(), 1, 30000);
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(prop("returnorderpage", "finishedCount").toInt(), 1);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }
};

QTEST_MAIN(TestReturnRoads)
#include "tst_returnroads.moc"
