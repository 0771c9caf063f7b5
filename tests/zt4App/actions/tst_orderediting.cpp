#include "ActionTestCase.h"

#include "services/useraccess/UserAccessService.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Positions of the rights in the access string.
constexpr int kEditOrder = 9;
constexpr int kRemoveOrder = 10;
constexpr int kDangerous = 15;
const QString kOther = QStringLiteral("0d000000-0000-4000-8000-0000000000aa");
const QString kReceipt = QStringLiteral("0e000000-0000-4000-8000-000000000001");
} // namespace

// The order-editing actions of the menu and orders pages: quantities, line
// removal, comments, clearing and removing orders, parameters and the client.
// Flows are recorded doubles; rights, the edit check and the order queries are real.
class TestOrderEditing : public QObject, public ActionTestCase
{
    Q_OBJECT

    void holdOrder(bool paid = false, const QString &client = QString())
    {
        Order order;
        order.uuid = QString::fromLatin1(kOrder);
        order.is_paid = paid;
        order.client_uuid = client;
        env().order.set(order);
    }

    bool addLines(const QString &order, int count, bool inWork)
    {
        if (!insert(QStringLiteral("receipt"), {{"uuid", kReceipt},
                                                {"order_uuid", order},
                                                {"shift_uuid", kShift},
                                                {"type", "full"},
                                                {"legal_entity_id", 1},
                                                {"created_at", 1700000010},
                                                {"updated_at", 1700000010}}))
            return false;
        for (int i = 0; i < count; ++i) {
            if (!insert(QStringLiteral("receipt_item"), {{"uuid", TestSupport::fixtureUuid('i', i + 1)},
                                                         {"receipt_uuid", kReceipt},
                                                         {"menu_id", 21},
                                                         {"price", 100},
                                                         {"total", 100},
                                                         {"quantity", 1},
                                                         {"in_work", inWork && i == 0},
                                                         {"created_at", 1700000100 + i},
                                                         {"updated_at", 1700000100 + i}}))
                return false;
        }
        return true;
    }

    // Answers the cause dialog: "" leaves it, "cancel" closes it, else the cause.
    void answerCause(const QString &answer)
    {
        if (answer.isEmpty())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.cause_dialog", "opened").toBool(), 30000);
        QVERIFY(stillWaiting());
        if (answer == QLatin1String("cancel")) {
            // The close icon closes the dialog, then tells.
            item("menupage.cause_dialog")->setProperty("opened", false);
            emitOn("menupage.cause_dialog", "rejected");
        }
        else
            emitOn("menupage.cause_dialog", "causeClicked", {answer});
    }

    static constexpr auto kPresentClient = "0c000000-0000-4000-8000-000000000001";

    // The order held with a present client whose discount is of this type.
    bool holdPresentClient(const QString &discountType)
    {
        if (!insert(QStringLiteral("discount"), {{"id", 31},
                                                 {"type", discountType},
                                                 {"name", "d"},
                                                 {"percent", 500},
                                                 {"sum", 0},
                                                 {"description", ""},
                                                 {"entity", "receipt"},
                                                 {"entity_io_type", "out"},
                                                 {"calc_type", "percent"},
                                                 {"is_active", true}}) ||
            !insert(QStringLiteral("client"), {{"uuid", kPresentClient},
                                               {"firstname", "Иван"},
                                               {"discount_id", 31},
                                               {"is_active", 1},
                                               {"is_male", 0},
                                               {"created_at", 1700000000},
                                               {"updated_at", 1700000000}}))
            return false;
        holdOrder(false, QString::fromLatin1(kPresentClient));
        return true;
    }

    QList<QJsonObject> argsOf(const QString &flow) const
    {
        QList<QJsonObject> list;
        for (const auto &call : calls())
            if (call.name == flow)
                list << call.args;
        return list;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        for (const char *flow : {"change_receipt_item_bulk_qty", "change_receipt_item_comment", "clear_order",
                                 "remove_order", "undo_discount_receipt"})
            RecordedFlows::instance().stand(QString::fromLatin1(flow));
        QVERIFY(openShift());
        QVERIFY(addOrder(QString::fromLatin1(kOrder), 1));
        holdOrder();
    }
    void cleanup() { dropActions(); }

