#include "ActionTestCase.h"

#include <QTest>

class TestActionFactory : public QObject, public ActionTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(renewActions()); }
    void cleanup() { dropActions(); }

    void classByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::newRow("create order") << "create_order_clicked" << "CreateOrderAction";
        QTest::newRow("open order") << "open_order_clicked" << "OpenOrderAction";
        QTest::newRow("order status") << "change_order_status_clicked" << "ChangeOrderStatusAction";
        QTest::newRow("return order") << "return_order_clicked" << "ReturnOrderAction";
        QTest::newRow("tile minus") << "decrease_menu_clicked" << "DecreaseMenuAction";
        QTest::newRow("add dish") << "create_receipt_item_clicked" << "CreateReceiptItemAction";
        QTest::newRow("tile plus") << "increase_menu_clicked" << "IncreaseMenuAction";
        QTest::newRow("payment page") << "payment_clicked" << "PaymentOrderAction";
        QTest::newRow("pay") << "create_payment_clicked" << "CreatePaymentAction";
        QTest::newRow("open shift") << "open_shift" << "OpenShiftAction";
        QTest::newRow("close shift") << "close_shift" << "CloseShiftAction";
        QTest::newRow("transaction") << "create_transaction_action" << "CreateTransactionAction";
        QTest::newRow("stop list") << "change_stop_list_action" << "ChangeStopListAction";
        QTest::newRow("create keg") << "create_keg_action" << "CreateKegAction";
        QTest::newRow("attach keg") << "attach_keg_action" << "AttachKegAction";
        QTest::newRow("edit keg") << "edit_keg_action" << "EditKegAction";
        QTest::newRow("remove order") << "remove_order_clicked" << "RemoveOrderAction";
        QTest::newRow("comment") << "comment_receipt_item_clicked" << "CommentReceiptItemAction";
        QTest::newRow("line quantity") << "change_quantity_clicked" << "ChangeQuantityAction";
        QTest::newRow("line removal") << "down_receipt_item_clicked" << "DownReceiptItemAction";
        QTest::newRow("clear order") << "clear_order_clicked" << "ClearOrderAction";
        QTest::newRow("order parameters") << "change_parameter_order_clicked" << "ChangeParameterOrderAction";
        QTest::newRow("client") << "change_client_action" << "ChangeClientAction";
        QTest::newRow("ready discount, order") << "ready_discount_receipt_clicked" << "ReadyDiscountReceiptAction";
        QTest::newRow("ready discount, line") << "ready_discount_item_clicked" << "ReadyDiscountItemAction";
        QTest::newRow("undo order discount") << "cancel_discount_receipt_clicked" << "CancelDiscountReceiptAction";
        QTest::newRow("free discount, order") << "free_discount_receipt_clicked" << "FreeDiscountReceiptAction";
        QTest::newRow("free discount, line") << "free_discount_item_clicked" << "FreeDiscountItemAction";
        QTest::newRow("free price") << "free_price_item_clicked" << "FreePriceItemAction";
        QTest::newRow("pre-bill") << "print_precheck_clicked" << "PrintPrecheckAction";
        QTest::newRow("confirm printed receipt") << "printed_receipt_payment_clicked" << "PrintedReceiptPaymentAction";
        QTest::newRow("cancel printed receipt") << "printed_receipt_cancel_clicked" << "PrintedReceiptCancelAction";
        QTest::newRow("receipt chip") << "filter_receipt_item_action" << "FilterReceiptItemsAction";
        QTest::newRow("line modifiers") << "change_recipe_change_clicked" << "ChangeRecipeChangeAction";
        QTest::newRow("repeat") << "repiet_item_clicked" << "RepietItemAction";
        QTest::newRow("return") << "return_payment" << "ReturnPaymentAction";
        QTest::newRow("remove order from the bill") << "remove_order_menu_clicked" << "RemoveOrderMenuAction";
        // Names of the screens this terminal does not answer yet, and names that are no action.
        QTest::newRow("capitals") << "Create_Order_Clicked" << "UnknownAction";
        QTest::newRow("empty") << "" << "UnknownAction";
        QTest::newRow("a flow's name") << "create_order" << "UnknownAction";
        QTest::newRow("trailing space") << "open_shift " << "UnknownAction";
    }

    void classByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        std::unique_ptr<IAction> made(
            ActionFactory::create(name, &core(), &env(), pages, services(), item("main"), QJsonObject()));
        QVERIFY(made);
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
        QVERIFY(made->parent() == nullptr);
        // Whether a name is answered agrees with the action made for it.
        QCOMPARE(ActionFactory::knows(name), className != QLatin1String("UnknownAction"));
    }

    void unknownNameSaysSoAndEnds()
    {
        start(QStringLiteral("no_such_action"));
        QVERIFY(endedNormally());
        QTRY_COMPARE(prop("main.status_dialog", "shown").toInt(), 1);
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Неизвестное действие"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Внутренная ошибка приложения"));
        QCOMPARE(prop("main.status_dialog", "isError").toBool(), true);
        QVERIFY(flowNames().isEmpty());
    }
};

QTEST_MAIN(TestActionFactory)
#include "tst_actionfactory.moc"
