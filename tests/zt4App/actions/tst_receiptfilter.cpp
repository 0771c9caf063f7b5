#include "ActionTestCase.h"
#include "PaymentControllers.h"

#include <QTest>

namespace {
constexpr auto kKitchen = "7e000000-0000-4000-8000-000000000001";
constexpr auto kBar = "7e000000-0000-4000-8000-000000000002";
} // namespace

// The payment page's receipt chips: a chip narrows the page to its receipt,
// "Все" widens it to the whole order, which receipts of two legal entities
// pay only in cash.
class TestReceiptFilter : public QObject, public ActionTestCase
{
    Q_OBJECT

    std::unique_ptr<PaymentControllers> m_pages;

    bool addReceipt(const QString &uuid, int legalEntity, const QString &line, int total)
    {
        return insert(QStringLiteral("receipt"), {{"uuid", uuid},
                                                  {"order_uuid", QString::fromLatin1(kOrder)},
                                                  {"shift_uuid", kShift},
                                                  {"type", "full"},
                                                  {"legal_entity_id", legalEntity},
                                                  {"is_paid", 0},
                                                  {"created_at", 1700000000},
                                                  {"updated_at", 1700000000}})
               && insert(QStringLiteral("receipt_item"), {{"uuid", line},
                                                          {"receipt_uuid", uuid},
                                                          {"menu_id", 31},
                                                          {"quantity", 1},
                                                          {"total", total},
                                                          {"created_at", 1700000000},
                                                          {"updated_at", 1700000000}});
    }

    bool paymentType(int id, const QString &type)
    {
        return insert(QStringLiteral("payment_type"), {{"id", id},
                                                       {"type", type},
                                                       {"name", type},
                                                       {"is_fiscal", 1},
                                                       {"is_active", 1},
                                                       {"icon", ""},
                                                       {"created_at", 1700000000 + id},
                                                       {"updated_at", 1700000000 + id}});
    }

    QStringList offeredTypes() const
    {
        QAbstractItemModel *types = m_pages->payment.paymentTypeViewModel();
        const int role = types->roleNames().key(QByteArrayLiteral("typeRole"));
        QStringList list;
        for (int row = 0; row < types->rowCount(); ++row)
            list << types->index(row, 0).data(role).toString();
        return list;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        QVERIFY(addReceipt(kKitchen, 1, "1a000000-0000-4000-8000-000000000001", 10000));
        QVERIFY(addReceipt(kBar, 2, "1a000000-0000-4000-8000-000000000002", 25000));
        QVERIFY(paymentType(2, QStringLiteral("cash")));
        QVERIFY(paymentType(3, QStringLiteral("card")));
        QVERIFY(TestSupport::waitFor(env().paymentTypeModel.update(), 30000));
        m_pages = std::make_unique<PaymentControllers>(&env(), services());
        pages.menuPage = &m_pages->menu;
        pages.paymentPage = &m_pages->payment;
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        env().order.set(order);
        m_pages->payment.enabled();
        QTRY_COMPARE_WITH_TIMEOUT(m_pages->payment.receiptViewModel()->rowCount(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pages->menu.totalAmount(), 35000, 30000);
    }
    void cleanup()
    {
        dropActions();
        if (m_pages)
            m_pages->payment.disabled();
        m_pages.reset();
    }

    void chips_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QStringList>("types");

        const QStringList all{"cash", "card"};
        QTest::newRow("kitchen chip") << QJsonObject{{"uuid", kKitchen}} << "" << kKitchen << 10000 << all;
        QTest::newRow("bar chip") << QJsonObject{{"uuid", kBar}} << kKitchen << kBar << 25000 << all;
        QTest::newRow("Все after a chip: the order, cash only")
            << QJsonObject{{"uuid", ""}} << kKitchen << "" << 35000 << QStringList{"cash"};
        QTest::newRow("no uuid: the receipt the panel shows")
            << QJsonObject() << kBar << kBar << 25000 << all;
        QTest::newRow("a receipt not stored: nothing to pay")
            << QJsonObject{{"uuid", "7e000000-0000-4000-8000-0000000000ff"}} << "" << "7e000000-0000-4000-8000-0000000000ff"
            << 0 << all;
    }

    void chips()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, shownBefore);
        QFETCH(QString, receipt);
        QFETCH(int, amount);
        QFETCH(QStringList, types);
        if (!shownBefore.isEmpty())
            m_pages->payment.filterReceiptItemViewModel()->filterByReceiptUuid(shownBefore);
        item("paymentpage.infoWidget")->setProperty("currentReceiptUuid", shownBefore);
        start(QStringLiteral("filter_receipt_item_action"), args);
        QVERIFY(endedNormally(30000));
        QCOMPARE(m_pages->payment.filterReceiptItemViewModel()->receiptUuid(), receipt);
        QCOMPARE(m_pages->payment.paymentTypeViewModel()->totalAmount(), amount);
        QCOMPARE(offeredTypes(), types);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
        QCOMPARE(prop("paymentpage.payOrCancel", "visible").toBool(), false);
    }

    // A sale cut short after the kitchen receipt's document, with the bar
    // receipt's card share of 100 ₽ charged: opening the payment page again,
    // going back to the whole order or to the bar receipt's chip asks only
    // for what is left of the bar
    // receipt (250 ₽ less its standing charge), which its own payment types pay.
    void partlyFiscalisedAsksWhatIsLeft_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("payment page opened") << "payment_clicked" << QJsonObject();
        QTest::newRow("Все") << "filter_receipt_item_action" << QJsonObject{{"uuid", ""}};
        QTest::newRow("bar chip") << "filter_receipt_item_action" << QJsonObject{{"uuid", kBar}};
    }

    void partlyFiscalisedAsksWhatIsLeft()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = 1 WHERE uuid = ?"), {kKitchen}));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number) "
                                    "VALUES ('f-1', ?, 'sell', 12)"),
                     {kKitchen}));
        for (const auto &[uuid, receipt, type, amount, charge] :
             {std::tuple{"p-1", kKitchen, 3, 5000, "op-1"}, std::tuple{"p-2", kKitchen, 2, 5000, ""},
              std::tuple{"p-3", kBar, 3, 10000, "op-2"}, std::tuple{"p-4", kBar, 2, 15000, ""}}) {
            // The bar receipt's cash share was never taken: only its card charge stands.
            if (QLatin1String(uuid) == QLatin1String("p-4"))
                continue;
            QVERIFY(insert(QStringLiteral("receipt_payment"), {{"uuid", uuid},
                                                               {"receipt_uuid", receipt},
                                                               {"payment_type_id", type},
                                                               {"amount", amount},
                                                               {"system_uuid", charge},
                                                               {"created_at", 1700000100},
                                                               {"updated_at", 1700000100}}));
        }
        start(action, args);
        QVERIFY(endedNormally(30000));
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
        PaymentTypeViewModel *types = m_pages->payment.paymentTypeViewModel();
        QCOMPARE(types->totalAmount(), 15000);
        // One receipt is left, of one legal entity: not cash only.
        QCOMPARE(offeredTypes(), (QStringList{"cash", "card"}));
    }

    // A read that fails is shown, and the action still ends.
    void failedReadShown()
    {
        QVERIFY(exec(QStringLiteral("DROP TABLE receipt")));
        start(QStringLiteral("filter_receipt_item_action"), {{"uuid", kKitchen}});
        QVERIFY(endedNormally(30000));
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), 1, 30000);
        QVERIFY(!prop("main.status_dialog", "text").toString().isEmpty());
    }
};

QTEST_MAIN(TestReceiptFilter)
#include "tst_receiptfilter.moc"
