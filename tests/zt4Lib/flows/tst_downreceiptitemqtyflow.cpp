#include "services/docsInBox/egais/DocsInBoxEgaisService.h"
#include "support/EgaisSwitch.h"
#include "support/ItemFlowTestCase.h"

#include <QTest>

// Decreasing a dish: the right lines are soft-deleted (the newest first, those
// in the kitchen only with a cause), the order's discount is recalculated and
// the receipt stored once with it, an emptied receipt goes too, and a pour
// comes back to its keg only for a line that really went, once.
class TestDownReceiptItemQtyFlow : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = QStringLiteral("r-1");

    static QJsonObject down(const QString &uuid, double qty, const QString &cause = QString())
    {
        QJsonObject args{{"uuid", uuid}, {"qty", qty}};
        if (!cause.isEmpty())
            args.insert(QStringLiteral("cause"), cause);
        return args;
    }

    // Three one-unit lines of the plain dish, l-1 the oldest.
    void addThreeLines(bool newestInWork)
    {
        QVERIFY(addReceipt(kReceipt));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(addLine(QStringLiteral("l-%1").arg(n), kReceipt, Dish, 20000, n,
                            {{QStringLiteral("in_work"), n == 3 && newestInWork}}));
    }

    QStringList removedLines() const
    {
        return rows(QStringLiteral("SELECT uuid FROM receipt_item WHERE deleted_at IS NOT NULL ORDER BY uuid"));
    }

