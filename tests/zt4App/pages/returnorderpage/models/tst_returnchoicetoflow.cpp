#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnReceiptPaymentCommand.h"
#include "pages/returnorderpage/models/NotReturnReceiptViewModel.h"
#include "pages/returnorderpage/models/ReturnReceiptItemViewModel.h"

#include "support/PaymentCommandTestCase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using ItemRoles = ReturnReceiptItemViewModel::Roles;

namespace {

const QString kSale = QStringLiteral("sale-1");

bool shown(const VoidFuture &future)
{
    return TestSupport::waitFor(future, 30000) && !future.isCanceled();
}

} // namespace

// The return screen's choice handed to the real return command, as the
// "return_payment" action hands it: the command gives back exactly the lines
// and quantities the list offered, with the write-off the switch asked for,
// and the lists no longer offer them afterwards.
class TestReturnChoiceToFlow : public QObject, public PaymentCommandTestCase
{
    Q_OBJECT

    bool dish(int id, const QString &name, bool bulk, int nomenclatureId = 1)
    {
        return insert(QStringLiteral("menu"), {{"id", id},
                                               {"uuid", QStringLiteral("menu-%1").arg(id)},
                                               {"name", name},
                                               {"price", 300},
                                               {"is_bulk", bulk},
                                               {"is_active", 1},
                                               {"is_free_price", 0},
                                               {"sort_position", id},
                                               {"nomenclature_id", nomenclatureId},
                                               {"created_at", 1},
                                               {"updated_at", 1}});
    }

    QStringList returnedLines() const
    {
        return rows(QStringLiteral("SELECT return_uuid || ' ' || is_writeoff FROM receipt_item "
                                   "WHERE return_uuid IS NOT NULL AND deleted_at IS NULL ORDER BY return_uuid"));
    }

    QStringList uuids(const ReturnReceiptItemViewModel &items) const
    {
        QStringList values;
        for (int row = 0; row < items.rowCount(); ++row)
            values << items.index(row).data(ItemRoles::UuidRole).toString() + QLatin1Char(' ') +
                          QString::number(items.index(row).data(ItemRoles::QuantityRole).toDouble());
        return values;
    }

    QStringList returnNow(const QJsonArray &items)
    {
        auto command = this->command<ReturnReceiptPaymentCommand>(
            {{QStringLiteral("receipt_uuid"), kSale}, {QStringLiteral("items"), items}});
        return answered(command->up());
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }
    void init()
    {
        QVERIFY(setUpOrder());
        QVERIFY(insert(QStringLiteral("nomenclature"), {{"id", 1},
                                                        {"uuid", "nom-1"},
                                                        {"name", "Суп"},
                                                        {"sale_specification", "simple"},
                                                        {"created_at", 1},
                                                        {"updated_at", 1}}));
        QVERIFY(dish(1, QStringLiteral("Суп"), false));
        QVERIFY(dish(2, QStringLiteral("Сыр"), true));
        QVERIFY(addReceipt(kSale, {{"is_paid", 1}, {"total_amount", 1900}}));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(addItem(QStringLiteral("s%1").arg(n), kSale, 300, 1, {{"created_at", n}}));
        QVERIFY(addItem(QStringLiteral("ch"), kSale, 1000, 0.5, {{"menu_id", 2}, {"created_at", 4}}));
        QVERIFY(addPayment(QStringLiteral("pay-1"), kSale, 1, 1900));
    }
    void cleanup()
    {
        TestSupport::settlePoolWork();
        drop();
    }

    void theCommandReturnsWhatWasChosen()
    {
        ReturnReceiptItemViewModel items(true);
        QVERIFY(shown(items.filterByReceiptUuid(kSale)));
        QCOMPARE(uuids(items), (QStringList{"s1 3", "ch 0.5"}));
        QVERIFY(items.setData(items.index(0), 2, ItemRoles::QuantityRole));
        QVERIFY(items.setData(items.index(1), true, ItemRoles::IsWriteoffRole));
        // Two of three soups and the cheese: what the return receipt will hold.
        QCOMPARE(items.totalAmount(), 1600);

        QCOMPARE(returnNow(items.toJson()), QStringList());
        const QStringList returned = returnedLines();
        QCOMPARE(returned.size(), 3);
        // The switch on keeps the goods off the write-off, as the flow reads "is_writeoff".
        QVERIFY(returned.contains(QStringLiteral("ch 0")));
        QCOMPARE(returned.filter(QRegularExpression(QStringLiteral("^s[123] 1$"))).size(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE type = 'return'")).toInt(), 1600);

        // The one soup left is all the list offers now.
        QVERIFY(shown(items.filterByReceiptUuid(kSale)));
        QCOMPARE(items.rowCount(), 1);
        QCOMPARE(items.index(0).data(ItemRoles::BaseQuantityRole).toDouble(), 1.0);
        NotReturnReceiptViewModel receipts;
        QVERIFY(shown(receipts.filterByOrderUuid(kOrder)));
        QCOMPARE(receipts.rowCount(), 1);

        QCOMPARE(returnNow(items.toJson()), QStringList());
        QVERIFY(shown(items.filterByReceiptUuid(kSale)));
        QCOMPARE(items.rowCount(), 0);
        QVERIFY(shown(receipts.filterByOrderUuid(kOrder)));
        QCOMPARE(receipts.rowCount(), 0);
    }

    // Lines the return gives back one by one (no stock item behind the dish,
    // or a marking code) are offered one by one: a group of them would show
    // three and give back one.
    void linesReturnedAloneAreOfferedAlone_data()
    {
        QTest::addColumn<int>("nomenclatureId");
        QTest::addColumn<QString>("markcode");
        QTest::newRow("no stock item") << 99 << QString();
        QTest::newRow("marking code") << 1 << QStringLiteral("0104600439931256215abc");
    }
    void linesReturnedAloneAreOfferedAlone()
    {
        QFETCH(int, nomenclatureId);
        QFETCH(QString, markcode);
        const QString sale = QStringLiteral("sale-2");
        QVERIFY(dish(3, QStringLiteral("Квас"), false, nomenclatureId));
        QVERIFY(addReceipt(sale, {{"is_paid", 1}, {"total_amount", 600}}));
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(addItem(QStringLiteral("k%1").arg(n), sale, 200, 1,
                            {{"menu_id", 3}, {"created_at", 10 + n}, {"markcode", markcode}}));
        }
        QVERIFY(addPayment(QStringLiteral("pay-2"), sale, 1, 600));

        ReturnReceiptItemViewModel items(true);
        QVERIFY(shown(items.filterByReceiptUuid(sale)));
        QCOMPARE(uuids(items), (QStringList{"k1 1", "k2 1", "k3 1"}));
        QCOMPARE(items.totalAmount(), 600);

        auto command = this->command<ReturnReceiptPaymentCommand>(
            {{QStringLiteral("receipt_uuid"), sale}, {QStringLiteral("items"), items.toJson()}});
        QCOMPARE(answered(command->up()), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE type = 'return'")).toInt(), 600);
        QVERIFY(shown(items.filterByReceiptUuid(sale)));
        QCOMPARE(items.rowCount(), 0);
    }
};

QTEST_MAIN(TestReturnChoiceToFlow)
#include "tst_returnchoicetoflow.moc"
