#include "ActionTestCase.h"

#include <QTest>

// The stepper of a menu tile: the plus raises the dish's count, the minus
// lowers it and asks a removal cause when the kitchen already has more of it.
class TestMenuTileActions : public QObject, public ActionTestCase
{
    Q_OBJECT

    void holdOrder()
    {
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        env().order.set(order);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        holdOrder();
    }
    void cleanup() { dropActions(); }

    void raise_data()
    {
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("raised") << QJsonArray{false} << "";
        QTest::newRow("refused by the flow") << QJsonArray{"Невозможно изменить заказ", "Заказ оплачен"}
                                             << "Невозможно изменить заказ";
    }

    void raise()
    {
        QFETCH(QJsonArray, answer);
        QFETCH(QString, shownTitle);
        RecordedFlows::instance().answer("up_receipt_item_qty", answer);
        start(QStringLiteral("increase_menu_clicked"), {{"menu_id", 21}, {"qty", 2}});
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"up_receipt_item_qty"});
        QCOMPARE(calls().first().args, QJsonObject({{"menu_id", 21}, {"qty", 2}}));
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
    }

    void lower_data()
    {
        QTest::addColumn<QJsonArray>("asked");
        QTest::addColumn<QString>("answer"); // "" none, "cancel", or the cause clicked
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QJsonObject>("lowered");
        QTest::addColumn<QString>("shownTitle");

        const QJsonObject plain{{"menu_id", 21}, {"qty", 0}};
        const QStringList both{"try_delete_receipt_item", "down_receipt_item_qty"};
        QTest::newRow("nothing in the kitchen") << QJsonArray{false, true} << "" << both << plain << "";
        QTest::newRow("cause asked and given") << QJsonArray{false, false} << "client_cancel" << both
                                               << QJsonObject{{"menu_id", 21}, {"qty", 0}, {"cause", "client_cancel"}}
                                               << "";
        QTest::newRow("cause dialog dismissed") << QJsonArray{false, false} << "cancel"
                                                << QStringList{"try_delete_receipt_item"} << QJsonObject() << "";
        QTest::newRow("short answer fails") << QJsonArray{false} << "" << QStringList{"try_delete_receipt_item"}
                                            << QJsonObject() << "Внутренная ошибка приложения";
        QTest::newRow("question refused") << QJsonArray{"Сбой", "чтение"} << ""
                                          << QStringList{"try_delete_receipt_item"} << QJsonObject() << "Сбой";
    }

    void lower()
    {
        QFETCH(QJsonArray, asked);
        QFETCH(QString, answer);
        QFETCH(QStringList, flows);
        QFETCH(QJsonObject, lowered);
        QFETCH(QString, shownTitle);
        RecordedFlows::instance().answer("try_delete_receipt_item", asked);

        start(QStringLiteral("decrease_menu_clicked"), {{"menu_id", 21}, {"qty", 0}});
        if (!answer.isEmpty()) {
            QTRY_VERIFY(prop("menupage.cause_dialog", "opened").toBool());
            QVERIFY(stillWaiting());
            if (answer == "cancel")
                emitOn("menupage.cause_dialog", "rejected");
            else
                emitOn("menupage.cause_dialog", "causeClicked", {answer});
        }
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        QCOMPARE(calls().first().args, QJsonObject({{"menu_id", 21}, {"qty", 0}}));
        if (flows.size() > 1)
            QCOMPARE(calls().at(1).args, lowered);
        QCOMPARE(prop("menupage.cause_dialog", "openCount").toInt(), answer.isEmpty() ? 0 : 1);
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
    }

    // The cause dialog is shared: its answers reach the action only while it waits on it.
    void causeHeardOnlyWhileWaiting()
    {
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, false});
        start(QStringLiteral("decrease_menu_clicked"), {{"menu_id", 21}, {"qty", 1}});
        QTRY_VERIFY(prop("menupage.cause_dialog", "opened").toBool());
        emitOn("menupage.cause_dialog", "causeClicked", {"staff_error"});
        emitOn("menupage.cause_dialog", "causeClicked", {"not_found"});
        emitOn("menupage.cause_dialog", "rejected");
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), (QStringList{"try_delete_receipt_item", "down_receipt_item_qty"}));
        QCOMPARE(calls().at(1).args.value("cause").toString(), QStringLiteral("staff_error"));
    }

    // Two removals waiting on the one shared dialog (a second tap on the minus,
    // or a line's removal, before the first was answered): one tap answers the
    // one that asked last, the one before ends as dismissed, and one lowering is sent.
    void oneTapAnswersOneAction_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QJsonObject>("secondArgs");
        QTest::newRow("minus twice") << "decrease_menu_clicked" << QJsonObject{{"menu_id", 21}, {"qty", 0}};
        QTest::newRow("minus, then a line's removal")
            << "down_receipt_item_clicked" << QJsonObject{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", false}};
    }
    void oneTapAnswersOneAction()
    {
        QFETCH(QString, second);
        QFETCH(QJsonObject, secondArgs);
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, false});
        start(QStringLiteral("decrease_menu_clicked"), {{"menu_id", 21}, {"qty", 1}});
        QTRY_COMPARE(prop("menupage.cause_dialog", "openCount").toInt(), 1);
        std::unique_ptr<IAction> other(
            ActionFactory::create(second, &core(), &env(), pages, services(), root(), secondArgs));
        QFuture<void> otherDone = other->run();
        QTRY_COMPARE(prop("menupage.cause_dialog", "openCount").toInt(), 2);
        // The first one is dismissed as the second takes the dialog.
        QVERIFY(endedNormally());
        QVERIFY(!otherDone.isFinished());
        emitOn("menupage.cause_dialog", "causeClicked", {"staff_error"});
        QVERIFY(TestSupport::waitFor(otherDone, 30000));
        TestSupport::settlePoolWork();
        int lowered = 0;
        for (const auto &call : calls())
            lowered += call.name == QLatin1String("down_receipt_item_qty") ? 1 : 0;
        QCOMPARE(lowered, 1);
        QCOMPARE(calls().last().args.value("cause").toString(), QStringLiteral("staff_error"));
    }
};

QTEST_MAIN(TestMenuTileActions)
#include "tst_menutileactions.moc"
