#include "ActionTestCase.h"

#include <QQuickItem>
#include <QTest>

namespace {
constexpr auto kReceipt = "7e000000-0000-4000-8000-000000000002";
} // namespace

// The pay-or-cancel panel of a receipt printed before its payment: what each
// button hands its flow, what is locked meanwhile, and that every outcome
// gives the page back.
class TestPrintedReceiptActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    // Notes each change of one property of a stand-in item, in order.
    struct Changes
    {
        QList<bool> values;
        QMetaObject::Connection connection;
    };
    void follow(Changes &changes, const char *name, const char *property)
    {
        auto *target = qobject_cast<QQuickItem *>(item(name));
        QVERIFY(target);
        const QByteArray key(property);
        const auto note = [target, key, &changes]() { changes.values << target->property(key.constData()).toBool(); };
        changes.connection = key == "visible" ? connect(target, &QQuickItem::visibleChanged, this, note)
                                              : connect(target, &QQuickItem::enabledChanged, this, note);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        for (const char *flow : {"printed_receipt_payment_flow", "printed_receipt_cancel_flow"})
            RecordedFlows::instance().stand(QString::fromLatin1(flow));
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        env().order.set(order);
        QVERIFY(insert(QStringLiteral("receipt"), {{"uuid", kReceipt},
                                                   {"order_uuid", QString::fromLatin1(kOrder)},
                                                   {"shift_uuid", kShift},
                                                   {"type", "full"},
                                                   {"is_paid", 0},
                                                   {"created_at", 1700000000},
                                                   {"updated_at", 1700000000}}));
    }
    void cleanup() { dropActions(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<bool>("waiterShown");
        QTest::addColumn<QString>("shownTitle");

        const QJsonArray refused{"Оплата отклонена", "Недостаточно средств"};
        QTest::newRow("pay, one receipt") << "printed_receipt_payment_clicked" << kReceipt << QJsonArray{false}
                                          << "printed_receipt_payment_flow"
                                          << QJsonObject{{"payment", QJsonArray()}, {"receiptUuid", kReceipt}} << true
                                          << "";
        QTest::newRow("pay, every receipt: empty uuid")
            << "printed_receipt_payment_clicked" << "" << QJsonArray{false} << "printed_receipt_payment_flow"
            << QJsonObject{{"payment", QJsonArray()}, {"receiptUuid", ""}} << true << "";
        QTest::newRow("pay refused by the terminal")
            << "printed_receipt_payment_clicked" << kReceipt << refused << "printed_receipt_payment_flow"
            << QJsonObject{{"payment", QJsonArray()}, {"receiptUuid", kReceipt}} << true << "Оплата отклонена";
        QTest::newRow("cancel: the panel alone is locked")
            << "printed_receipt_cancel_clicked" << kReceipt << QJsonArray{false} << "printed_receipt_cancel_flow"
            << QJsonObject{{"receiptUuid", kReceipt}, {"isCorrection", true}} << false << "";
        QTest::newRow("cancel, every receipt")
            << "printed_receipt_cancel_clicked" << "" << QJsonArray{false} << "printed_receipt_cancel_flow"
            << QJsonObject{{"receiptUuid", ""}, {"isCorrection", true}} << false << "";
        QTest::newRow("cancel fails on the register")
            << "printed_receipt_cancel_clicked" << kReceipt << QJsonArray{"Ошибка ККТ", "Нет связи"}
            << "printed_receipt_cancel_flow" << QJsonObject{{"receiptUuid", kReceipt}, {"isCorrection", true}}
            << false << "Ошибка ККТ";
    }

    void outcomes()
    {
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        QFETCH(QJsonArray, answer);
        QFETCH(QString, flow);
        QFETCH(QJsonObject, request);
        QFETCH(bool, waiterShown);
        QFETCH(QString, shownTitle);
        // The panel's buttons are pressed on the shown page.
        item("paymentpage")->setProperty("visible", true);
        item("paymentpage.infoWidget")->setProperty("currentReceiptUuid", chosen);
        RecordedFlows::instance().answer(flow, answer);
        Changes waiter;
        Changes panel;
        Changes view;
        follow(waiter, "paymentpage.waiter", "visible");
        follow(panel, "paymentpage.payOrCancel", "enabled");
        follow(view, "paymentpage.view", "enabled");

        start(action);
        QVERIFY(endedNormally(30000));
        const auto made = calls();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().name, flow);
        QCOMPARE(made.first().args, request);
        // Locked while the flow ran, given back after it.
        QCOMPARE(panel.values.mid(0, 2), (QList<bool>{false, true}));
        QCOMPARE(waiter.values, waiterShown ? (QList<bool>{true, false}) : QList<bool>());
        if (waiterShown)
            QCOMPARE(view.values.mid(0, 2), (QList<bool>{false, true}));
        else
            QVERIFY(view.values.isEmpty());
        QCOMPARE(prop("paymentpage.waiter", "visible").toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), shownTitle.isEmpty() ? 0 : 1, 30000);
        if (!shownTitle.isEmpty()) {
            QCOMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
            QCOMPARE(prop("paymentpage.payOrCancel", "enabled").toBool(), true);
        }
        for (Changes *changes : {&waiter, &panel, &view})
            disconnect(changes->connection);
    }

    // A failure that is not the application's own still gives the page back, says that the
    // operation stopped and ends the action.
    void foreignFailureUnlocks_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("flow");
        QTest::newRow("pay") << "printed_receipt_payment_clicked" << "printed_receipt_payment_flow";
        QTest::newRow("cancel") << "printed_receipt_cancel_clicked" << "printed_receipt_cancel_flow";
    }

    void foreignFailureUnlocks()
    {
        QFETCH(QString, action);
        QFETCH(QString, flow);
        item("paymentpage")->setProperty("visible", true);
        RecordedFlows::instance().throwForeign(flow);
        start(action);
        QVERIFY(endedNormally(30000));
        QCOMPARE(flowNames(), QStringList{flow});
        QCOMPARE(prop("paymentpage.waiter", "visible").toBool(), false);
        for (const char *name : {"paymentpage.payOrCancel", "paymentpage.view", "paymentpage.numpad", "paymentpage.infoWidget"})
            QVERIFY2(prop(name, "enabled").toBool(), name);
        QTRY_COMPARE_WITH_TIMEOUT(prop("main.status_dialog", "shown").toInt(), 1, 30000);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Внутренная ошибка приложения"));
    }
};

QTEST_MAIN(TestPrintedReceiptActions)
#include "tst_printedreceiptactions.moc"
