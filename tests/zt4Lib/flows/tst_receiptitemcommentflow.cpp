#include "support/ItemFlowTestCase.h"

#include <QTest>

// Commenting a dish: a plain piece dish's comment goes to its every live line
// of the same recipe in the current order, any other line takes it alone;
// nothing but the comment and the time changes.
class TestReceiptItemCommentFlow : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kOtherOrder = TestSupport::fixtureUuid('o', 2);

    // Lines of the current order (a sale and a return receipt) and one of
    // another order.
    void addOrderLines()
    {
        QVERIFY(addReceipt(QStringLiteral("r-1")));
        QVERIFY(addReceipt(QStringLiteral("r-ret"), {{QStringLiteral("type"), QStringLiteral("return")}}));
        QVERIFY(addOrder(kOtherOrder, 42));
        QVERIFY(addReceipt(QStringLiteral("r-other"), {{QStringLiteral("order_uuid"), kOtherOrder}}));
        QVERIFY(addLine(QStringLiteral("a-1"), QStringLiteral("r-1"), Dish, 20000, 1, {{QStringLiteral("recipe_id"), 5}}));
        QVERIFY(addLine(QStringLiteral("a-2"), QStringLiteral("r-1"), Dish, 20000, 2,
                        {{QStringLiteral("recipe_id"), 5}, {QStringLiteral("in_work"), true},
                         {QStringLiteral("comment"), QStringLiteral("old")}}));
        QVERIFY(addLine(QStringLiteral("a-3"), QStringLiteral("r-1"), Dish, 20000, 3, {{QStringLiteral("recipe_id"), 6}}));
        QVERIFY(addLine(QStringLiteral("a-4"), QStringLiteral("r-1"), Dish, 20000, 4));
        QVERIFY(addLine(QStringLiteral("a-5"), QStringLiteral("r-ret"), Dish, 20000, 5, {{QStringLiteral("recipe_id"), 5}}));
        QVERIFY(addLine(QStringLiteral("a-6"), QStringLiteral("r-1"), Dish, 20000, 6,
                        {{QStringLiteral("recipe_id"), 5}, {QStringLiteral("deleted_at"), 1700000900}}));
        QVERIFY(addLine(QStringLiteral("o-1"), QStringLiteral("r-other"), Dish, 20000, 7, {{QStringLiteral("recipe_id"), 5}}));
        QVERIFY(addLine(QStringLiteral("m-1"), QStringLiteral("r-1"), Dish, 20000, 8, {{QStringLiteral("is_recipe_change"), true}}));
        QVERIFY(addLine(QStringLiteral("w-1"), QStringLiteral("r-1"), Weighed, 12345, 9, {{QStringLiteral("quantity"), 0.4}}));
        QVERIFY(addLine(QStringLiteral("v-1"), QStringLiteral("r-1"), Vodka, 25000, 10));
    }

    QStringList linesCommented(const QString &comment) const
    {
        return rows(QStringLiteral("SELECT uuid FROM receipt_item WHERE updated_at > 1700001000 AND "
                                   "IFNULL(comment, '') = '%1' ORDER BY uuid")
                        .arg(comment));
    }

private Q_SLOTS:
    void init() { QVERIFY(setUpCore()); }
    void cleanup() { drop(); }

    void linesChosen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("changed");

        const QStringList recipe5{QStringLiteral("a-1"), QStringLiteral("a-2"), QStringLiteral("a-5")};
        QTest::newRow("plain dish, its recipe, return receipt too") << "a-1" << "Без лука" << recipe5;
        QTest::newRow("line in the kitchen named") << "a-2" << "Без лука" << recipe5;
        QTest::newRow("recipe 0 takes every line of the dish")
            << "a-4" << "Острее"
            << QStringList{QStringLiteral("a-1"), QStringLiteral("a-2"), QStringLiteral("a-3"), QStringLiteral("a-4"),
                           QStringLiteral("a-5"), QStringLiteral("m-1")};
        QTest::newRow("empty comment clears") << "a-1" << "" << recipe5;
        QTest::newRow("with modifiers, alone") << "m-1" << "Соус отдельно" << QStringList{QStringLiteral("m-1")};
        QTest::newRow("weighed, alone") << "w-1" << "Нарезать" << QStringList{QStringLiteral("w-1")};
        QTest::newRow("strong alcohol, alone") << "v-1" << "Со льдом" << QStringList{QStringLiteral("v-1")};
    }
    void linesChosen()
    {
        QFETCH(QString, item);
        QFETCH(QString, comment);
        QFETCH(QStringList, changed);

        addOrderLines();
        QCOMPARE(dispatch(QStringLiteral("change_receipt_item_comment"),
                          QJsonObject{{"item_uuid", item}, {"comment", comment}}),
                 QVariantList());
        QCOMPARE(linesCommented(comment), changed);
        // The lines not chosen are as they were.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE updated_at > 1700001000")),
                 changed.size());
        // One time for the whole change.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT updated_at) FROM receipt_item WHERE updated_at > 1700001000")),
                 1);
        // The kitchen state is the kitchen's.
        QCOMPARE(column(QStringLiteral("receipt_item"), QStringLiteral("in_work"), QStringLiteral("a-2")).toInt(), 1);

        QStringList queuedLines;
        for (const QJsonObject &body : queued(QStringLiteral("receipt_item"))) {
            queuedLines << body.value(QStringLiteral("uuid")).toString();
            // Only the comment and the time travel.
            QStringList keys = body.keys();
            keys.sort();
            QCOMPARE(keys, (QStringList{QStringLiteral("comment"), QStringLiteral("created_at"),
                                        QStringLiteral("updated_at"), QStringLiteral("uuid")}));
        }
        queuedLines.sort();
        QCOMPARE(queuedLines, changed);
    }

    void refusedWritesNothing_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QVariantList>("answer");

        const QVariantList notFound{QStringLiteral("Невозможно изменить комментарий"),
                                    QStringLiteral("Позиция не найдена")};
        QTest::newRow("unknown line") << QJsonObject{{"item_uuid", "nope"}, {"comment", "x"}} << false << notFound;
        QTest::newRow("no arguments") << QJsonObject{} << false << notFound;
        QTest::newRow("uuid of another type") << QJsonObject{{"item_uuid", 1}, {"comment", "x"}} << false << notFound;
        QTest::newRow("paid order") << QJsonObject{{"item_uuid", "a-1"}, {"comment", "x"}} << true
                                    << QVariantList{QStringLiteral("Невозможно изменить заказ!"),
                                                    QStringLiteral("Заказ оплачен")};
    }
    void refusedWritesNothing()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, paid);
        QFETCH(QVariantList, answer);

        addOrderLines();
        if (paid)
            payCurrentOrder();
        QCOMPARE(dispatch(QStringLiteral("change_receipt_item_comment"), args), answer);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE updated_at > 1700001000")), 0);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_MAIN(TestReceiptItemCommentFlow)
#include "tst_receiptitemcommentflow.moc"
