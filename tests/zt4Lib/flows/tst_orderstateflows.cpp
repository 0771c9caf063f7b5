#include "support/DiscountFlowTestCase.h"

#include <QJsonArray>
#include <QTest>

using namespace ItemFlowFixtures;

namespace {

const QString kOtherLine = QStringLiteral("i-x1");
const QString kClient = QStringLiteral("c1000000-0000-4000-8000-000000000001");
// Where the dangerous-operation right sits in the access string.
constexpr int kDangerous = 15;

} // namespace

// Every flow that changes a line, a modifier line, a discount or a price judges
// the order as point.db holds it, not as this terminal last showed it: another
// terminal may have paid, fiscalised, closed or removed it meanwhile. The
// terminal's current order stays open in memory in every case.
class TestOrderStateFlows : public QObject, public DiscountFlowTestCase
{
    Q_OBJECT

    // The order, its receipts, lines and modifier lines and the change queue, as text.
    QStringList stored() const
    {
        QStringList all;
        for (const QString &table : {QStringLiteral("`order`"), QStringLiteral("receipt"),
                                     QStringLiteral("receipt_item"), QStringLiteral("receipt_item_recipe_change"),
                                     QStringLiteral("sync")})
            all << rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        return all;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpDiscounts());
        // A line of the other order, an item discount to undo and a receipt discount to undo.
        QVERIFY(insert("receipt", receipt("r3", kOtherOrder)));
        QVERIFY(insert("receipt_item", item(kOtherLine, "r3", PieceDish, 333, 1)));
        QVERIFY(insert("client", client(kClient, ReadyTen, 0)));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET discount_amount = 5000, discount_base_sum = 5000, "
                                    "discount_id = 0, total = 20000, price = 20000 WHERE uuid = 'i-v1'")));
        QVERIFY(putReceiptDiscount(ReadyTen, 1000, 0));
        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        selectOrder(kOrder);
    }
    void cleanup() { tearDownDiscounts(); }

    void flows_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");

        const QList<std::pair<QString, QJsonObject>> flows = {
            {"create_receipt_item", {{"id", PieceDish}, {"qty", 1}}},
            {"up_receipt_item_qty", {{"uuid", "i-p1"}, {"qty", 4}}},
            {"down_receipt_item_qty", {{"uuid", "i-k1"}, {"qty", 0}}},
            {"change_receipt_item_bulk_qty", {{"uuid", "i-w1"}, {"qty", 0.7}}},
            {"change_receipt_item_recipe", {{"receiptItemUuid", "i-m1"}, {"modItems", QJsonObject{{"modItems", QJsonArray()}}}}},
            {"change_receipt_item_comment", {{"item_uuid", "i-k1"}, {"comment", "без лука"}}},
            {"change_discount_receipt_item", {{"uuid", "i-k1"}, {"id", ReadyTen}}},
            {"change_free_discount_receipt_item", {{"uuid", "i-k1"}, {"type", "percent"}, {"value", 10}}},
            {"change_discount_receipt", {{"id", ReadyFixed}}},
            {"change_free_discount_receipt", {{"type", "percent"}, {"value", 7}}},
            {"change_free_price_item", {{"uuid", "i-k1"}, {"value", 40000}}},
            {"undo_discount_item", {{"uuid", "i-v1"}}},
            {"undo_discount_receipt", {}},
            {"clear_order", {{"uuid", kOrder}}},
            {"change_parameters_order_flow", {{"order_uuid", kOrder}, {"client_uuid", kClient}}},
        };
        // The line of another order, under the key each line flow names its line by.
        const QHash<QString, QString> lineKeys = {
            {"up_receipt_item_qty", "uuid"},          {"down_receipt_item_qty", "uuid"},
            {"change_receipt_item_bulk_qty", "uuid"}, {"change_receipt_item_recipe", "receiptItemUuid"},
            {"change_receipt_item_comment", "item_uuid"}, {"change_discount_receipt_item", "uuid"},
            {"change_free_discount_receipt_item", "uuid"}, {"change_free_price_item", "uuid"},
            {"undo_discount_item", "uuid"},
        };
        const QList<std::pair<QString, QString>> states = {
            {"open", ""},
            {"pre-billed, right held", ""},
            {"pre-billed, right denied", "Предчек распечатан"},
            {"paid", "Заказ оплачен"},
            {"fiscalised", "Заказ частично оплачен"},
            {"closed", "Заказ закрыт"},
            {"removed", "Невалидный заказ"},
            {"line of another order", "Невалидная позиция"},
        };
        for (const auto &[flow, args] : flows) {
            for (const auto &[state, refusal] : states) {
                QJsonObject used = args;
                if (state == QLatin1String("line of another order")) {
                    if (!lineKeys.contains(flow))
                        continue;
                    used.insert(lineKeys.value(flow), kOtherLine);
                }
                QTest::addRow("%s, %s", qPrintable(flow), qPrintable(state)) << flow << used << state << refusal;
            }
        }
    }

    void flows()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, state);
        QFETCH(QString, refusal);

        const QHash<QString, QString> setups = {
            {"pre-billed, right held", "UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid = 'o1'"},
            {"pre-billed, right denied", "UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid = 'o1'"},
            {"paid", "UPDATE `order` SET is_paid = 1 WHERE uuid = 'o1'"},
            {"fiscalised", "UPDATE receipt SET is_fiscal = 1 WHERE uuid = 'r2'"},
            {"closed", "UPDATE `order` SET is_closed = 1, closed_at = 1700000500 WHERE uuid = 'o1'"},
            {"removed", "UPDATE `order` SET deleted_at = 1700000500 WHERE uuid = 'o1'"},
        };
        if (setups.contains(state))
            QVERIFY(exec(setups.value(state)));
        if (state == QLatin1String("pre-billed, right denied")) {
            QString access = allRights();
            access[kDangerous] = QLatin1Char('d');
            logIn(kUserId, QStringLiteral("Анна"), access);
        }
        const QStringList before = stored();

        const QStringList answer = answerTexts(dispatch(flow, args));
        if (refusal.isEmpty()) {
            QVERIFY2(answer.isEmpty() || answer.first() == QLatin1String("false"), qPrintable(answer.join('|')));
            QVERIFY(queuedCount() > 0);
            return;
        }
        QCOMPARE(answer.value(1), refusal);
        QCOMPARE(stored(), before);
    }
};

QTEST_MAIN(TestOrderStateFlows)
#include "tst_orderstateflows.moc"