    void quantity_data()
    {
        QTest::addColumn<double>("oldQty");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("isBulk");
        QTest::addColumn<bool>("withoutCause"); // the answer of the deletion check
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QJsonObject>("last");

        const QString u = QStringLiteral("it-1");
        const auto change = [u](double qty, bool bulk) {
            return QJsonObject{{"uuid", u}, {"qty", qty}, {"is_bulk", bulk}, {"cause", ""}};
        };
        const auto withCause = [u](double qty, const QString &cause) {
            return QJsonObject{{"uuid", u}, {"qty", qty}, {"cause", cause}};
        };
        const QStringList up{"up_receipt_item_qty"};
        const QStringList down{"try_delete_receipt_item", "down_receipt_item_qty"};
        const QStringList bulk{"try_delete_receipt_item", "change_receipt_item_bulk_qty"};
        QTest::newRow("plain up") << 2.0 << 3.0 << false << true << "" << up << change(3, false);
        QTest::newRow("plain down") << 3.0 << 2.0 << false << true << "" << down << change(2, false);
        QTest::newRow("plain equal lowers") << 2.0 << 2.0 << false << true << "" << down << change(2, false);
        QTest::newRow("plain down, cause") << 3.0 << 1.0 << false << false << "client_cancel" << down
                                           << withCause(1, "client_cancel");
        QTest::newRow("weighed up") << 0.5 << 0.75 << true << true << "" << bulk << change(0.75, true);
        QTest::newRow("weighed down") << 0.75 << 0.5 << true << true << "" << bulk << change(0.5, true);
        QTest::newRow("weighed up, cause") << 0.5 << 0.75 << true << false << "staff_error" << bulk
                                           << withCause(0.75, "staff_error");
        QTest::newRow("weighed to 0") << 0.5 << 0.0 << true << true << "" << down << change(0, true);
        QTest::newRow("weighed to 0, cause") << 0.5 << 0.0 << true << false << "not_found" << down
                                             << withCause(0, "not_found");
        QTest::newRow("cause dialog closed") << 3.0 << 1.0 << false << false << "cancel"
                                             << QStringList{"try_delete_receipt_item"} << QJsonObject();
    }

