#include "ActionTestCase.h"
#include "QmlAppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "services/useraccess/UserAccessService.h"

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kRemoveOrderRight = 10;
constexpr int kKitchenDish = 41;
constexpr int kBarDish = 42;

QString orderUuid(int number)
{
    return TestSupport::fixtureUuid('o', number);
}
} // namespace

// Removing the order shown on the menu page from its bill's menu: the
// clearing question, the removal cause the kitchen calls for, the order the
// page moves to, and how a cancel, a refusal or a failure ends it. Flows are
// recorded doubles; the page's lists, rights and the edit check are real.
class TestMenuOrderRemoval : public QObject, public ActionTestCase
{
    Q_OBJECT

    struct Page
    {
        Page(AppEnv *env, const PageServices &services)
            : qmlEnv(env, services.logicService), page(&qmlEnv, env, services, qmlEnv.receiptItemViewModel())
        {
            qmlEnv.orderViewModel()->setEnabled(true);
            page.enabled();
        }
        QmlAppEnv qmlEnv;
        MenuPage page;
    };
    std::unique_ptr<Page> m_page;
    QString m_current;

    // Orders numbered 1..count of the shift; the list shows the highest number first.
    bool addOrders(int count)
    {
        for (int number = 1; number <= count; ++number) {
            if (!addOrder(orderUuid(number), number))
                return false;
        }
        return true;
    }

    // One line of a kitchen dish (sent to the kitchen or not) and one of a bar dish, which the kitchen never gets.
    bool addLines(const QString &order, bool kitchenSent)
    {
        const QString receipt = TestSupport::fixtureUuid('r', 1);
        return insert(QStringLiteral("receipt"), {{"uuid", receipt}, {"order_uuid", order}, {"shift_uuid", kShift},
                                                  {"type", "full"}, {"legal_entity_id", 1},
                                                  {"created_at", 1700000050}, {"updated_at", 1700000050}})
               && insert(QStringLiteral("receipt_item"), {{"uuid", TestSupport::fixtureUuid('i', 1)}, {"receipt_uuid", receipt},
                                                          {"menu_id", kKitchenDish}, {"price", 100}, {"total", 100},
                                                          {"quantity", 1}, {"in_work", kitchenSent},
                                                          {"created_at", 1700000100}, {"updated_at", 1700000100}})
               && insert(QStringLiteral("receipt_item"), {{"uuid", TestSupport::fixtureUuid('i', 2)}, {"receipt_uuid", receipt},
                                                          {"menu_id", kBarDish}, {"price", 200}, {"total", 200},
                                                          {"quantity", 1}, {"in_work", false},
                                                          {"created_at", 1700000101}, {"updated_at", 1700000101}});
    }

    // A row with the given columns; every other required column gets 0 or an empty text.
    bool insertFilled(const QString &table, QVariantMap row)
    {
        QSqlQuery info(db());
        if (!info.exec(QStringLiteral("PRAGMA table_info(`%1`)").arg(table)))
            return false;
        while (info.next()) {
            const QString column = info.value(1).toString();
            const bool required = info.value(3).toInt() == 1 && info.value(4).isNull();
            if (required && !row.contains(column))
                row.insert(column, info.value(2).toString().contains(QLatin1String("TEXT"), Qt::CaseInsensitive)
                                       ? QVariant(QString())
                                       : QVariant(0));
        }
        return insert(table, row);
    }

    bool addDishes()
    {
        return insertFilled(QStringLiteral("menu"), {{"id", kKitchenDish}, {"uuid", TestSupport::fixtureUuid('m', kKitchenDish)}, {"name", "Борщ"}, {"price", 100}, {"department_id", 3}})
               && insertFilled(QStringLiteral("menu"), {{"id", kBarDish}, {"uuid", TestSupport::fixtureUuid('m', kBarDish)}, {"name", "Чай"}, {"price", 200}, {"department_id", 0}});
    }

    void setSendToWork(bool on)
    {
        PointConfig point = env().pointConfig.value();
        point.is_send_to_work = on;
        env().pointConfig.set(point);
    }

    // Shows the order on the page and waits until the page's lists follow it.
    void show(const QString &uuid, int orders, int lines)
    {
        Order order;
        order.uuid = uuid;
        env().order.set(order);
        m_current = uuid;
        OrderViewModel *list = m_page->qmlEnv.orderViewModel();
        list->update();
        QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), orders, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), list->indexOf(uuid), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->page.receiptItemViewModel()->rowCount(), lines, 30000);
    }

    void startRemoval(const QString &uuid = QString())
    {
        start(QStringLiteral("remove_order_menu_clicked"),
              {{"order_uuid", uuid.isEmpty() ? m_current : uuid}});
    }

    QObject *question() const { return item("menupage.status_dialog"); }

    void answerQuestion(bool accept)
    {
        QTRY_VERIFY_WITH_TIMEOUT(question()->property("opened").toBool(), 30000);
        QVERIFY(stillWaiting());
        question()->setProperty("opened", false);
        QVERIFY(QMetaObject::invokeMethod(question(), accept ? "accepted" : "rejected"));
    }

    QList<QJsonObject> argsOf(const QString &flow) const
    {
        QList<QJsonObject> list;
        for (const auto &call : calls())
            if (call.name == flow)
                list << call.args;
        return list;
    }

    int ordersEnded() const { return m_ended ? int(m_ended->size()) : 0; }
    std::unique_ptr<QSignalSpy> m_ended;

