#include "support/FlowTestCase.h"

#include <QTest>

// Clearing an order: its sale receipts and their lines are removed with the
// cause, and what the kegs poured for it goes back to them, once per keg.
class TestClearOrderFlow : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kOrder = TestSupport::fixtureUuid('o', 1);
    static inline const QString kPaidOrder = TestSupport::fixtureUuid('o', 2);

    bool addReceipt(const QString &uuid, const QString &order, const QString &type, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("uuid"), uuid);
        row.insert(QStringLiteral("order_uuid"), order);
        row.insert(QStringLiteral("shift_uuid"), kShift);
        row.insert(QStringLiteral("type"), type);
        row.insert(QStringLiteral("created_at"), 1700000010);
        row.insert(QStringLiteral("updated_at"), 1700000010);
        return insert(QStringLiteral("receipt"), row);
    }

    bool addItem(const QString &uuid, const QString &receipt, bool inWork, const QVariant &deletedAt = {})
    {
        return insert(QStringLiteral("receipt_item"),
                      {{QStringLiteral("uuid"), uuid},
                       {QStringLiteral("receipt_uuid"), receipt},
                       {QStringLiteral("menu_id"), 4},
                       {QStringLiteral("in_work"), inWork},
                       {QStringLiteral("created_at"), 1700000020},
                       {QStringLiteral("updated_at"), 1700000020},
                       {QStringLiteral("deleted_at"), deletedAt}});
    }

    bool addKeg(const QString &uuid, double used)
    {
        return insert(QStringLiteral("keg"), {{QStringLiteral("uuid"), uuid},
                                              {QStringLiteral("quantity"), 50},
                                              {QStringLiteral("used_quantity"), used},
                                              {QStringLiteral("updated_at"), 1700000000}});
    }

    bool addPour(const QString &uuid, const QString &keg, const QString &item, double quantity)
    {
        return insert(QStringLiteral("keg_action"), {{QStringLiteral("uuid"), uuid},
                                                     {QStringLiteral("keg_uuid"), keg},
                                                     {QStringLiteral("quantity"), quantity},
                                                     {QStringLiteral("type"), QStringLiteral("sale")},
                                                     {QStringLiteral("receipt_item_uuid"), item}});
    }

    double used(const QString &keg) const
    {
        return scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = ?"), {keg}).toDouble();
    }

    QVariant column(const QString &table, const QString &name, const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE uuid = ?").arg(name, table), {uuid});
    }

    static QStringList sortedKeys(const QJsonObject &body)
    {
        QStringList names = body.keys();
        names.sort();
        return names;
    }

    // An order with a live and a removed sale receipt and a return receipt;
    // two of its lines poured from keg k-1, the returned line from k-2.
    void addPouredOrder()
    {
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(addReceipt(QStringLiteral("r-sale"), kOrder, QStringLiteral("full")));
        QVERIFY(addReceipt(QStringLiteral("r-gone"), kOrder, QStringLiteral("full"),
                           {{QStringLiteral("deleted_at"), 1700000030}}));
        QVERIFY(addReceipt(QStringLiteral("r-return"), kOrder, QStringLiteral("return")));
        QVERIFY(addItem(QStringLiteral("i-work"), QStringLiteral("r-sale"), true));
        QVERIFY(addItem(QStringLiteral("i-idle"), QStringLiteral("r-sale"), false));
        QVERIFY(addItem(QStringLiteral("i-gone"), QStringLiteral("r-sale"), true, 1700000040));
        QVERIFY(addItem(QStringLiteral("i-return"), QStringLiteral("r-return"), false));
        QVERIFY(addKeg(QStringLiteral("k-1"), 5));
        QVERIFY(addKeg(QStringLiteral("k-2"), 2));
        QVERIFY(addPour(QStringLiteral("a-1"), QStringLiteral("k-1"), QStringLiteral("i-work"), 0.5));
        QVERIFY(addPour(QStringLiteral("a-2"), QStringLiteral("k-1"), QStringLiteral("i-idle"), 0.25));
        QVERIFY(addPour(QStringLiteral("a-3"), QStringLiteral("k-2"), QStringLiteral("i-return"), 1));
        QVERIFY(addSpilledBefore(QStringLiteral("k-1"), 4.25));
        QVERIFY(addSpilledBefore(QStringLiteral("k-2"), 1));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        // The current order is paid: the guard must judge the order being cleared.
        QVERIFY(addOrder(kPaidOrder, 2, kShift, {{QStringLiteral("is_paid"), 1}}));
        Order paid;
        paid.uuid = kPaidOrder;
        paid.is_paid = true;
        env().order.set(paid);
    }
    void cleanup() { drop(); }

    void clearOrder_data()
    {
        QTest::addColumn<QJsonValue>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("with a cause") << QJsonValue(QStringLiteral("Гость ушёл")) << QStringLiteral("Гость ушёл");
        QTest::newRow("no cause") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("cause not a text") << QJsonValue(3) << QString();
    }
    void clearOrder()
    {
        QFETCH(QJsonValue, cause);
        QFETCH(QString, reason);
        addPouredOrder();

        QJsonObject args{{QStringLiteral("uuid"), kOrder}};
        if (!cause.isUndefined())
            args.insert(QStringLiteral("cause"), cause);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(dispatch(QStringLiteral("clear_order"), args), QVariantList{});

        // The live sale receipt and its lines are gone; the return receipt and its line stay.
        QVERIFY(column("receipt", "deleted_at", "r-sale").toLongLong() >= before);
        QCOMPARE(column("receipt", "updated_at", "r-sale"), column("receipt", "deleted_at", "r-sale"));
        QVERIFY(column("receipt", "deleted_at", "r-return").isNull());
        QCOMPARE(column("receipt", "deleted_at", "r-gone").toLongLong(), 1700000030);
        for (const char *item : {"i-work", "i-idle"}) {
            QVERIFY(column("receipt_item", "deleted_at", item).toLongLong() >= before);
            QCOMPARE(column("receipt_item", "deleted_reason", item).toString(), reason);
            QCOMPARE(column("receipt_item", "in_work", item).toInt(), 0);
            // A line takes the time of its removal, as its receipt does.
            QCOMPARE(column("receipt_item", "updated_at", item), column("receipt_item", "deleted_at", item));
        }
        QVERIFY(column("receipt_item", "deleted_at", "i-return").isNull());

        // Each keg gets back the sum of its pours, and is stored and queued once.
        QCOMPARE(used(QStringLiteral("k-1")), 4.25);
        QCOMPARE(used(QStringLiteral("k-2")), 1.0);
        const QList<QJsonObject> kegs = queued(QStringLiteral("keg"));
        QCOMPARE(kegs.size(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action WHERE deleted_at >= ?"), {before}).toInt(),
                 3);
        QCOMPARE(queued(QStringLiteral("keg_action")).size(), 3);

        const QList<QJsonObject> receipts = queued(QStringLiteral("receipt"));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(sortedKeys(receipts.first()), (QStringList{"created_at", "deleted_at", "updated_at", "uuid"}));
        const QList<QJsonObject> items = queued(QStringLiteral("receipt_item"));
        QCOMPARE(items.size(), 2);
        for (const QJsonObject &body : items) {
            // in_work travels only for the line that was in work.
            const bool wasInWork = body.value("uuid").toString() == QStringLiteral("i-work");
            QStringList expected{"created_at", "deleted_at", "deleted_reason", "updated_at", "uuid"};
            if (wasInWork)
                expected.insert(3, QStringLiteral("in_work"));
            QCOMPARE(sortedKeys(body), expected);
            QCOMPARE(body.value("deleted_reason").isNull(), reason.isEmpty());
        }
    }

    // Nothing to give back or to remove writes nothing of that kind.
    void clearOrderWithLittle_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<int>("changes");
        QTest::newRow("no pours") << kOrder << true << 2;
        QTest::newRow("no receipts") << TestSupport::fixtureUuid('o', 3) << false << 0;
        QTest::newRow("unknown order") << TestSupport::fixtureUuid('o', 9) << false << 0;
    }
    void clearOrderWithLittle()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, withItem);
        QFETCH(int, changes);
        QVERIFY(addOrder(kOrder, 1));
        QVERIFY(addOrder(TestSupport::fixtureUuid('o', 3), 3));
        if (withItem) {
            QVERIFY(addReceipt(QStringLiteral("r-sale"), kOrder, QStringLiteral("full")));
            QVERIFY(addItem(QStringLiteral("i-idle"), QStringLiteral("r-sale"), false));
        }
        QCOMPARE(dispatch(QStringLiteral("clear_order"), {{QStringLiteral("uuid"), uuid}}), QVariantList{});
        QCOMPARE(queuedCount(), changes);
        QVERIFY(queued(QStringLiteral("keg")).isEmpty());
        QVERIFY(queued(QStringLiteral("keg_action")).isEmpty());
    }

    void clearOrderRefused_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("paid order") << QJsonObject{{QStringLiteral("uuid"), kPaidOrder}} << "Заказ оплачен";
        QTest::newRow("printed receipt") << QJsonObject{{QStringLiteral("uuid"), kOrder}}
                                         << "В заказе чек ожидает подтверждения";
        QTest::newRow("no uuid") << QJsonObject{} << "Заказ не найден";
        QTest::newRow("uuid not a text") << QJsonObject{{QStringLiteral("uuid"), 1}} << "Заказ не найден";
    }
    void clearOrderRefused()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, reason);
        addPouredOrder();
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_printed = 1 WHERE uuid = 'r-sale'")));
        QVERIFY(addReceipt(QStringLiteral("r-paid"), kPaidOrder, QStringLiteral("full")));
        QVERIFY(addItem(QStringLiteral("i-paid"), QStringLiteral("r-paid"), false));

        QCOMPARE(dispatch(QStringLiteral("clear_order"), args),
                 (QVariantList{QStringLiteral("Невозможно очистить заказ"), reason}));
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NOT NULL")).toInt(), 1);
        QCOMPARE(used(QStringLiteral("k-1")), 5.0);
    }

    // Two orders poured from one keg and cleared at the same time both give
    // their volume back: neither works from the other's stale reading.
    void overlappingClearsShareOneKeg()
    {
        QVERIFY(addKeg(QStringLiteral("k-1"), 10));
        QList<QFuture<FlowResult>> runs;
        for (int n = 1; n <= 6; ++n) {
            const QString order = TestSupport::fixtureUuid('o', 10 + n);
            const QString receipt = QStringLiteral("r-%1").arg(n);
            const QString item = QStringLiteral("i-%1").arg(n);
            QVERIFY(addOrder(order, 10 + n));
            QVERIFY(addReceipt(receipt, order, QStringLiteral("full")));
            QVERIFY(addItem(item, receipt, false));
            QVERIFY(addPour(QStringLiteral("a-%1").arg(n), QStringLiteral("k-1"), item, 0.5));
        }
        QVERIFY(addSpilledBefore(QStringLiteral("k-1"), 7));
        for (int n = 1; n <= 6; ++n)
            runs << core().dispatch(QStringLiteral("clear_order"),
                                    {{QStringLiteral("uuid"), TestSupport::fixtureUuid('o', 10 + n)}});
        for (const QFuture<FlowResult> &run : std::as_const(runs))
            QVERIFY(TestSupport::waitFor(run));
        QCOMPARE(used(QStringLiteral("k-1")), 7.0);
        QCOMPARE(queued(QStringLiteral("keg")).size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestClearOrderFlow)
#include "tst_clearorderflow.moc"