    void quantity()
    {
        QFETCH(double, oldQty);
        QFETCH(double, qty);
        QFETCH(bool, isBulk);
        QFETCH(bool, withoutCause);
        QFETCH(QString, cause);
        QFETCH(QStringList, flows);
        QFETCH(QJsonObject, last);
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, withoutCause});

        bool calledBack = false;
        start(QStringLiteral("change_quantity_clicked"),
              {{"uuid", "it-1"}, {"old_qty", oldQty}, {"qty", qty}, {"is_bulk", isBulk}, {"cause", ""}})
            .then([&calledBack]() { calledBack = true; });
        answerCause(cause);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        for (const auto &call : calls())
            QVERIFY2(!call.args.contains("old_qty"), qPrintable(call.name));
        if (flows.size() > 1 || flows.first() == "up_receipt_item_qty")
            QCOMPARE(calls().last().args, last);
        QTRY_VERIFY(calledBack);
        QTRY_COMPARE(prop("menupage.order_item_widget", "covered").toBool(), false);
        QCOMPARE(prop("menupage.cause_dialog", "opened").toBool(), false);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // Taps on the shared cause dialog: the first answer counts, later ones and
    // answers after the end reach no action.
    void causeTakenOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonArray>("asked");
        QTest::newRow("quantity") << "change_quantity_clicked"
                                  << QJsonObject{{"uuid", "it-1"}, {"old_qty", 3}, {"qty", 1}, {"is_bulk", false}}
                                  << "down_receipt_item_qty" << QJsonArray{false, false};
        QTest::newRow("line removal") << "down_receipt_item_clicked"
                                      << QJsonObject{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", false}}
                                      << "down_receipt_item_qty" << QJsonArray{false, false};
        QTest::newRow("clearing") << "clear_order_clicked" << QJsonObject{{"uuid", kOrder}, {"cause", false}}
                                  << "clear_order" << QJsonArray{false, true};
    }

    void causeTakenOnce()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, flow);
        QFETCH(QJsonArray, asked);
        RecordedFlows::instance().answer("try_delete_receipt_item", asked);
        start(action, args);
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.cause_dialog", "opened").toBool(), 30000);
        emitOn("menupage.cause_dialog", "causeClicked", {"staff_error"});
        emitOn("menupage.cause_dialog", "causeClicked", {"client_cancel"});
        emitOn("menupage.cause_dialog", "rejected");
        QVERIFY(endedNormally());
        QCOMPARE(argsOf(flow).size(), 1);
        QCOMPARE(argsOf(flow).first().value("cause").toString(), QStringLiteral("staff_error"));
        QTRY_COMPARE(prop("menupage.cause_dialog", "opened").toBool(), false);
        // The next action's question is its own.
        RecordedFlows::instance().clear();
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, false});
        start(QStringLiteral("decrease_menu_clicked"), {{"menu_id", 21}, {"qty", 0}});
        QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.cause_dialog", "opened").toBool(), 30000);
        emitOn("menupage.cause_dialog", "causeClicked", {"not_found"});
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), (QStringList{"try_delete_receipt_item", "down_receipt_item_qty"}));
    }

    // Failures and refusals end every cause-dialog action with its item usable again.
    void endings_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("cover"); // the blocked item and its property
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("failing"); // a flow answering a failure
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("shownTitle");

        const QJsonObject quantity{{"uuid", "it-1"}, {"old_qty", 3}, {"qty", 1}, {"is_bulk", false}, {"cause", ""}};
        const QJsonObject removal{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", true}, {"cause", ""}};
        const QJsonObject clearing{{"uuid", kOrder}, {"cause", false}};
        const QString all = allAllowed();
        const QString denied = allowedBut(kEditOrder, 'd');
        QTest::newRow("quantity: right denied") << "change_quantity_clicked" << quantity << "covered" << denied << ""
                                                << QStringList() << "Недостаточно прав";
        QTest::newRow("quantity: question fails")
            << "change_quantity_clicked" << quantity << "covered" << all << "try_delete_receipt_item"
            << QStringList{"try_delete_receipt_item"} << "Сбой";
        QTest::newRow("quantity: lowering fails")
            << "change_quantity_clicked" << quantity << "covered" << all << "down_receipt_item_qty"
            << QStringList{"try_delete_receipt_item", "down_receipt_item_qty"} << "Сбой";
        QTest::newRow("removal: right denied") << "down_receipt_item_clicked" << removal << "card" << denied << ""
                                               << QStringList() << "Недостаточно прав";
        QTest::newRow("removal: weighed line lowered, fails")
            << "down_receipt_item_clicked" << removal << "card" << all << "down_receipt_item_qty"
            << QStringList{"try_delete_receipt_item", "down_receipt_item_qty"} << "Сбой";
        QTest::newRow("clearing: right denied") << "clear_order_clicked" << clearing << "enabled" << denied << ""
                                                << QStringList() << "Недостаточно прав";
        QTest::newRow("clearing: clear fails") << "clear_order_clicked" << clearing << "enabled" << all
                                               << "clear_order"
                                               << QStringList{"try_delete_receipt_item", "clear_order"} << "Сбой";
    }

    void endings()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(QString, cover);
        QFETCH(QString, access);
        QFETCH(QString, failing);
        QFETCH(QStringList, flows);
        QFETCH(QString, shownTitle);
        logInWith(access);
        // Nothing in the kitchen: no cause asked (the clearing reads the answer the other way round).
        RecordedFlows::instance().answer("try_delete_receipt_item",
                                         {false, action != QLatin1String("clear_order_clicked")});
        if (!failing.isEmpty())
            RecordedFlows::instance().answer(failing, {"Сбой", "нет связи"});
        start(action, args);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
        if (cover == QLatin1String("covered"))
            QTRY_COMPARE(prop("menupage.order_item_widget", "covered").toBool(), false);
        else if (cover == QLatin1String("card"))
            QTRY_COMPARE(prop("menupage.receipt_item_info_dialog", "covered").toBool(), false);
        else
            QTRY_COMPARE(prop("menupage.order_item_widget", "enabled").toBool(), true);
    }

    // A right that needs another user's PIN: the question is declined, the
    // action ends without a word and its item is usable again.
    void declinedPin_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("right");
        QTest::newRow("quantity") << "change_quantity_clicked"
                                  << QJsonObject{{"uuid", "it-1"}, {"old_qty", 3}, {"qty", 1}, {"is_bulk", false}}
                                  << kEditOrder;
        QTest::newRow("line removal") << "down_receipt_item_clicked"
                                      << QJsonObject{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", false}} << kEditOrder;
        QTest::newRow("comment") << "comment_receipt_item_clicked" << QJsonObject{{"item_uuid", "it-1"}, {"comment", "x"}}
                                 << kEditOrder;
        QTest::newRow("clearing") << "clear_order_clicked" << QJsonObject{{"uuid", kOrder}, {"cause", false}}
                                  << kEditOrder;
        QTest::newRow("parameter") << "change_parameter_order_clicked" << QJsonObject{{"table_id", 3}} << kEditOrder;
        QTest::newRow("client") << "change_client_action" << QJsonObject{{"client_uuid", "c-2"}} << kEditOrder;
        QTest::newRow("order removal") << "remove_order_clicked" << QJsonObject{{"order_uuid", kOrder}}
                                       << kRemoveOrder;
    }

    void declinedPin()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(int, right);
        logInWith(allowedBut(right, 'i'));
        UserAccessService *access = core().services().userAccessService;
        QSignalSpy pin(access, &UserAccessService::requestAccess);
        QSignalSpy selected(item("clientpage"), SIGNAL(clientSelected()));
        start(action, args);
        QTRY_COMPARE_WITH_TIMEOUT(pin.size(), 1, 30000);
        QVERIFY(stillWaiting());
        access->reject();
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
        QCOMPARE(selected.size(), 0);
        QTRY_COMPARE(prop("menupage.order_item_widget", "covered").toBool(), false);
        QTRY_COMPARE(prop("menupage.order_item_widget", "enabled").toBool(), true);
        QTRY_COMPARE(prop("menupage.receipt_item_info_dialog", "covered").toBool(), false);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
        QTRY_COMPARE(prop("clientpage", "enabled").toBool(), true);
        QTRY_COMPARE(prop("orderpage", "enabled").toBool(), true);
    }

    void lineRemoval_data()
    {
        QTest::addColumn<bool>("isBulk");
        QTest::addColumn<bool>("withoutCause");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QJsonObject>("lowered");
        const auto removal = [](bool bulk, const QString &cause) {
            return QJsonObject{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", bulk}, {"cause", cause}};
        };
        QTest::newRow("nothing in the kitchen") << false << true << "" << removal(false, "");
        QTest::newRow("in the kitchen, cause") << false << false << "not_found" << removal(false, "not_found");
        QTest::newRow("weighed, cause") << true << false << "client_cancel" << removal(true, "client_cancel");
    }

    void lineRemoval()
    {
        QFETCH(bool, isBulk);
        QFETCH(bool, withoutCause);
        QFETCH(QString, cause);
        QFETCH(QJsonObject, lowered);
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, withoutCause});
        QSignalSpy cover(item("menupage.receipt_item_info_dialog"), SIGNAL(coveredChanged()));
        start(QStringLiteral("down_receipt_item_clicked"), {{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", isBulk}, {"cause", ""}});
        answerCause(cause);
        if (!cause.isEmpty())
            QVERIFY(prop("menupage.receipt_item_info_dialog", "covered").toBool());
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), (QStringList{"try_delete_receipt_item", "down_receipt_item_qty"}));
        QCOMPARE(calls().first().args, (QJsonObject{{"uuid", "it-1"}, {"qty", 0}, {"is_bulk", isBulk}, {"cause", ""}}));
        QCOMPARE(calls().last().args, lowered);
        QTRY_COMPARE(prop("menupage.receipt_item_info_dialog", "covered").toBool(), false);
        QVERIFY(cover.size() >= 2);
    }

    void comment_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("stored") << "без лука" << QJsonArray{false} << "";
        QTest::newRow("removed") << "" << QJsonArray{false} << "";
        QTest::newRow("refused") << "x" << QJsonArray{"Невозможно изменить заказ!", "Заказ оплачен"}
                                 << "Невозможно изменить заказ!";
    }

    void comment()
    {
        QFETCH(QString, comment);
        QFETCH(QJsonArray, answer);
        QFETCH(QString, shownTitle);
        RecordedFlows::instance().answer("change_receipt_item_comment", answer);
        QSignalSpy locked(item("menupage"), SIGNAL(enabledChanged()));
        start(QStringLiteral("comment_receipt_item_clicked"), {{"item_uuid", "it-1"}, {"comment", comment}});
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"change_receipt_item_comment"});
        QCOMPARE(calls().first().args, (QJsonObject{{"item_uuid", "it-1"}, {"comment", comment}}));
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
        QCOMPARE(locked.size(), 2); // locked while stored, then free again
    }

    // A paid order takes no comment, no parameter and no client: nothing is dispatched.
    void paidOrderRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("comment") << "comment_receipt_item_clicked" << QJsonObject{{"item_uuid", "it-1"}, {"comment", "x"}};
        QTest::newRow("parameter") << "change_parameter_order_clicked" << QJsonObject{{"table_id", 3}};
        QTest::newRow("client") << "change_client_action" << QJsonObject{{"client_uuid", "c-2"}};
        QTest::newRow("clearing") << "clear_order_clicked" << QJsonObject{{"uuid", kOrder}, {"cause", false}};
        QTest::newRow("quantity") << "change_quantity_clicked"
                                  << QJsonObject{{"uuid", "it-1"}, {"old_qty", 1}, {"qty", 2}, {"is_bulk", false}};
    }

    void paidOrderRefused()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        holdOrder(true);
        QSignalSpy selected(item("clientpage"), SIGNAL(clientSelected()));
        start(action, args);
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Невозможно изменить заказ!"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Заказ оплачен"));
        QCOMPARE(selected.size(), 0);
        QTRY_COMPARE(prop("clientpage", "enabled").toBool(), true);
        QTRY_COMPARE(prop("menupage.order_item_widget", "enabled").toBool(), true);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
    }

    void parameters_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("comment") << QJsonObject{{"comment", "к окну"}};
        QTest::newRow("empty comment") << QJsonObject{{"comment", ""}};
        QTest::newRow("waiter") << QJsonObject{{"user_id", 7}};
        QTest::newRow("table") << QJsonObject{{"table_id", 3}};
    }

    void parameters()
    {
        QFETCH(QJsonObject, args);
        start(QStringLiteral("change_parameter_order_clicked"), args);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"change_parameters_order_flow"});
        QCOMPARE(calls().first().args, args);
        QTRY_COMPARE(prop("menupage.order_item_widget", "enabled").toBool(), true);
    }

    void client_data()
    {
        QTest::addColumn<QString>("discountType"); // of the present client; "" none
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QJsonObject>("changed");
        QTest::addColumn<int>("selected");
        const QJsonObject chosen{{"client_uuid", "c-2"}};
        const QJsonObject detach{{"un_pin_client", true}};
        QTest::newRow("own discount undone first")
            << "client_simple" << chosen << QStringList{"undo_discount_receipt", "change_parameters_order_flow"}
            << chosen << 1;
        QTest::newRow("bonus programme kept") << "bonus" << chosen << QStringList{"change_parameters_order_flow"}
                                              << chosen << 1;
        QTest::newRow("no present client") << "" << chosen << QStringList{"change_parameters_order_flow"} << chosen
                                           << 1;
        QTest::newRow("detach keeps the page")
            << "client_simple" << detach << QStringList{"undo_discount_receipt", "change_parameters_order_flow"}
            << detach << 0;
    }

    void client()
    {
        QFETCH(QString, discountType);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, flows);
        QFETCH(QJsonObject, changed);
        QFETCH(int, selected);
        if (!discountType.isEmpty())
            QVERIFY(holdPresentClient(discountType));
        QSignalSpy chosen(item("clientpage"), SIGNAL(clientSelected()));
        start(QStringLiteral("change_client_action"), args);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        if (flows.size() > 1)
            QCOMPARE(calls().first().args, QJsonObject());
        QCOMPARE(calls().last().args, changed);
        QTRY_COMPARE(chosen.size(), selected);
        QTRY_COMPARE(prop("clientpage", "enabled").toBool(), true);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // A change refused after the present client's discount was taken back sets
    // the present client again, which gives the discount back; the refusal is shown.
    void aFailedChangeGivesTheDiscountBack_data()
    {
        QTest::addColumn<QString>("discountType");
        QTest::addColumn<QStringList>("flows");
        const QString change = QStringLiteral("change_parameters_order_flow");
        QTest::newRow("own discount") << "client_simple"
                                      << QStringList{"undo_discount_receipt", change, change};
        QTest::newRow("bonus programme, nothing taken back") << "bonus" << QStringList{change};
    }

    void aFailedChangeGivesTheDiscountBack()
    {
        QFETCH(QString, discountType);
        QFETCH(QStringList, flows);
        QVERIFY(holdPresentClient(discountType));
        RecordedFlows::instance().answer("change_parameters_order_flow", {"Сбой", "запись"});
        start(QStringLiteral("change_client_action"), {{"client_uuid", "c-2"}});
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        QCOMPARE(argsOf("change_parameters_order_flow").first(), (QJsonObject{{"client_uuid", "c-2"}}));
        if (flows.size() > 2)
            QCOMPARE(argsOf("change_parameters_order_flow").last(),
                     (QJsonObject{{"client_uuid", QString::fromLatin1(kPresentClient)}}));
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Сбой"));
        QTRY_COMPARE(prop("clientpage", "enabled").toBool(), true);
    }

    void clearing_data()
    {
        QTest::addColumn<QJsonValue>("causeArg");
        QTest::addColumn<bool>("inWork");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("sentCause");
        const QStringList both{"try_delete_receipt_item", "clear_order"};
        QTest::newRow("nothing in work, from the menu page") << QJsonValue(false) << false << "" << both << "";
        QTest::newRow("nothing in work, a reason given") << QJsonValue("staff_error") << false << "" << both
                                                         << "staff_error";
        QTest::newRow("in work, cause chosen") << QJsonValue(false) << true << "client_cancel" << both
                                               << "client_cancel";
        QTest::newRow("in work, dialog closed") << QJsonValue(false) << true << "cancel"
                                                << QStringList{"try_delete_receipt_item"} << "";
    }

    void clearing()
    {
        QFETCH(QJsonValue, causeArg);
        QFETCH(bool, inWork);
        QFETCH(QString, cause);
        QFETCH(QStringList, flows);
        QFETCH(QString, sentCause);
        RecordedFlows::instance().answer("try_delete_receipt_item", {false, inWork});
        // The order cleared is the current one, whatever the page sent.
        start(QStringLiteral("clear_order_clicked"), {{"uuid", kOther}, {"cause", causeArg}});
        answerCause(cause);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        QCOMPARE(calls().first().args, (QJsonObject{{"is_all_order", true}}));
        if (flows.size() > 1)
            QCOMPARE(calls().last().args, (QJsonObject{{"uuid", kOrder}, {"cause", sentCause}}));
        QTRY_COMPARE(prop("menupage.order_item_widget", "enabled").toBool(), true);
    }

    void removal_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("inWork");
        QTest::addColumn<QString>("clearAnswer"); // "accept", "reject" or "" (not asked)
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("clearFails");
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QString>("sentCause");
        QTest::addColumn<QString>("shownTitle");
        const QStringList both{"clear_order", "remove_order"};
        QTest::newRow("empty order removed at once") << 0 << false << "" << "" << false
                                                     << QStringList{"remove_order"} << "" << "";
        QTest::newRow("lines, none in work") << 2 << false << "accept" << "" << false << both << "" << "";
        QTest::newRow("a line in work") << 2 << true << "accept" << "staff_error" << false << both << "staff_error"
                                        << "";
        QTest::newRow("clearing declined") << 2 << false << "reject" << "" << false << QStringList() << "" << "";
        QTest::newRow("cause dialog closed") << 2 << true << "accept" << "cancel" << false << QStringList() << ""
                                             << "";
        QTest::newRow("failed clear removes nothing") << 2 << false << "accept" << "" << true
                                                      << QStringList{"clear_order"} << "" << "Невозможно очистить заказ";
    }

    void removal()
    {
        QFETCH(int, lines);
        QFETCH(bool, inWork);
        QFETCH(QString, clearAnswer);
        QFETCH(QString, cause);
        QFETCH(bool, clearFails);
        QFETCH(QStringList, flows);
        QFETCH(QString, sentCause);
        QFETCH(QString, shownTitle);
        // The order removed need not be the current one.
        QVERIFY(addOrder(kOther, 2));
        if (lines > 0)
            QVERIFY(addLines(kOther, lines, inWork));
        if (clearFails)
            RecordedFlows::instance().answer("clear_order", {"Невозможно очистить заказ", "Заказ оплачен"});

        start(QStringLiteral("remove_order_clicked"), {{"order_uuid", kOther}});
        QObject *question = item("orderpage.status_dialog");
        if (!clearAnswer.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(question->property("opened").toBool(), 30000);
            QCOMPARE(question->property("text").toString(), QStringLiteral("Необходимо очистить заказ"));
            QCOMPARE(question->property("acceptText").toString(), QStringLiteral("Очистить"));
            QCOMPARE(question->property("visibleCancel").toBool(), true);
            QVERIFY(stillWaiting());
            question->setProperty("opened", false);
            QVERIFY(QMetaObject::invokeMethod(question, clearAnswer == "accept" ? "accepted" : "rejected"));
            // A second tap reaches no one.
            QVERIFY(QMetaObject::invokeMethod(question, "accepted"));
        }
        answerCause(cause);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        for (const auto &args : argsOf("clear_order"))
            QCOMPARE(args, (QJsonObject{{"uuid", kOther}, {"cause", sentCause}}));
        for (const auto &args : argsOf("remove_order"))
            QCOMPARE(args, (QJsonObject{{"uuid", kOther}}));
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
        QTRY_COMPARE(prop("orderpage", "enabled").toBool(), true);
        QCOMPARE(prop("menupage.cause_dialog", "opened").toBool(), false);
    }

    // The removal asks its own right: denied, it is refused; needing another
    // user's PIN, the access dialog takes that user's PIN and the removal goes on.
    void removalRight()
    {
        QVERIFY(addOrder(kOther, 2));
        logInWith(allowedBut(kRemoveOrder, 'd'));
        start(QStringLiteral("remove_order_clicked"), {{"order_uuid", kOther}});
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Недостаточно прав"));

        QVERIFY(addApprover());
        logInWith(allowedBut(kRemoveOrder, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("remove_order_clicked"), {{"order_uuid", kOther}});
        QTRY_COMPARE(pin.size(), 1);
        QVERIFY(stillWaiting());
        QVERIFY(core().services().userAccessService->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"remove_order"});
    }

    // Removing another order whose pre-bill is printed: another user's PIN approves the
    // dangerous operation for that order, whose pre-bill is cancelled before the removal.
    void prebilledOtherOrderRemovedWithAnotherUsersPin()
    {
        QVERIFY(addOrder(kOther, 2));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid = ?"), {kOther}));
        QVERIFY(addApprover());
        logInWith(allowedBut(kDangerous, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("remove_order_clicked"), {{"order_uuid", kOther}});
        QObject *question = item("main.status_dialog");
        QTRY_COMPARE_WITH_TIMEOUT(question->property("text").toString(), QStringLiteral("Предчек распечатан"), 30000);
        question->setProperty("opened", false);
        QVERIFY(QMetaObject::invokeMethod(question, "accepted"));
        QTRY_COMPARE(pin.size(), 1);
        QVERIFY(core().services().userAccessService->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), (QStringList{"cancel_precheck", "remove_order"}));
        QCOMPARE(argsOf("cancel_precheck").value(0), (QJsonObject{{"order_uuid", kOther}}));
    }
};

QTEST_MAIN(TestOrderEditing)
#include "tst_orderediting.moc"
