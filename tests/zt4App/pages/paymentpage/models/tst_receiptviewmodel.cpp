#include "pages/paymentpage/models/ReceiptViewModel.h"

#include "env/AppEnv.h"
#include "support/ReceiptLineFixtures.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using namespace ReceiptLineFixtures;
using QueryFixtures::addOrder;
using QueryFixtures::addReceipt;

namespace {

const QString kShift = TestSupport::fixtureUuid('s', 1);
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kOtherOrder = TestSupport::fixtureUuid('o', 2);
const QString kLarge = TestSupport::fixtureUuid('r', 1);
const QString kSmall = TestSupport::fixtureUuid('r', 2);
const QString kEmptied = TestSupport::fixtureUuid('r', 3);
const QString kNoEntity = TestSupport::fixtureUuid('r', 4);
const QString kReturn = TestSupport::fixtureUuid('r', 5);
const QString kDeleted = TestSupport::fixtureUuid('r', 6);
const QString kOther = TestSupport::fixtureUuid('r', 7);

} // namespace

// The sale receipts of the current order on the payment page, with the total
// of each receipt's live items.
class tst_ReceiptViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void receiptsOfTheOrder();
    void reloadsOnEveryOrderChange();

private:
    QStringList uuids() const;
    bool waitForRows(int count);

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ReceiptViewModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ReceiptViewModel::init()
{
    m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
    QVERIFY(m_db->isValid());
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, name) VALUES (1, 'le-1', 'ООО «Ромашка»'), "
                                      "(2, 'le-2', 'ИП Петров'), (1, 'le-1-old', 'Ромашка (старое)')")));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE legal_entity SET deleted_at = 5 WHERE uuid = 'le-1-old'")));
    QVERIFY(addOrder(*m_db, {.uuid = kOrder, .shift = kShift}));
    QVERIFY(addOrder(*m_db, {.uuid = kOtherOrder, .shift = kShift}));
    QVERIFY(addReceipt(*m_db, {.uuid = kSmall, .order = kOrder, .shift = kShift, .paid = true, .legalEntity = 2,
                               .taxation = QStringLiteral("usn_income")}));
    QVERIFY(addReceipt(*m_db, {.uuid = kLarge, .order = kOrder, .shift = kShift, .legalEntity = 1}));
    QVERIFY(addReceipt(*m_db, {.uuid = kEmptied, .order = kOrder, .shift = kShift, .legalEntity = 1}));
    QVERIFY(addReceipt(*m_db, {.uuid = kNoEntity, .order = kOrder, .shift = kShift, .legalEntity = 9}));
    QVERIFY(addReceipt(*m_db, {.uuid = kReturn, .order = kOrder, .shift = kShift, .type = QStringLiteral("return")}));
    QVERIFY(addReceipt(*m_db, {.uuid = kDeleted, .order = kOrder, .shift = kShift, .deletedAt = 5}));
    QVERIFY(addReceipt(*m_db, {.uuid = kOther, .order = kOtherOrder, .shift = kShift}));
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kLarge, .menu = 1, .total = 50000}));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kLarge, .menu = 1, .total = 20000}));
    QVERIFY(addLine(*m_db, {.uuid = "i3", .receipt = kLarge, .menu = 1, .total = 9000, .deletedAt = 5}));
    QVERIFY(addLine(*m_db, {.uuid = "i4", .receipt = kSmall, .menu = 1, .total = 30000}));
    QVERIFY(addLine(*m_db, {.uuid = "i5", .receipt = kEmptied, .menu = 1, .total = 40000, .deletedAt = 5}));
    QVERIFY(addLine(*m_db, {.uuid = "i6", .receipt = kReturn, .menu = 1, .total = 90000}));
    QVERIFY(addLine(*m_db, {.uuid = "i7", .receipt = kDeleted, .menu = 1, .total = 80000}));
    QVERIFY(addLine(*m_db, {.uuid = "i8", .receipt = kOther, .menu = 1, .total = 60000}));

    m_env = std::make_unique<AppEnv>();
    m_model = std::make_unique<ReceiptViewModel>(m_env.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_ReceiptViewModel::cleanup()
{
    QVERIFY(TestSupport::settlePoolWork());
    m_tester.reset();
    m_model.reset();
    m_env.reset();
    m_db.reset();
}

QStringList tst_ReceiptViewModel::uuids() const
{
    QStringList list;
    for (int row = 0; row < m_model->rowCount(); ++row)
        list << m_model->index(row).data(ReceiptViewModel::UuidRole).toString();
    return list;
}

bool tst_ReceiptViewModel::waitForRows(int count)
{
    return QTest::qWaitFor([&] { return m_model->rowCount() == count; }, 30000) && TestSupport::settlePoolWork()
        && m_model->rowCount() == count;
}

void tst_ReceiptViewModel::receiptsOfTheOrder()
{
    m_model->setEnabled(true);
    m_env->order.set(orderOf(kOrder));
    QVERIFY(waitForRows(4));

    // The largest first; the two receipts without live items in any order.
    const QStringList listed = uuids();
    QCOMPARE(listed.mid(0, 2), (QStringList{kLarge, kSmall}));
    QCOMPARE(QSet<QString>(listed.cbegin() + 2, listed.cend()), (QSet<QString>{kEmptied, kNoEntity}));

    const QModelIndex large = m_model->index(0);
    QCOMPARE(large.data(ReceiptViewModel::NameRole), QVariant(QStringLiteral("ООО «Ромашка»")));
    QCOMPARE(large.data(ReceiptViewModel::TaxationRole), QVariant(QStringLiteral("osn")));
    QCOMPARE(large.data(ReceiptViewModel::IsPaidRole), QVariant(false));
    const QModelIndex small = m_model->index(1);
    QCOMPARE(small.data(ReceiptViewModel::NameRole), QVariant(QStringLiteral("ИП Петров")));
    QCOMPARE(small.data(ReceiptViewModel::TaxationRole), QVariant(QStringLiteral("usn_income")));
    QCOMPARE(small.data(ReceiptViewModel::IsPaidRole), QVariant(true));
    QCOMPARE(m_model->index(int(listed.indexOf(kNoEntity))).data(ReceiptViewModel::NameRole), QVariant(QString()));
    for (int row = 0; row < m_model->rowCount(); ++row)
        QCOMPARE(m_model->index(row).data(ReceiptViewModel::OrderUuidRole), QVariant(kOrder));
    QVERIFY(!large.data(ReceiptViewModel::NameRole + 1).isValid());
    QCOMPARE(m_model->roleNames().size(), 5);
    QCOMPARE(m_model->roleNames().value(ReceiptViewModel::IsPaidRole), QByteArray("isPaidRole"));

    // Two rows of one legal entity id never double a total.
    QCOMPARE(m_model->totalByReceiptUuid(kLarge), 70000);
    QCOMPARE(m_model->totalByReceiptUuid(kSmall), 30000);
    QCOMPARE(m_model->totalByReceiptUuid(kEmptied), 0);
    QCOMPARE(m_model->totalByReceiptUuid(kReturn), 0);
    QCOMPARE(m_model->totalByReceiptUuid(kOther), 0);
    QCOMPARE(m_model->totalByReceiptUuid(QString()), 0);
}

void tst_ReceiptViewModel::reloadsOnEveryOrderChange()
{
    // Switched off, the list only marks itself.
    m_env->order.set(orderOf(kOtherOrder));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(m_model->rowCount(), 0);
    m_model->setEnabled(true);
    QVERIFY(waitForRows(1));
    QCOMPARE(uuids(), QStringList{kOther});

    // The same order with a newer state reads again (a paid mark shows).
    QVERIFY(m_db->exec(QStringLiteral("UPDATE receipt SET is_paid = 1 WHERE uuid = ?"), {kOther}));
    m_env->order.set(orderOf(kOtherOrder, 2));
    QVERIFY(QTest::qWaitFor([&] { return m_model->index(0).data(ReceiptViewModel::IsPaidRole).toBool(); }, 30000));

    // A receipt written to the order reads again.
    QVERIFY(addReceipt(*m_db, {.uuid = TestSupport::fixtureUuid('r', 8), .order = kOtherOrder, .shift = kShift}));
    Q_EMIT m_env->receiptModel.modelReset();
    QVERIFY(waitForRows(2));

    // Another order replaces the rows; no current order keeps them.
    m_env->order.set(orderOf(kOrder));
    QVERIFY(waitForRows(4));
    m_env->order.set(Order());
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->totalByReceiptUuid(kLarge), 70000);
}

QTEST_MAIN(tst_ReceiptViewModel)
#include "tst_receiptviewmodel.moc"