private Q_SLOTS:
    void init()
    {
        QVERIFY(renewActions());
        for (const char *flow : {"clear_order", "remove_order"})
            RecordedFlows::instance().stand(QString::fromLatin1(flow));
        QVERIFY(openShift());
        QVERIFY(addDishes());
        m_page = std::make_unique<Page>(&env(), services());
        pages.menuPage = &m_page->page;
        m_ended = std::make_unique<QSignalSpy>(item("menupage"), SIGNAL(ordersEnded()));
    }
    void cleanup()
    {
        m_ended.reset();
        dropActions();
        m_page.reset();
        pages = Pages{};
    }

    // The order the page moves to once the current one is gone: the row before it from the third row
    // on, else the row after it; the only order leaves the page instead.
    void neighbour_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("nextRow"); // -1: the page is left
        QTest::newRow("1 order") << 1 << 0 << -1;
        QTest::newRow("2 orders, row 0") << 2 << 0 << 1;
        QTest::newRow("2 orders, row 1") << 2 << 1 << 0;
        QTest::newRow("3 orders, row 0") << 3 << 0 << 1;
        QTest::newRow("3 orders, row 1") << 3 << 1 << 2;
        QTest::newRow("3 orders, row 2") << 3 << 2 << 1;
    }

    void neighbour()
    {
        QFETCH(int, orders);
        QFETCH(int, currentRow);
        QFETCH(int, nextRow);
        QVERIFY(addOrders(orders));
        // Highest number first: row r holds the order numbered orders - r.
        show(orderUuid(orders - currentRow), orders, 0);

        // An empty order goes without a question; the page waits meanwhile.
        QSignalSpy enabling(item("menupage"), SIGNAL(enabledChanged()));
        startRemoval();
        QVERIFY(endedNormally());
        QCOMPARE(question()->property("openCount").toInt(), 0);
        QCOMPARE(argsOf("remove_order"), (QList<QJsonObject>{QJsonObject{{"uuid", m_current}}}));
        if (nextRow < 0) {
            QCOMPARE(flowNames(), QStringList{"remove_order"});
            QTRY_COMPARE(ordersEnded(), 1);
        } else {
            QCOMPARE(flowNames(), (QStringList{"remove_order", "select_order"}));
            QCOMPARE(argsOf("select_order").value(0), (QJsonObject{{"uuid", orderUuid(orders - nextRow)}}));
            QVERIFY(TestSupport::settleEventLoop());
            QCOMPARE(ordersEnded(), 0);
        }
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
        QVERIFY(enabling.size() >= 2);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // An order with lines is cleared first, after "Очистить"; whether a removal cause is asked
    // follows the point's sending to the kitchen and whether the kitchen still lacks a kitchen dish.
    void clearing_data()
    {
        QTest::addColumn<bool>("sendToWork");
        QTest::addColumn<bool>("kitchenSent");
        QTest::addColumn<bool>("askCause");
        QTest::newRow("sending on, kitchen dish not sent: no cause") << true << false << false;
        QTest::newRow("sending on, kitchen dish sent: cause") << true << true << true;
        QTest::newRow("sending off, kitchen dish not sent: cause") << false << false << true;
        QTest::newRow("sending off, kitchen dish sent: cause") << false << true << true;
    }

    void clearing()
    {
        QFETCH(bool, sendToWork);
        QFETCH(bool, kitchenSent);
        QFETCH(bool, askCause);
        QVERIFY(addOrders(2));
        QVERIFY(addLines(orderUuid(2), kitchenSent));
        setSendToWork(sendToWork);
        show(orderUuid(2), 2, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->page.showInWork(), sendToWork && !kitchenSent, 30000);

        startRemoval();
        QTRY_VERIFY_WITH_TIMEOUT(question()->property("opened").toBool(), 30000);
        QCOMPARE(question()->property("text").toString(), QStringLiteral("Необходимо очистить заказ"));
        QCOMPARE(question()->property("body").toString(), QString());
        QCOMPARE(question()->property("acceptText").toString(), QStringLiteral("Очистить"));
        QCOMPARE(question()->property("acceptType").toString(), QStringLiteral("attention"));
        QCOMPARE(question()->property("isError").toBool(), true);
        QCOMPARE(question()->property("visibleCancel").toBool(), true);
        QCOMPARE(question()->property("visibleAccept").toBool(), true);
        answerQuestion(true);
        // A second tap reaches no one.
        QVERIFY(QMetaObject::invokeMethod(question(), "accepted"));

        QString sent;
        if (askCause) {
            QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.cause_dialog", "opened").toBool(), 30000);
            QVERIFY(stillWaiting());
            QVERIFY(flowNames().isEmpty());
            sent = QStringLiteral("client_cancel");
            emitOn("menupage.cause_dialog", "causeClicked", {sent});
        }
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), (QStringList{"clear_order", "remove_order", "select_order"}));
        QCOMPARE(argsOf("clear_order").value(0), (QJsonObject{{"uuid", orderUuid(2)}, {"cause", sent}}));
        QCOMPARE(argsOf("select_order").value(0), (QJsonObject{{"uuid", orderUuid(1)}}));
        QTRY_COMPARE(prop("menupage.cause_dialog", "opened").toBool(), false);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // A dismissed question ends the action normally (so the screen releases it), removes nothing
    // and leaves the page usable; a cause chosen later in the same dialog for another action
    // reaches this one no more.
    void dismissed_data()
    {
        QTest::addColumn<bool>("atCause");
        QTest::newRow("clearing question") << false;
        QTest::newRow("cause dialog") << true;
    }

    void dismissed()
    {
        QFETCH(bool, atCause);
        QVERIFY(addOrders(2));
        QVERIFY(addLines(orderUuid(2), true));
        show(orderUuid(2), 2, 2);
        startRemoval();
        if (!atCause) {
            answerQuestion(false);
        } else {
            answerQuestion(true);
            QTRY_VERIFY_WITH_TIMEOUT(prop("menupage.cause_dialog", "opened").toBool(), 30000);
            item("menupage.cause_dialog")->setProperty("opened", false);
            emitOn("menupage.cause_dialog", "rejected");
        }
        QVERIFY(endedNormally());
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);

        // Another action's use of the shared dialogs.
        QVERIFY(QMetaObject::invokeMethod(question(), "accepted"));
        QVERIFY(QMetaObject::invokeMethod(item("menupage.cause_dialog"), "causeClicked", Q_ARG(QString, "staff_error")));
        QVERIFY(TestSupport::settleEventLoop());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // The removal asks its own right before anything: denied, it is refused with a reason; a PIN
    // question declined ends it. Either way nothing is asked or removed and the page stays usable.
    void right()
    {
        QVERIFY(addOrders(1));
        show(orderUuid(1), 1, 0);
        logInWith(allowedBut(kRemoveOrderRight, 'd'));
        startRemoval();
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Недостаточно прав"));
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);

        logInWith(allowedBut(kRemoveOrderRight, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        startRemoval();
        QTRY_COMPARE(pin.size(), 1);
        QVERIFY(stillWaiting());
        core().services().userAccessService->reject();
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QCOMPARE(question()->property("openCount").toInt(), 0);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
    }

    // A failing flow shows its message and description, gives the page back and ends the action;
    // what comes after it is not dispatched.
    void failure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("flows");
        QTest::newRow("clear_order") << "clear_order" << QStringList{"clear_order"};
        QTest::newRow("remove_order") << "remove_order" << QStringList{"clear_order", "remove_order"};
        QTest::newRow("select_order") << "select_order" << QStringList{"clear_order", "remove_order", "select_order"};
    }

    void failure()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, flows);
        QVERIFY(addOrders(2));
        QVERIFY(addLines(orderUuid(2), false));
        setSendToWork(true);
        show(orderUuid(2), 2, 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_page->page.showInWork(), 30000);
        RecordedFlows::instance().answer(failing, {"Не удалось", "Ответ операции"});
        startRemoval();
        answerQuestion(true);
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), flows);
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Не удалось"));
        QCOMPARE(prop("main.status_dialog", "body").toString(), QStringLiteral("Ответ операции"));
        QCOMPARE(prop("main.status_dialog", "isError").toBool(), true);
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
        QCOMPARE(ordersEnded(), 0);
    }

    // The edit check refuses a paid order: shown, nothing asked or removed.
    void paidOrderRefused()
    {
        QVERIFY(addOrders(1));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1")));
        Order order;
        order.uuid = orderUuid(1);
        order.is_paid = true;
        env().order.set(order);
        startRemoval(orderUuid(1));
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Невозможно изменить заказ!"));
        QTRY_COMPARE(prop("menupage", "enabled").toBool(), true);
    }
};

QTEST_MAIN(TestMenuOrderRemoval)
#include "tst_menuorderremoval.moc"
