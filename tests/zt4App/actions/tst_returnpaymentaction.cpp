#include "ActionTestCase.h"

#include "pages/returnorderpage/ReturnOrderPage.h"
#include "services/useraccess/UserAccessService.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr auto kFirst = "7e000000-0000-4000-8000-000000000001";
constexpr auto kSecond = "7e000000-0000-4000-8000-000000000002";
constexpr auto kReturnReceipt = "7e000000-0000-4000-8000-0000000000aa";
constexpr auto kSoup = "1a000000-0000-4000-8000-000000000001";
constexpr auto kTea = "1a000000-0000-4000-8000-000000000002";
constexpr auto kCake = "1a000000-0000-4000-8000-000000000003";
constexpr int kEditOrderRight = 9;
} // namespace

// The return page's return button: what reaches the return flow, and where
// the page stands afterwards: on the same receipt, on the next one, or done.
class TestReturnPaymentAction : public QObject, public ActionTestCase
{
    Q_OBJECT

    std::unique_ptr<ReturnOrderPage> m_page;
    int m_returned = 0;

    bool addReceipt(const QString &uuid, int total, qint64 createdAt)
    {
        return insert(QStringLiteral("receipt"), {{"uuid", uuid},
                                                  {"order_uuid", QString::fromLatin1(kOrder)},
                                                  {"shift_uuid", kShift},
                                                  {"type", "full"},
                                                  {"is_paid", 1},
                                                  {"total_amount", total},
                                                  {"created_at", createdAt},
                                                  {"updated_at", createdAt}})
               && insert(QStringLiteral("receipt_payment"), {{"uuid", QString(uuid).replace(0, 2, "9a")},
                                                             {"payment_type_id", 2},
                                                             {"receipt_uuid", uuid},
                                                             {"amount", total},
                                                             {"created_at", createdAt},
                                                             {"updated_at", createdAt}});
    }

    bool addLine(const QString &uuid, const QString &receipt, int menuId, int total)
    {
        return insert(QStringLiteral("receipt_item"), {{"uuid", uuid},
                                                       {"receipt_uuid", receipt},
                                                       {"menu_id", menuId},
                                                       {"quantity", 1},
                                                       {"total", total},
                                                       {"created_at", 1700000000},
                                                       {"updated_at", 1700000000}});
    }

    // What the return flow writes for a line: a live line giving it back.
    bool markReturned(const QString &sold)
    {
        return insert(QStringLiteral("receipt_item"), {{"uuid", QStringLiteral("2b000000-0000-4000-8000-%1").arg(++m_returned, 12, 10, QLatin1Char('0'))},
                                                       {"receipt_uuid", kReturnReceipt},
                                                       {"return_uuid", sold},
                                                       {"menu_id", 0},
                                                       {"quantity", 1},
                                                       {"created_at", 1700000500},
                                                       {"updated_at", 1700000500}});
    }

