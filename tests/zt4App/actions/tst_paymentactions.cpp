#include "ActionTestCase.h"

#include <QSignalSpy>
#include <QTest>

// The payment page's opening and the payment itself, with the page's lists
// absent: an empty split, no total.
class TestPaymentActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    void holdOrder(bool paid)
    {
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        order.is_paid = paid;
        env().order.set(order);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
    }
    void cleanup() { dropActions(); }

    void opening_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pageShown");
        QTest::newRow("unpaid order: prepared, then shown") << false << 0 << 1;
        QTest::newRow("paid order: refused, page not shown") << true << 1 << 0;
    }

    void opening()
    {
        QFETCH(bool, paid);
        QFETCH(int, shown);
        QFETCH(int, pageShown);
        holdOrder(paid);
        QVERIFY(insert(QStringLiteral("receipt"), {{"uuid", "7e000000-0000-4000-8000-000000000002"},
                                                   {"order_uuid", QString::fromLatin1(kOrder)},
                                                   {"shift_uuid", kShift},
                                                   {"type", "full"},
                                                   {"legal_entity_id", 3},
                                                   {"is_paid", paid ? 1 : 0},
                                                   {"created_at", 1700000000},
                                                   {"updated_at", 1700000000}}));
        QSignalSpy paymentClicked(item("menupage"), SIGNAL(paymentClicked()));
        start(QStringLiteral("payment_clicked"));
        QVERIFY(endedNormally());
        QTRY_COMPARE(paymentClicked.size(), pageShown);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), shown);
        if (pageShown) {
            // One full receipt: the panel hidden, the split usable.
            QCOMPARE(prop("paymentpage.payOrCancel", "visible").toBool(), false);
            QCOMPARE(prop("paymentpage.view", "enabled").toBool(), true);
        } else {
            QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Заказ уже оплачен!"));
        }
    }

    void paying_data()
    {
        QTest::addColumn<bool>("fiscalShift");
        QTest::addColumn<bool>("electronic");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject printed{{"phone", ""},     {"email", ""},         {"type", true}, {"payment", QJsonArray()},
                                  {"bonusCount", 0}, {"receiptUuid", ""}, {"change", 0}};
        QTest::newRow("paper receipt") << true << false << "" << printed;
        QJsonObject sms = printed;
        sms["type"] = false;
        sms["phone"] = "+79001234567";
        QTest::newRow("receipt by text message") << true << true << "phoneReceipt" << sms;
        QJsonObject mail = printed;
        mail["type"] = false;
        mail["email"] = "+79001234567";
        QTest::newRow("receipt by e-mail") << true << true << "mailReceipt" << mail;
        // No register sends a receipt of a shift opened without fiscalisation: paper, no question.
        QTest::newRow("electronic asked in a non-fiscal shift") << false << true << "" << printed;
    }

    void paying()
    {
        QFETCH(bool, fiscalShift);
        QFETCH(bool, electronic);
        QFETCH(QString, kind);
        QFETCH(QJsonObject, expected);
        // The environment takes a shift of a new uuid only.
        if (!fiscalShift)
            QVERIFY(openShift(QStringLiteral("5f000000-0000-4000-8000-0000000000f0"), false));
        holdOrder(false);
        item("paymentpage.infoWidget")->setProperty("isElectronicReceipt", electronic);
        start(QStringLiteral("create_payment_clicked"));
        // The action waits on the question when it asks it: ending without an answer means it never did.
        if (electronic && fiscalShift) {
            QTRY_VERIFY(prop("paymentpage.receiptDialog", "opened").toBool());
            emitOn("paymentpage.receiptDialog", "clicked", {kind});
            QTRY_VERIFY(prop("paymentpage.textInputDialog", "opened").toBool());
            item("paymentpage.textInputDialog")->setProperty("textInput", QStringLiteral("+79001234567"));
            emitOn("paymentpage.textInputDialog", "sendClicked");
            // A second send is no second payment.
            emitOn("paymentpage.textInputDialog", "sendClicked");
        }
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"create_payment_flow"});
        QCOMPARE(calls().first().args, expected);
        QCOMPARE(prop("paymentpage.waiter", "visible").toBool(), false);
        QCOMPARE(prop("paymentpage.numpad", "enabled").toBool(), true);
    }

    void abandonedReceiptPaysNothing()
    {
        holdOrder(false);
        item("paymentpage.infoWidget")->setProperty("isElectronicReceipt", true);
        start(QStringLiteral("create_payment_clicked"));
        QTRY_VERIFY(prop("paymentpage.receiptDialog", "opened").toBool());
        emitOn("paymentpage.receiptDialog", "closeClicked");
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
    }

    void failedPaymentIsShown()
    {
        holdOrder(false);
        RecordedFlows::instance().answer("create_payment_flow", {"Ошибка ККТ", "нет связи"});
        start(QStringLiteral("create_payment_clicked"));
        QVERIFY(endedNormally());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Ошибка ККТ"));
        QCOMPARE(prop("paymentpage.waiter", "visible").toBool(), false);
        QCOMPARE(prop("paymentpage.view", "enabled").toBool(), true);
    }
};

QTEST_MAIN(TestPaymentActions)
#include "tst_paymentactions.moc"
