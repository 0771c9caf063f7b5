#include "pages/paymentpage/models/FilterReceiptItemViewModel.h"

#include "env/AppEnv.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "support/ReceiptLineFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

// The payment page's narrowing of the order's lines to one receipt or one
// order, over a flat list that answers the receipt uuid (260) and the order
// uuid (306) of each line.
class tst_FilterReceiptItemViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void sameUuidDoesNotInvalidate();
    void followsTheSource();
    void overTheOrderLines();

private:
    QStringList shown() const;
    void addLine(const QString &name, const QString &receipt, const QString &order);

    std::unique_ptr<QStandardItemModel> m_source;
    std::unique_ptr<FilterReceiptItemViewModel> m_filter;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_FilterReceiptItemViewModel::init()
{
    m_source = std::make_unique<QStandardItemModel>();
    addLine(QStringLiteral("борщ"), QStringLiteral("r1"), QStringLiteral("o1"));
    addLine(QStringLiteral("вино"), QStringLiteral("r2"), QStringLiteral("o1"));
    addLine(QStringLiteral("хлеб"), QStringLiteral("r1"), QStringLiteral("o1"));
    addLine(QStringLiteral("чай"), QStringLiteral("r3"), QStringLiteral("o2"));
    m_filter = std::make_unique<FilterReceiptItemViewModel>();
    m_filter->setSourceModel(m_source.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_filter.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_FilterReceiptItemViewModel::cleanup()
{
    m_tester.reset();
    m_filter.reset();
    m_source.reset();
}

void tst_FilterReceiptItemViewModel::addLine(const QString &name, const QString &receipt, const QString &order)
{
    auto *item = new QStandardItem(name);
    item->setData(receipt, FilterReceiptItemViewModel::kReceiptUuidRole);
    item->setData(order, FilterReceiptItemViewModel::kOrderUuidRole);
    m_source->appendRow(item);
}

QStringList tst_FilterReceiptItemViewModel::shown() const
{
    QStringList names;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        names << m_filter->index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

void tst_FilterReceiptItemViewModel::filters_data()
{
    QTest::addColumn<QStringList>("calls"); // "receipt <uuid>" or "order <uuid>", "-" for an empty uuid
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"борщ", "вино", "хлеб", "чай"};
    QTest::newRow("a fresh filter shows every line") << QStringList{} << all;
    QTest::newRow("one receipt") << QStringList{"receipt r1"} << QStringList{"борщ", "хлеб"};
    QTest::newRow("one order") << QStringList{"order o1"} << QStringList{"борщ", "вино", "хлеб"};
    QTest::newRow("a receipt after an order drops the order condition")
        << QStringList{"order o2", "receipt r1"} << QStringList{"борщ", "хлеб"};
    QTest::newRow("an order after a receipt drops the receipt condition")
        << QStringList{"receipt r3", "order o1"} << QStringList{"борщ", "вино", "хлеб"};
    QTest::newRow("an empty receipt after a receipt shows everything")
        << QStringList{"receipt r1", "receipt -"} << all;
    QTest::newRow("an empty receipt after an order keeps the order")
        << QStringList{"order o2", "receipt -"} << QStringList{"чай"};
    QTest::newRow("another order than the lines' shows nothing") << QStringList{"order o9"} << QStringList{};
    QTest::newRow("uuids compare exactly") << QStringList{"receipt R1"} << QStringList{};
}

void tst_FilterReceiptItemViewModel::filters()
{
    QFETCH(QStringList, calls);
    QFETCH(QStringList, expected);
    for (const QString &call : calls) {
        const QStringList words = call.split(QLatin1Char(' '));
        const QString uuid = words.at(1) == QLatin1String("-") ? QString() : words.at(1);
        if (words.at(0) == QLatin1String("receipt"))
            m_filter->filterByReceiptUuid(uuid);
        else
            m_filter->filterByOrderUuid(uuid);
    }
    QCOMPARE(shown(), expected);
    QVERIFY(m_filter->receiptUuid().isEmpty() || m_filter->orderUuid().isEmpty());
}

void tst_FilterReceiptItemViewModel::sameUuidDoesNotInvalidate()
{
    QSignalSpy layouts(m_filter.get(), &QAbstractItemModel::layoutChanged);
    m_filter->filterByReceiptUuid(QStringLiteral("r1"));
    const qsizetype afterFirst = layouts.size();
    QVERIFY(afterFirst >= 1);
    m_filter->filterByReceiptUuid(QStringLiteral("r1"));
    QCOMPARE(layouts.size(), afterFirst);
    m_filter->filterByOrderUuid(QString());
    QCOMPARE(layouts.size(), afterFirst);
    QCOMPARE(m_filter->receiptUuid(), QStringLiteral("r1"));
}

void tst_FilterReceiptItemViewModel::followsTheSource()
{
    m_filter->filterByReceiptUuid(QStringLiteral("r1"));
    addLine(QStringLiteral("суп"), QStringLiteral("r1"), QStringLiteral("o1"));
    addLine(QStringLiteral("сок"), QStringLiteral("r2"), QStringLiteral("o1"));
    QCOMPARE(shown(), (QStringList{"борщ", "хлеб", "суп"}));
    m_source->removeRow(0);
    QCOMPARE(shown(), (QStringList{"хлеб", "суп"}));
}

void tst_FilterReceiptItemViewModel::overTheOrderLines()
{
    using namespace ReceiptLineFixtures;
    const QString shift = TestSupport::fixtureUuid('s', 1);
    const QString order = TestSupport::fixtureUuid('o', 1);
    const QString first = TestSupport::fixtureUuid('r', 1);
    const QString second = TestSupport::fixtureUuid('r', 2);
    TestSupport::MigratedPointDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(QueryFixtures::addOrder(db, {.uuid = order, .shift = shift}));
    QVERIFY(QueryFixtures::addReceipt(db, {.uuid = first, .order = order, .shift = shift}));
    QVERIFY(QueryFixtures::addReceipt(db, {.uuid = second, .order = order, .shift = shift, .legalEntity = 2}));
    QVERIFY(addDish(db, {.id = 1, .name = "Борщ"}));
    QVERIFY(addDish(db, {.id = 2, .name = "Вино"}));
    // Two plain items of one dish in both receipts fold into one line.
    QVERIFY(ReceiptLineFixtures::addLine(db, {.uuid = "i1", .receipt = first, .menu = 1, .total = 100, .createdAt = 1}));
    QVERIFY(ReceiptLineFixtures::addLine(db, {.uuid = "i2", .receipt = second, .menu = 1, .total = 100, .createdAt = 2}));
    QVERIFY(ReceiptLineFixtures::addLine(db, {.uuid = "i3", .receipt = second, .menu = 2, .total = 300, .createdAt = 3}));

    AppEnv env;
    ReceiptItemViewModel lines(&env);
    m_filter->setSourceModel(&lines);
    lines.setEnabled(true);
    env.order.set(orderOf(order));
    QVERIFY(QTest::qWaitFor([&] { return lines.rowCount() == 2; }, 30000));

    // The folded line shows under the receipt of the item that represents it.
    const QString representing = lines.index(0).data(ReceiptItemViewModel::ReceiptUuidRole).toString();
    m_filter->filterByReceiptUuid(first);
    QCOMPARE(m_filter->rowCount(), representing == first ? 1 : 0);
    m_filter->filterByReceiptUuid(second);
    QCOMPARE(m_filter->rowCount(), representing == second ? 2 : 1);
    m_filter->filterByOrderUuid(order);
    QCOMPARE(m_filter->rowCount(), 2);
    m_filter->filterByOrderUuid(TestSupport::fixtureUuid('o', 2));
    QCOMPARE(m_filter->rowCount(), 0);

    m_filter->setSourceModel(m_source.get());
    QVERIFY(TestSupport::settlePoolWork());
}

QTEST_MAIN(tst_FilterReceiptItemViewModel)
#include "tst_filterreceiptitemviewmodel.moc"