private Q_SLOTS:
    void init() { QVERIFY(setUpCore()); }
    void cleanup() { drop(); }

    // Lines of a plain piece dish: count minus qty of them go, newest first,
    // skipping lines in the kitchen unless a cause is given.
    void pieceDishLines_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("newestInWork");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("reason");

        const QStringList newestTwo{QStringLiteral("l-2"), QStringLiteral("l-3")};
        const QStringList all{QStringLiteral("l-1"), QStringLiteral("l-2"), QStringLiteral("l-3")};
        QTest::newRow("qty 1, oldest named") << down("l-1", 1) << false << newestTwo << "";
        QTest::newRow("qty 1, newest named") << down("l-3", 1) << false << newestTwo << "";
        QTest::newRow("newest in work, no cause")
            << down("l-1", 1) << true << QStringList{QStringLiteral("l-1"), QStringLiteral("l-2")} << "";
        QTest::newRow("qty 0, newest in work, no cause")
            << down("l-1", 0) << true << QStringList{QStringLiteral("l-1"), QStringLiteral("l-2")} << "";
        QTest::newRow("in work with a cause") << down("l-1", 0, "Гость ушёл") << true << all << "Гость ушёл";
        QTest::newRow("qty 1.5 takes one") << down("l-1", 1.5) << false << QStringList{QStringLiteral("l-3")} << "";
        QTest::newRow("negative qty takes all") << down("l-2", -1) << false << all << "";
        QTest::newRow("qty equal to the count") << down("l-2", 3) << false << QStringList{} << "";
        QTest::newRow("minus button names the dish")
            << QJsonObject{{"menu_id", int(Dish)}, {"qty", 2}} << false << QStringList{QStringLiteral("l-3")} << "";
    }
    void pieceDishLines()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, newestInWork);
        QFETCH(QStringList, removed);
        QFETCH(QString, reason);

        addThreeLines(newestInWork);
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), args), QVariantList());
        QCOMPARE(removedLines(), removed);
        for (const QString &uuid : removed) {
            QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("IFNULL(deleted_reason, '')"), uuid).toString(),
                     reason);
            QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("in_work"), uuid).toInt(), 0);
            QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("deleted_at"), uuid),
                     column(QStringLiteral("receipt_item"), QStringLiteral("updated_at"), uuid));
        }
        // The line in work that stays keeps its state.
        if (newestInWork && !removed.contains(QStringLiteral("l-3")))
            QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("in_work"), QStringLiteral("l-3")).toInt(), 1);
        QStringList queuedLines = queuedUuids(QStringLiteral("receipt_item"));
        queuedLines.sort();
        QCOMPARE(queuedLines, removed);
        for (const QJsonObject &body : queued(QStringLiteral("receipt_item")))
            QVERIFY(body.contains(QStringLiteral("deleted_at")));
        // The receipt is stored and queued with its new time even when nothing went.
        QVERIFY(column(QStringLiteral("receipt"), QStringLiteral("updated_at"), kReceipt).toLongLong() > 1700000010);
        QCOMPARE(queuedUuids(QStringLiteral("receipt")), QStringList{kReceipt});
        // Only qty 0 takes an emptied receipt with it.
        const bool emptied = removed.size() == 3 && args.value(QStringLiteral("qty")).toDouble() == 0;
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("deleted_at IS NOT NULL"), kReceipt).toBool(),
                 emptied);
    }

    // A stock item with no specification (NULL or empty) is plain goods as
    // "simple" is: "−" on Котлета 2 шт leaves 1 шт at 520,00, "Удалить" on
    // Стейк 5 шт takes all five and the receipt with them.
    void plainWhateverTheWord_data()
    {
        QTest::addColumn<QString>("specification");
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("qty");
        QTest::addColumn<int>("left");

        for (const char *specification : {"NULL", "''", "'simple'"}) {
            QTest::addRow("Котлета 2 шт, minus, %s", specification) << specification << 2 << 1.0 << 1;
            QTest::addRow("Стейк 5 шт, removed, %s", specification) << specification << 5 << 0.0 << 0;
        }
    }
    void plainWhateverTheWord()
    {
        QFETCH(QString, specification);
        QFETCH(int, units);
        QFETCH(double, qty);
        QFETCH(int, left);

        QVERIFY(exec(QStringLiteral("UPDATE nomenclature SET sale_specification = %1 WHERE id = 1")
                         .arg(specification)));
        QVERIFY(addReceipt(kReceipt));
        for (int n = 1; n <= units; ++n)
            QVERIFY(addLine(QStringLiteral("l-%1").arg(n), kReceipt, Dish, 52000, n));
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("l-1"), qty)), QVariantList());
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*), IFNULL(SUM(total), 0) FROM receipt_item "
                                     "WHERE deleted_at IS NULL")),
                 QStringList{QStringLiteral("%1|%2").arg(left).arg(left * 52000)});
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("deleted_at IS NOT NULL"), kReceipt).toBool(),
                 left == 0);
    }

    // Any other line is one candidate: removed whole at qty 0 or below, left
    // alone above; a weighed line keeps its weight, any other counts 1.
    void singleLines_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QVariantMap>("line");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<double>("quantity");

        QTest::newRow("weighed") << int(Weighed) << QVariantMap{{"quantity", 0.4}} << 0.0 << true << 0.4;
        QTest::newRow("with modifiers") << int(Dish) << QVariantMap{{"is_recipe_change", true}, {"quantity", 2}}
                                        << 0.0 << true << 1.0;
        QTest::newRow("marking code") << int(Dish) << QVariantMap{{"markcode", "010460000000000021abc"}} << -1.0
                                      << true << 1.0;
        QTest::newRow("strong alcohol") << int(Vodka) << QVariantMap{} << 0.0 << true << 1.0;
        QTest::newRow("half left") << int(Weighed) << QVariantMap{{"quantity", 0.4}} << 0.5 << false << 0.4;
    }
    void singleLines()
    {
        QFETCH(int, menuId);
        QFETCH(QVariantMap, line);
        QFETCH(double, qty);
        QFETCH(bool, removed);
        QFETCH(double, quantity);

        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(QStringLiteral("x-1"), kReceipt, menuId, 20000, 1, line));
        // A sibling of the same dish never goes with it.
        QVERIFY(addLine(QStringLiteral("x-2"), kReceipt, menuId, 20000, 2, line));
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("x-1"), qty)), QVariantList());
        QCOMPARE(removedLines(), removed ? QStringList{QStringLiteral("x-1")} : QStringList());
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("quantity"), QStringLiteral("x-1")).toDouble(),
                 quantity);
    }

    // The order's sum discount goes over the lines that stay, and the receipt
    // is written and queued once, with the recalculated amount, never with
    // the copy read before the recalculation.
    void discountRecalculatedOnTheRest()
    {
        QVERIFY(addReceipt(kReceipt, {{QStringLiteral("discount_id"), int(ReadySum)},
                                      {QStringLiteral("discount_base_sum"), 5000},
                                      {QStringLiteral("discount_amount"), 4999}}));
        QVERIFY(addLine(QStringLiteral("dish"), kReceipt, Dish, 20000, 1,
                        {{QStringLiteral("discount_receipt"), 3333}, {QStringLiteral("total"), 16667}}));
        QVERIFY(addLine(QStringLiteral("side"), kReceipt, SideDish, 10000, 2,
                        {{QStringLiteral("discount_receipt"), 1667}, {QStringLiteral("total"), 8333}}));

        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("dish"), 0)), QVariantList());
        // The whole 50 ₽ now falls on the side dish.
        QCOMPARE(rows(QStringLiteral("SELECT uuid, discount_receipt, total, price FROM receipt_item "
                                     "WHERE deleted_at IS NULL")),
                 QStringList{QStringLiteral("side|5000|5000|5000")});
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("discount_amount"), kReceipt).toInt(), 5000);
        const QList<QJsonObject> receipts = queued(QStringLiteral("receipt"));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().value(QStringLiteral("discount_amount")).toInt(), 5000);
        QVERIFY(receipts.first().value(QStringLiteral("updated_at")).toInteger() > 1700000010);
    }

    // qty 0 on the last live line removes the receipt as well; a line in the
    // kitchen left without a cause keeps it.
    void emptiedReceipt_data()
    {
        QTest::addColumn<bool>("inWork");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("last line goes") << false << "" << true;
        QTest::newRow("line in work stays") << true << "" << false;
        QTest::newRow("line in work goes with a cause") << true << "Ошибка официанта" << true;
    }
    void emptiedReceipt()
    {
        QFETCH(bool, inWork);
        QFETCH(QString, cause);
        QFETCH(bool, deleted);

        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(QStringLiteral("only"), kReceipt, Dish, 20000, 1, {{QStringLiteral("in_work"), inWork}}));
        QVERIFY(addLine(QStringLiteral("gone"), kReceipt, Dish, 20000, 2, {{QStringLiteral("deleted_at"), 1700000500}}));
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("only"), 0, cause)),
                 QVariantList());
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("deleted_at IS NOT NULL"), kReceipt).toBool(),
                 deleted);
        QCOMPARE(queued(QStringLiteral("receipt")).first().value(QStringLiteral("deleted_at")).isDouble(), deleted);
    }

    // A draught line's pour comes back to its keg when the line goes, once;
    // not when the line stays. The keg action is always stored; both are
    // queued unless the integrator does the marking.
    void pourGivenBack_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("integratorMarking");
        QTest::addColumn<double>("used");
        QTest::addColumn<int>("queuedEach");

        QTest::newRow("line removed") << 0.0 << 1 << false << 9.5 << 1;
        QTest::newRow("removed twice") << 0.0 << 2 << false << 9.5 << 1;
        QTest::newRow("line stays") << 0.5 << 1 << false << 10.0 << 0;
        QTest::newRow("integrator marking") << 0.0 << 1 << true << 9.5 << 0;
    }
    void pourGivenBack()
    {
        QFETCH(double, qty);
        QFETCH(int, times);
        QFETCH(bool, integratorMarking);
        QFETCH(double, used);
        QFETCH(int, queuedEach);

        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(QStringLiteral("beer"), kReceipt, Beer, 15000, 1, {{QStringLiteral("quantity"), 0.5}}));
        QVERIFY(addKeg(QStringLiteral("k-1"), 30, 10));
        QVERIFY(insert(QStringLiteral("keg_action"), {{QStringLiteral("uuid"), QStringLiteral("a-1")},
                                                      {QStringLiteral("keg_uuid"), QStringLiteral("k-1")},
                                                      {QStringLiteral("quantity"), 0.5},
                                                      {QStringLiteral("type"), QStringLiteral("sale")},
                                                      {QStringLiteral("receipt_item_uuid"), QStringLiteral("beer")}}));
        QVERIFY(addSpilledBefore(QStringLiteral("k-1"), 9.5));
        if (integratorMarking)
            enableIntegratorMarking(1);

        for (int n = 0; n < times; ++n)
            QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("beer"), qty)),
                     QVariantList());
        QCOMPARE(column(QStringLiteral("keg"), QStringLiteral("used_quantity"), QStringLiteral("k-1")).toDouble(), used);
        const bool givenBack = used < 10;
        QCOMPARE(column(QStringLiteral("keg_action"), QStringLiteral("deleted_at IS NOT NULL"), QStringLiteral("a-1"))
                     .toBool(),
                 givenBack);
        QCOMPARE(queued(QStringLiteral("keg")).size(), queuedEach);
        QCOMPARE(queued(QStringLiteral("keg_action")).size(), queuedEach);
    }

    // Refusals answer the pair and change nothing.
    void refusedWritesNothing_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QVariantList>("answer");

        const QVariantList notFound{QStringLiteral("Невозможно удалить позицию"), QStringLiteral("Позиция не найдена")};
        QTest::newRow("unknown line") << down("nope", 0) << false << notFound;
        QTest::newRow("no uuid, no line of the dish") << QJsonObject{{"menu_id", int(SideDish)}, {"qty", 0}} << false
                                                      << notFound;
        QTest::newRow("no arguments") << QJsonObject{} << false << notFound;
        QTest::newRow("uuid of another type") << QJsonObject{{"uuid", 5}} << false << notFound;
        QTest::newRow("paid order") << down("l-1", 0) << true
                                    << QVariantList{QStringLiteral("Невозможно изменить заказ!"),
                                                    QStringLiteral("Заказ оплачен")};
    }
    void refusedWritesNothing()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, paid);
        QFETCH(QVariantList, answer);

        addThreeLines(false);
        if (paid)
            payCurrentOrder();
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), args), answer);
        QCOMPARE(removedLines(), QStringList());
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(column(QStringLiteral("receipt"), QStringLiteral("updated_at"), kReceipt).toLongLong(), 1700000010);
    }

    // Strong alcohol is reported to the switched-on integrator whenever the
    // dish is decreased, and the order is withdrawn with its emptied receipt.
    void strongAlcoholReported_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QStringList>("outbox");

        QTest::newRow("receipt emptied") << 0.0 << QStringList{QStringLiteral("delete_item"), QStringLiteral("delete_order")};
        QTest::newRow("line stays") << 1.0 << QStringList{QStringLiteral("change_item")};
    }
    void strongAlcoholReported()
    {
        QFETCH(double, qty);
        QFETCH(QStringList, outbox);

        EgaisSwitch::set(core().env(), core().services().docsInBoxEgaisService, true);
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(QStringLiteral("vodka"), kReceipt, Vodka, 25000, 1,
                        {{QStringLiteral("nomenclature_uuid"), nomenclatureUuid(3)}}));
        QCOMPARE(dispatch(QStringLiteral("down_receipt_item_qty"), down(QStringLiteral("vodka"), qty)), QVariantList());
        QCOMPARE(rows(QStringLiteral("SELECT operation FROM docs_in_box ORDER BY created_at, rowid")), outbox);
    }
};

QTEST_MAIN(TestDownReceiptItemQtyFlow)
#include "tst_downreceiptitemqtyflow.moc"
