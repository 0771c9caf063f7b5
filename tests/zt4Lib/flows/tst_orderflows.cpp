#include "queries/ShiftFigures.h"
#include "queries/ShiftLogic.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "support/FlowTestCase.h"
#include "support/OrderFixtures.h"

#include <QSignalSpy>
#include <QTest>

// Orders opened, selected, removed and moved along their delivery statuses,
// dispatched by name through the core on a real point database.
class TestOrderFlows : public QObject, public FlowTestCase
{
    Q_OBJECT

    static QString uuidOf(int n) { return TestSupport::fixtureUuid('o', n); }

    bool addStatus(int id, const QString &name, bool active)
    {
        return insert(QStringLiteral("order_status"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("is_active"), active}});
    }

    Order stored(const QString &uuid) const { return OrderFixtures::readOrder(db(), uuid); }

    void makeCurrent(const QString &uuid) { env().order.set(stored(uuid)); }

    static QStringList keys(const QJsonObject &body)
    {
        QStringList names = body.keys();
        names.sort();
        return names;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
    }
    void cleanup() { drop(); }

    // A new order takes the next live number of the general shift, the first
    // active status and the table asked for; only what the flow set is queued.
    void createOrder_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QList<int>>("liveNumbers");
        QTest::addColumn<QList<int>>("removedNumbers");
        QTest::addColumn<bool>("activeStatus");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("tableId");

        const QJsonObject table{{QStringLiteral("tableId"), 12}};
        QTest::newRow("first order of the shift") << table << QList<int>{} << QList<int>{} << true << 1 << 12;
        QTest::newRow("highest plus one, not the count") << table << QList<int>{1, 2, 5} << QList<int>{} << true << 6
                                                         << 12;
        QTest::newRow("a removed highest number is never taken again")
            << table << QList<int>{1, 2, 5} << QList<int>{6} << true << 7 << 12;
        QTest::newRow("no table") << QJsonObject{} << QList<int>{} << QList<int>{} << true << 1 << 0;
        QTest::newRow("table as text") << QJsonObject{{QStringLiteral("tableId"), QStringLiteral("12")}}
                                       << QList<int>{} << QList<int>{} << true << 1 << 0;
        QTest::newRow("table not whole") << QJsonObject{{QStringLiteral("tableId"), 2.5}} << QList<int>{}
                                         << QList<int>{} << true << 1 << 0;
        QTest::newRow("no active status") << table << QList<int>{} << QList<int>{} << false << 1 << 12;
    }
    void createOrder()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QList<int>, liveNumbers);
        QFETCH(QList<int>, removedNumbers);
        QFETCH(bool, activeStatus);
        QFETCH(int, number);
        QFETCH(int, tableId);

        QVERIFY(openShift());
        // Numbers of an earlier shift never count.
        QVERIFY(addOrder(uuidOf(90), 9, QStringLiteral("earlier-shift")));
        for (int n : liveNumbers)
            QVERIFY(addOrder(uuidOf(n), n));
        for (int n : removedNumbers)
            QVERIFY(addOrder(uuidOf(n), n, kShift, {{QStringLiteral("deleted_at"), 1700000500}}));
        QVERIFY(addStatus(1, QStringLiteral("draft"), false));
        QVERIFY(addStatus(3, QStringLiteral("production"), activeStatus));
        QVERIFY(addStatus(2, QStringLiteral("created"), activeStatus));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(dispatch(QStringLiteral("create_order"), args), QVariantList{});

        const Order current = env().order.value();
        QVERIFY(current.isValid());
        const Order order = stored(current.uuid);
        QCOMPARE(order.number, number);
        QCOMPARE(order.shift_uuid, kShift);
        QCOMPARE(order.status, activeStatus ? QStringLiteral("created") : QString());
        QCOMPARE(order.table_id, tableId);
        QCOMPARE(order.number_guests, 1);
        QCOMPARE(order.source, QStringLiteral("local"));
        QCOMPARE(order.source_type, QStringLiteral("self"));
        QCOMPARE(order.created_by, kUserId);
        QVERIFY(order.created_at >= before);
        QCOMPARE(order.updated_at, order.created_at);
        QVERIFY(!order.is_paid && order.deleted_at == 0 && order.comment.isEmpty());

        const QList<QJsonObject> changes = queued(QStringLiteral("order"));
        QCOMPARE(changes.size(), 1);
        const QJsonObject body = changes.first();
        QCOMPARE(keys(body), (QStringList{"created_at", "created_by", "number", "number_guests", "shift_uuid",
                                          "source", "source_type", "status", "table_id", "updated_at", "uuid"}));
        QCOMPARE(body.value("uuid").toString(), current.uuid);
        QCOMPARE(body.value("number").toInt(), number);
        QCOMPARE(body.value("table_id").isNull(), tableId == 0);
        QCOMPARE(body.value("status").isNull(), !activeStatus);
    }

    // Creations that overlap still get numbers of their own.
    void overlappingCreationsNumberInTurn()
    {
        QVERIFY(openShift());
        QVERIFY(addOrder(uuidOf(1), 1));
        QList<QFuture<FlowResult>> runs;
        for (int i = 0; i < 4; ++i)
            runs << core().dispatch(QStringLiteral("create_order"), {});
        for (const QFuture<FlowResult> &run : std::as_const(runs))
            QVERIFY(TestSupport::waitFor(run));
        QCOMPARE(rows(QStringLiteral("SELECT number FROM `order` WHERE shift_uuid = '%1' ORDER BY number").arg(kShift)),
                 (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(queued(QStringLiteral("order")).size(), 4);
    }

    // A number once handed out in a shift is never handed out again, past a thousand too, whether
    // its order is closed, removed or open; a site's order is told apart by its source, so its
    // number neither moves the point's nor is kept from them.
    void numbersNeverComeAgainInAShift_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("freed");
        QTest::newRow("the lowest of the closed ones") << "is_closed = 1" << "number IN (300, 7)";
        QTest::newRow("a removed one") << "deleted_at = 1700009999" << "number = 12";
        QTest::newRow("none closed") << "is_closed = 1" << "0";
    }
    void numbersNeverComeAgainInAShift()
    {
        QFETCH(QString, change);
        QFETCH(QString, freed);
        QVERIFY(openShift());
        const int last = 1000;
        QVERIFY(exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                                    "INSERT INTO `order` (uuid, shift_uuid, number, source, created_at, updated_at) "
                                    "SELECT 'o-' || x, ?, x, 'local', 1700000000 + x, 1700000000 + x FROM n"),
                     {last, kShift}));
        // The site's own orders of the shift, numbered by the site.
        QVERIFY(addOrder(uuidOf(5000), last + 1, kShift, {{QStringLiteral("source"), QStringLiteral("site")}}));
        QVERIFY(addOrder(uuidOf(5001), 5000, kShift, {{QStringLiteral("source"), QStringLiteral("site")}}));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET %1 WHERE source = 'local' AND %2").arg(change, freed)));
        QCOMPARE(dispatch(QStringLiteral("create_order"), {}), QVariantList{});
        QCOMPARE(stored(env().order.value().uuid).number, last + 1);
        QCOMPARE(dispatch(QStringLiteral("create_order"), {}), QVariantList{});
        QCOMPARE(stored(env().order.value().uuid).number, last + 2);
    }

    void createOrderRefused_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<qint64>("createdAt");
        QTest::addColumn<qint64>("closedAt");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no general shift") << false << qint64(0) << qint64(0) << "Общая смена еще не открыта";
        QTest::newRow("shift closed") << true << qint64(1700000000) << qint64(1700003600) << "Смена закрыта";
    }
    void createOrderRefused()
    {
        QFETCH(bool, stored);
        QFETCH(qint64, createdAt);
        QFETCH(qint64, closedAt);
        QFETCH(QString, reason);
        if (stored) {
            Shift shift;
            shift.uuid = kShift;
            shift.created_at = createdAt;
            shift.closed_at = closedAt;
            env().generalShift.set(shift);
        }
        QVERIFY(addOrder(uuidOf(1), 1));
        makeCurrent(uuidOf(1));

        QCOMPARE(dispatch(QStringLiteral("create_order"), {{QStringLiteral("tableId"), 3}}),
                 (QVariantList{QStringLiteral("Невозможно создать!"), reason}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order`")).toInt(), 1);
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(env().order.value().uuid, uuidOf(1));
    }

    // Any order of a uuid becomes current, removed ones too; the variable
    // announces only a different uuid or a newer update time.
    void selectOrder_data()
    {
        QTest::addColumn<QJsonValue>("uuid");
        QTest::addColumn<bool>("touchCurrent");
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("announced");

        const QVariantList notFound{QStringLiteral("Заказ не найден")};
        QTest::newRow("another order") << QJsonValue(uuidOf(2)) << false << QVariantList{} << uuidOf(2) << 1;
        QTest::newRow("a removed order") << QJsonValue(uuidOf(3)) << false << QVariantList{} << uuidOf(3) << 1;
        QTest::newRow("the current order again") << QJsonValue(uuidOf(1)) << false << QVariantList{} << uuidOf(1)
                                                 << 0;
        QTest::newRow("the current order changed since") << QJsonValue(uuidOf(1)) << true << QVariantList{}
                                                         << uuidOf(1) << 1;
        QTest::newRow("unknown uuid") << QJsonValue(uuidOf(9)) << false << notFound << uuidOf(1) << 0;
        QTest::newRow("empty uuid") << QJsonValue(QString()) << false << notFound << uuidOf(1) << 0;
        QTest::newRow("uuid not a text") << QJsonValue(5) << false << notFound << uuidOf(1) << 0;
        QTest::newRow("no uuid") << QJsonValue(QJsonValue::Undefined) << false << notFound << uuidOf(1) << 0;
    }
    void selectOrder()
    {
        QFETCH(QJsonValue, uuid);
        QFETCH(bool, touchCurrent);
        QFETCH(QVariantList, answer);
        QFETCH(QString, current);
        QFETCH(int, announced);

        QVERIFY(addOrder(uuidOf(1), 1));
        QVERIFY(addOrder(uuidOf(2), 2));
        QVERIFY(addOrder(uuidOf(3), 3, kShift, {{QStringLiteral("deleted_at"), 1700000500}}));
        makeCurrent(uuidOf(1));
        if (touchCurrent)
            QVERIFY(exec(QStringLiteral("UPDATE `order` SET updated_at = 1800000000 WHERE uuid = ?"), {uuidOf(1)}));

        QSignalSpy changed(&env().order, &PrivateEnvVariable::changed);
        QJsonObject args;
        if (!uuid.isUndefined())
            args.insert(QStringLiteral("uuid"), uuid);
        QCOMPARE(dispatch(QStringLiteral("select_order"), args), answer);
        QCOMPARE(env().order.value().uuid, current);
        QCOMPARE(changed.size(), announced);
        if (touchCurrent)
            QCOMPARE(env().order.value().updated_at, 1800000000);
    }

    void resetSelectedOrder_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("announced");
        QTest::newRow("an order is current") << true << 1;
        QTest::newRow("none is current") << false << 0;
    }
    void resetSelectedOrder()
    {
        QFETCH(bool, selected);
        QFETCH(int, announced);
        QVERIFY(addOrder(uuidOf(1), 1));
        if (selected)
            makeCurrent(uuidOf(1));
        QSignalSpy changed(&env().order, &PrivateEnvVariable::changed);
        QCOMPARE(dispatch(QStringLiteral("reset_selected_order")), QVariantList{false});
        QVERIFY(!env().order.value().isValid());
        QCOMPARE(changed.size(), announced);
    }

    // The removed order keeps its row with the deletion time; its neighbour
    // in the general shift becomes current, or none when there is none.
    void removeOrder_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("lowerElsewhere");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selected");

        QTest::newRow("middle: the one below") << QList<int>{1, 2, 3} << false << 2 << 1;
        QTest::newRow("lowest: the one above") << QList<int>{1, 2, 3} << false << 1 << 2;
        QTest::newRow("the only one") << QList<int>{1} << false << 1 << 0;
        QTest::newRow("no order below") << QList<int>{3, 5} << false << 5 << 0;
        QTest::newRow("lowest number held by an earlier shift") << QList<int>{2, 3} << true << 2 << 0;
    }
    void removeOrder()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(bool, lowerElsewhere);
        QFETCH(int, removed);
        QFETCH(int, selected);

        QVERIFY(openShift());
        for (int n : numbers)
            QVERIFY(addOrder(uuidOf(n), n));
        if (lowerElsewhere)
            QVERIFY(addOrder(uuidOf(91), 1, QStringLiteral("earlier-shift")));
        // Another order than the removed one is current.
        makeCurrent(uuidOf(numbers.last() == removed ? numbers.first() : numbers.last()));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), uuidOf(removed)}}),
                 QVariantList{});

        const Order gone = stored(uuidOf(removed));
        QVERIFY(gone.deleted_at >= before);
        QCOMPARE(gone.updated_at, gone.deleted_at);
        QCOMPARE(gone.number, removed);
        const QList<QJsonObject> changes = queued(QStringLiteral("order"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(keys(changes.first()), (QStringList{"created_at", "deleted_at", "updated_at", "uuid"}));
        QCOMPARE(env().order.value().uuid, selected ? uuidOf(selected) : QString());
    }

    void removeOrderRefused_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("items left") << QJsonObject{{QStringLiteral("uuid"), uuidOf(1)}}
                                    << "Сначала удалите позиции из заказа";
        QTest::newRow("paid") << QJsonObject{{QStringLiteral("uuid"), uuidOf(2)}} << "Заказ оплачен";
        QTest::newRow("unknown order") << QJsonObject{{QStringLiteral("uuid"), uuidOf(9)}} << "Невалидный заказ";
        QTest::newRow("no uuid") << QJsonObject{} << "Невалидный заказ";
    }
    void removeOrderRefused()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, reason);
        QVERIFY(openShift());
        QVERIFY(addOrder(uuidOf(1), 1));
        QVERIFY(addOrder(uuidOf(2), 2, kShift, {{QStringLiteral("is_paid"), 1}}));
        QVERIFY(insert(QStringLiteral("receipt"), {{"uuid", "r-1"}, {"order_uuid", uuidOf(1)}, {"shift_uuid", kShift},
                                                   {"type", "full"}}));
        QVERIFY(insert(QStringLiteral("receipt_item"), {{"uuid", "i-1"}, {"receipt_uuid", "r-1"}, {"menu_id", 4}}));
        makeCurrent(uuidOf(1));

        QCOMPARE(dispatch(QStringLiteral("remove_order"), args),
                 (QVariantList{QStringLiteral("Невозможно удалить заказ!"), reason}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE deleted_at IS NOT NULL")).toInt(), 0);
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(env().order.value().uuid, uuidOf(1));
    }

    // One step along the chain on accept, closed on cancel; the status goes
    // into the change only when it was set.
    void deliveryStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("next");

        QTest::newRow("created") << "created" << false << "production";
        QTest::newRow("production") << "production" << false << "preparation";
        QTest::newRow("preparation") << "preparation" << false << "produced";
        QTest::newRow("produced") << "produced" << false << "to_client";
        QTest::newRow("to_client") << "to_client" << false << "given";
        QTest::newRow("given stays") << "given" << false << "given";
        QTest::newRow("case counts") << "Created" << false << "Created";
        QTest::newRow("another word stays") << "draft" << false << "draft";
        QTest::newRow("cancel from created") << "created" << true << "closed";
        QTest::newRow("cancel from given") << "given" << true << "closed";
        QTest::newRow("cancel a closed one") << "closed" << true << "closed";
    }
    void deliveryStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, cancel);
        QFETCH(QString, next);
        QVERIFY(addOrder(uuidOf(1), 1, kShift, {{QStringLiteral("status"), status}}));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(dispatch(QStringLiteral("change_delivery_order_status_flow"),
                          {{QStringLiteral("order_uuid"), uuidOf(1)}, {QStringLiteral("cancel_order"), cancel}}),
                 QVariantList{});
        const Order order = stored(uuidOf(1));
        QCOMPARE(order.status, next);
        QVERIFY(order.updated_at >= before);
        const QList<QJsonObject> changes = queued(QStringLiteral("order"));
        QCOMPARE(changes.size(), 1);
        const bool marked = cancel || next != status;
        QCOMPARE(changes.first().contains(QStringLiteral("status")), marked);
        if (marked)
            QCOMPARE(changes.first().value(QStringLiteral("status")).toString(), next);
    }

    // A site order the cashier declines is cancelled, not paid: its unpaid receipt leaves, queued
    // before the order's close, and the general shift closes with nothing of it counted. What was
    // paid stays for a return; a payment on an unpaid receipt refuses the cancel, writing nothing.
    void aDeclinedSiteOrderLetsTheShiftClose_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("paymentOnUnpaid");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("revenue");
        QTest::newRow("unpaid site order") << false << false << QString() << 0;
        QTest::newRow("paid before it was cancelled") << true << false << QString() << 130000;
        QTest::newRow("a payment cut short") << false << true << "Невозможно отменить заказ Заказ частично оплачен"
                                             << 0;
    }
    void aDeclinedSiteOrderLetsTheShiftClose()
    {
        QFETCH(bool, paid);
        QFETCH(bool, paymentOnUnpaid);
        QFETCH(QString, refusal);
        QFETCH(int, revenue);
        QVERIFY(openShift());
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = true;
        env().terminalConfig.set(config);
        const QString receipt = TestSupport::fixtureUuid('r', 1);
        QVERIFY(addOrder(uuidOf(1), 1001, kShift,
                         {{QStringLiteral("status"), QStringLiteral("created")}, {QStringLiteral("is_delivery"), 1},
                          {QStringLiteral("source"), QStringLiteral("site")}, {QStringLiteral("is_paid"), paid},
                          {QStringLiteral("is_closed"), paid}}));
        QVERIFY(insert(QStringLiteral("receipt"), {{QStringLiteral("uuid"), receipt}, {QStringLiteral("shift_uuid"), kShift},
                                                   {QStringLiteral("order_uuid"), uuidOf(1)},
                                                   {QStringLiteral("type"), QStringLiteral("full")},
                                                   {QStringLiteral("is_paid"), paid}, {QStringLiteral("created_at"), 1},
                                                   {QStringLiteral("updated_at"), 1}}));
        QVERIFY(insert(QStringLiteral("receipt_item"), {{QStringLiteral("uuid"), TestSupport::fixtureUuid('i', 1)},
                                                        {QStringLiteral("receipt_uuid"), receipt},
                                                        {QStringLiteral("total"), 130000}}));
        if (paid || paymentOnUnpaid)
            QVERIFY(insert(QStringLiteral("receipt_payment"), {{QStringLiteral("uuid"), TestSupport::fixtureUuid('p', 1)},
                                                               {QStringLiteral("receipt_uuid"), receipt},
                                                               {QStringLiteral("payment_type_id"), 1},
                                                               {QStringLiteral("amount"), 130000}}));
        BusinessAccessService *business = core().services().businessAccessService;
        QVERIFY(!business->can(BusinessAccessService::CloseShift, {}).allowed || paid);

        const QVariantList answer = dispatch(QStringLiteral("change_delivery_order_status_flow"),
                                             {{QStringLiteral("order_uuid"), uuidOf(1)}, {QStringLiteral("cancel_order"), true}});
        QCOMPARE(answerTexts(answer).join(QLatin1Char(' ')), refusal);
        const Order order = stored(uuidOf(1));
        if (!refusal.isEmpty()) {
            QCOMPARE(order.status, QStringLiteral("created"));
            QCOMPARE(queuedCount(), 0);
            QVERIFY(scalar(QStringLiteral("SELECT deleted_at FROM receipt WHERE uuid = ?"), {receipt}).isNull());
            return;
        }
        QCOMPARE(order.status, QStringLiteral("closed"));
        QVERIFY(order.is_closed);
        QCOMPARE(order.is_paid, paid);
        QCOMPARE(scalar(QStringLiteral("SELECT deleted_at IS NOT NULL FROM receipt WHERE uuid = ?"), {receipt}).toBool(), !paid);
        // The receipt's removal leaves before the order's close.
        const QVariant receiptChange = scalar(QStringLiteral("SELECT MIN(rowid) FROM sync WHERE name = 'receipt'"));
        QCOMPARE(receiptChange.isNull(), paid);
        if (!paid)
            QVERIFY(receiptChange.toLongLong()
                    < scalar(QStringLiteral("SELECT MIN(rowid) FROM sync WHERE name = 'order'")).toLongLong());
        const AccessResult close = business->can(BusinessAccessService::CloseShift, {});
        QVERIFY2(close.allowed, qPrintable(close.message));
        const ShiftFigures figures = ShiftFigures::read(kShift).result();
        QCOMPARE(figures.revenue(), revenue);
        QCOMPARE(figures.openOrders, 0);
    }

    // Without order_uuid the current order moves; with none current nothing is written.
    void deliveryStatusOfCurrentOrder()
    {
        QVERIFY(addOrder(uuidOf(1), 1, kShift, {{QStringLiteral("status"), QStringLiteral("created")}}));
        const QString missing = QStringLiteral("Заказ не найден");
        QCOMPARE(dispatch(QStringLiteral("change_delivery_order_status_flow")), (QVariantList{missing, QString()}));
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(stored(uuidOf(1)).status, QStringLiteral("created"));

        makeCurrent(uuidOf(1));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(dispatch(QStringLiteral("change_delivery_order_status_flow")), QVariantList{});
        QCOMPARE(stored(uuidOf(1)).status, QStringLiteral("given"));
        QCOMPARE(queued(QStringLiteral("order")).size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestOrderFlows)
#include "tst_orderflows.moc"