    // Ticks the shown lines of these uuids.
    bool check(const QStringList &uuids)
    {
        ReturnReceiptItemViewModel *items = m_page->receiptItemViewModel();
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

    bool unlocked() const
    {
        return prop("returnorderpage", "enabled").toBool() && !prop("returnorderpage.waiter", "visible").toBool();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        RecordedFlows::instance().stand(QStringLiteral("return_payment"));
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1, kShift, {{"is_paid", 1}}));
        QVERIFY(insert(QStringLiteral("payment_type"), {{"id", 2}, {"type", "cash"}, {"name", "Наличные"},
                                                        {"is_fiscal", 1}, {"is_active", 1}, {"icon", ""},
                                                        {"created_at", 1700000000}, {"updated_at", 1700000000}}));
        QVERIFY(addReceipt(kFirst, 30000, 1700000000));
        QVERIFY(addReceipt(kSecond, 12000, 1700000100));
        QVERIFY(addLine(kSoup, kFirst, 31, 20000));
        QVERIFY(addLine(kTea, kFirst, 32, 10000));
        QVERIFY(addLine(kCake, kSecond, 33, 12000));
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        order.is_paid = true;
        env().order.set(order);
        m_page = std::make_unique<ReturnOrderPage>(&env(), services());
        pages.returnOrderPage = m_page.get();
        QVERIFY(TestSupport::waitFor(m_page->showCurrentOrder(), 30000));
        QCOMPARE(m_page->firstReceiptUuid(), QString::fromLatin1(kFirst));
        QCOMPARE(shownLines().size(), 2);
        // The page opens with every line ticked; each case ticks its own.
        m_page->receiptItemViewModel()->fullChecked(false);
        QVERIFY(m_page->receiptItemViewModel()->toJson().isEmpty());
    }
    void cleanup()
    {
        dropActions();
        m_page.reset();
    }

    // The checked lines go to the flow with what the page sent; the page then
    // stays on the receipt, moves on to the next one, or ends the return.
    void returned_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("returned");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("finished");

        QTest::newRow("part of a receipt: it stays")
            << QStringList{kSoup} << QStringList{kSoup} << "" << QStringList{kTea} << 0;
        QTest::newRow("the receipt's last lines: the next receipt")
            << QStringList{kSoup, kTea} << QStringList{kSoup, kTea} << kSecond << QStringList{kCake} << 0;
        QTest::newRow("nothing left anywhere: the return is over")
            << QStringList{kSoup, kTea} << QStringList{kSoup, kTea, kCake} << "" << QStringList() << 1;
    }

    void returned()
    {
        QFETCH(QStringList, checked);
        QFETCH(QStringList, returned);
        QFETCH(QString, current);
        QFETCH(QStringList, lines);
        QFETCH(int, finished);
        QVERIFY(check(checked));
        for (const QString &sold : returned)
            QVERIFY(markReturned(sold));
        start(QStringLiteral("return_payment"), {{"receipt_uuid", kFirst}, {"client", "page"}});
        QVERIFY(endedNormally(30000));

        const auto made = calls();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().name, QStringLiteral("return_payment"));
        QCOMPARE(made.first().args.value("receipt_uuid").toString(), QString::fromLatin1(kFirst));
        QCOMPARE(made.first().args.value("client").toString(), QStringLiteral("page"));
        QStringList sent;
        for (const QJsonValue &line : made.first().args.value("items").toArray())
            sent << line.toObject().value("uuid").toString();
        QCOMPARE(sent, checked);

        QVERIFY(unlocked());
        QCOMPARE(prop("returnorderpage", "currentReceiptUuid").toString(), current);
        if (finished == 0)
            QCOMPARE(shownLines(), lines);
        QTRY_COMPARE_WITH_TIMEOUT(prop("returnorderpage", "finishedCount").toInt(), finished, 30000);
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(prop("returnorderpage", "finishedCount").toInt(), finished);
        if (current == QLatin1String(kSecond)) {
            // The next receipt is chosen: ticked, its base amount and its payments shown.
            NotReturnReceiptViewModel *receipts = m_page->receiptViewModel();
            QCOMPARE(receipts->rowCount(), 1);
            QCOMPARE(receipts->index(0, 0).data(NotReturnReceiptViewModel::CheckedRole).toBool(), true);
            QCOMPARE(m_page->receiptBaseAmount(), 12000);
            NotReturnReceiptPaymentViewModel *payments = m_page->paymentTypeViewModel();
            QCOMPARE(payments->rowCount(), 1);
            QCOMPARE(payments->index(0, 0).data(NotReturnReceiptPaymentViewModel::ReceiptUuidRole).toString(),
                     QString::fromLatin1(kSecond));
        }
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // Nothing checked, a refused right or a failed return: shown, nothing
    // reloaded, and the page usable again.
    void notReturned_data()
    {
        QTest::addColumn<bool>("withCheck");
        QTest::addColumn<bool>("withRight");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("nothing checked") << false << true << QJsonArray{false} << QStringList()
                                         << "Не выбраны позиции для возврата";
        QTest::newRow("no right") << true << false << QJsonArray{false} << QStringList() << "Недостаточно прав";
        QTest::newRow("the return fails") << true << true << QJsonArray{"Ошибка возврата", "Терминал недоступен"}
                                          << QStringList{"return_payment"} << "Ошибка возврата";
    }

    void notReturned()
    {
        QFETCH(bool, withCheck);
        QFETCH(bool, withRight);
        QFETCH(QJsonArray, answer);
        QFETCH(QStringList, flows);
        QFETCH(QString, shownTitle);
        if (withCheck)
            QVERIFY(check({kSoup}));
        if (!withRight)
            logInWith(allowedBut(kEditOrderRight, QLatin1Char('d')));
        RecordedFlows::instance().answer("return_payment", answer);
        start(QStringLiteral("return_payment"), {{"receipt_uuid", kFirst}});
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), flows);
        QVERIFY(unlocked());
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "text").toString(), shownTitle, 30000);
        QCOMPARE(shownLines(), (QStringList{kSoup, kTea}));
        QCOMPARE(prop("returnorderpage", "finishedCount").toInt(), 0);
    }

    // A declined PIN ends the action with the page usable again.
    void declinedPinUnlocks()
    {
        QVERIFY(check({kSoup}));
        logInWith(allowedBut(kEditOrderRight, QLatin1Char('i')));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("return_payment"), {{"receipt_uuid", kFirst}});
        QVERIFY(!prop("returnorderpage", "enabled").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(pin.size(), 1, 30000);
        QVERIFY(stillWaiting());
        core().services().userAccessService->reject();
        QVERIFY(endedNormally(30000));
        QVERIFY(flowNames().isEmpty());
        QVERIFY(unlocked());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }
};

QTEST_MAIN(TestReturnPaymentAction)
#include "tst_returnpaymentaction.moc"
