#include "QmlAppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/OrderPage.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "pages/paymentpage/PaymentPage.h"
#include "pages/paymentpage/models/FilterReceiptItemViewModel.h"
#include "pages/paymentpage/models/PaymentTypeViewModel.h"
#include "pages/paymentpage/models/ReceiptViewModel.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/ItemFlowTestCase.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Two terminals of one point, each with its own point database: the other
// terminal adds a dish to the order this one has open, or pays it. This
// terminal's screens (the open order's lines and bill, the orders list, the
// payment page) follow the rows as they arrive, over the point's broker or
// through the back office, without the order being left and opened again.
// The other terminal's step runs first, on its own file; this terminal's
// screens are made after, over this terminal's file.
class TestPeerFollowing : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kFirstLine = TestSupport::fixtureUuid('l', 1);

    QString m_here;
    QString m_peer;
    std::unique_ptr<QmlAppEnv> m_qmlEnv;
    std::unique_ptr<MenuPage> m_menu;
    std::unique_ptr<OrderPage> m_orders;
    std::unique_ptr<PaymentPage> m_payment;

    // Every thread's connection to the point database moves to the file.
    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }

    qlonglong lastQueued() const { return scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM sync")).toLongLong(); }

    // The other terminal adds a 100 ₽ dish to the order: its message.
    QJsonObject dishAddedThere()
    {
        use(m_peer);
        qlonglong sent = lastQueued();
        const QStringList answer =
            answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}}));
        const QJsonObject content = PointFiles::queuedAfter(db(), &sent);
        use(m_here);
        return answer.value(0) == QStringLiteral("false") ? content : QJsonObject();
    }

    // This terminal's screens, over its own file, with the order open.
    void openScreens()
    {
        const PageServices services{core().services().businessAccessService,
                                    core().services().userAccessService,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    core().services().mathCoreService,
                                    core().services().logicService,
                                    nullptr};
        m_qmlEnv = std::make_unique<QmlAppEnv>(&env(), core().services().logicService);
        m_menu = std::make_unique<MenuPage>(m_qmlEnv.get(), &env(), services, m_qmlEnv->receiptItemViewModel());
        m_orders = std::make_unique<OrderPage>(m_qmlEnv.get(), &env(), services);
        m_payment = std::make_unique<PaymentPage>(&env(), services, m_qmlEnv->receiptItemViewModel());
        m_orders->attachSources();
        m_menu->attachSources();
        m_orders->enabled();
        m_menu->enabled();
        m_payment->enabled();
        // As after the first exchange: every model loaded, then the order chosen.
        env().updateAllModels();
        QTRY_VERIFY_WITH_TIMEOUT(!env().modelsLoading, 30000);
        Order order = env().order.value();
        order.updated_at += 1;
        env().order.set(order);
    }

    int listTotal() const
    {
        OrderViewModel *list = m_qmlEnv->orderViewModel();
        const int row = list->indexOf(kOrder);
        return row < 0 ? -1 : list->data(list->index(row), OrderViewModel::TotalAmountRole).toInt();
    }
    int openLines() const { return m_qmlEnv->receiptItemViewModel()->rowCount(); }
    int receiptTotal() const { return m_payment->receiptViewModel()->totalByReceiptUuid(kReceipt); }
    int amountToPay() const { return m_payment->paymentTypeViewModel()->totalAmount(); }

    // The screens before the other terminal's rows come: one 200 ₽ line.
    void shownBefore()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_menu->totalAmount(), 20000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(openLines(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listTotal(), 20000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(receiptTotal(), 20000, 30000);
        // The payment page shows the order's bill, as paying the order opens it.
        m_payment->paymentTypeViewModel()->setTotalAmount(m_menu->totalAmount());
        m_payment->followOrderTotal();
        QCOMPARE(amountToPay(), 20000);
    }

    // And once they are written: the 100 ₽ dish is in the bill, the list and the receipt.
    void shownAfter()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_menu->totalAmount(), 30000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(openLines(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listTotal(), 30000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(receiptTotal(), 30000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(amountToPay(), 30000, 30000);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kFirstLine, kReceipt, Dish, 20000, 1));
        m_here = db().databaseName();
        m_peer = m_here + QStringLiteral(".peer");
        // The other terminal starts from the same rows.
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_peer}));
    }

    void cleanup()
    {
        m_payment.reset();
        m_orders.reset();
        m_menu.reset();
        m_qmlEnv.reset();
        use(m_here);
        drop();
    }

    // What the other terminal says on the wire, as its own exchange publishes it.
    void aDishAddedOverTheBrokerShowsHere()
    {
        using TestSupport::MosquittoBroker;
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        use(m_peer);
        PointBroker::join(env(), exchange, broker);
        SyncDbBackOffice office;
        PointKeys::Peer other(QStringLiteral("bbbb"));
        QVERIFY(PointKeys::meet(env(), exchange, office, other));
        MqttClient peer;
        QJsonObject said;
        connect(&peer, &MqttClient::messageReceived, this, [&](const MqttMessage &message) {
            const QJsonObject heard = PointKeys::said(message.payload);
            if (message.topic == PointBroker::kPointTopic
                && heard.value(QStringLiteral("from")).toString() == QStringLiteral("tr-aaaa")
                && heard.value(QStringLiteral("content")).toObject().contains(QStringLiteral("receipt_item")))
                said = heard;
        });
        QVERIFY(PointBroker::connectPeer(peer, broker));
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}}))
                     .value(0),
                 QStringLiteral("false"));
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 30000);
        use(m_here);

        openScreens();
        shownBefore();

        said.insert(QStringLiteral("from"), QStringLiteral("tr-bbbb"));
        QVERIFY(PointBroker::publishUntil(peer, other.seal(said), [&] { return m_menu->totalAmount() == 30000; }));
        shownAfter();
        exchange->stop();
    }

    void aDishAddedThroughTheBackOfficeShowsHere()
    {
        const QJsonObject fromThere = dishAddedThere();
        QVERIFY(!fromThere.isEmpty());
        openScreens();
        shownBefore();

        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        for (auto it = fromThere.constBegin(); it != fromThere.constEnd(); ++it) {
            for (const QJsonValue &row : it.value().toArray())
                office.put(it.key(), row.toObject());
        }
        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        shownAfter();
        exchange->stop();
    }

    // The payment page follows the other terminal's dish whole: the order's
    // details, the amount to pay and the cash put on the split, so that
    // "Оплатить" takes the new amount, and the cashier is told. Shown as the
    // window shows it: a push activates the payment page before the menu page
    // leaves, and both share the order's lines.
    void thePaymentPageFollowsAnOrderChangedThere()
    {
        const QJsonObject fromThere = dishAddedThere();
        QVERIFY(!fromThere.isEmpty());
        QVERIFY(exec(QStringLiteral("INSERT INTO payment_type (id, type, name, icon, is_fiscal, is_active) "
                                    "VALUES (1, 'cash', 'Наличные', 'cash', 1, 1)")));
        openScreens();
        shownBefore();
        PaymentTypeViewModel *split = m_payment->paymentTypeViewModel();
        QVERIFY(TestSupport::waitFor(split->update(QString(), false, 0), 30000));
        QCOMPARE(split->rowCount(), 1);
        QVERIFY(split->setData(split->index(0), true, PaymentTypeViewModel::IsSelectedRole));
        QCOMPARE(split->data(split->index(0), PaymentTypeViewModel::ValueRole).toInt(), 20000);
        m_menu->disabled();
        FilterReceiptItemViewModel *details = m_payment->filterReceiptItemViewModel();
        QCOMPARE(details->rowCount(), 1);
        QSignalSpy told(m_payment.get(), &PaymentPage::orderChangedElsewhere);

        QVERIFY(TestSupport::waitFor(core().mqttSyncDBService()->updater()->update(PointKeys::proven(QStringLiteral("bbbb"), fromThere)), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(amountToPay(), 30000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(details->rowCount(), 2, 30000);
        QCOMPARE(split->data(split->index(0), PaymentTypeViewModel::ValueRole).toInt(), 30000);
        QCOMPARE(split->validate(), QString());
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), QStringLiteral("Заказ изменён на другом терминале"));
        QCOMPARE(told.first().at(1).toString(),
                 QStringLiteral("Сумма к оплате теперь 300,00 %1.").arg(env().currency.value()));
    }

    // The other terminal paid the order this one has open: its rows, with the
    // payment that covers the receipt, make the open order paid here, and the
    // page stops offering to change it.
    void anOrderPaidThereIsNoLongerEditedHere()
    {
        openScreens();
        shownBefore();
        QVERIFY(m_menu->accessEditOrder());
        QSignalSpy editing(m_menu.get(), &MenuPage::accessEditOrderChanged);

        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject paid{
            {"order", QJsonArray{QJsonObject{{"uuid", kOrder}, {"is_paid", true}, {"updated_at", now}}}},
            {"receipt", QJsonArray{QJsonObject{{"uuid", kReceipt}, {"is_paid", true}, {"total_amount", 20000},
                                               {"updated_at", now}}}},
            {"receipt_payment", QJsonArray{QJsonObject{{"uuid", "p-there"}, {"receipt_uuid", kReceipt},
                                                       {"payment_type_id", 1}, {"amount", 20000},
                                                       {"terminal_uuid", "bbbb"}, {"created_at", now},
                                                       {"updated_at", now}}}}};
        // From the terminal that took the payment, as its message names it.
        QVERIFY(TestSupport::waitFor(core().mqttSyncDBService()->updater()->update(PointKeys::proven(QStringLiteral("bbbb"), paid)), 30000));

        QTRY_VERIFY_WITH_TIMEOUT(env().order.value().is_paid, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!editing.isEmpty(), 30000);
        QVERIFY(!m_menu->accessEditOrder());
        QVERIFY(m_qmlEnv->property("orderIsPaid").toBool());
        OrderViewModel *list = m_qmlEnv->orderViewModel();
        QTRY_VERIFY_WITH_TIMEOUT(list->data(list->index(list->indexOf(kOrder)), OrderViewModel::IsPaidRole).toBool(),
                                 30000);
        ReceiptViewModel *receipts = m_payment->receiptViewModel();
        QTRY_VERIFY_WITH_TIMEOUT(receipts->rowCount() == 1
                                     && receipts->data(receipts->index(0), ReceiptViewModel::IsPaidRole).toBool(),
                                 30000);
    }
};

QTEST_MAIN(TestPeerFollowing)
#include "tst_peerfollowing.moc"
