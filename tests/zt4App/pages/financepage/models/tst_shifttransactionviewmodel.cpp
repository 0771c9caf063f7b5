#include "pages/financepage/models/ShiftTransactionViewModel.h"

#include "env/AppEnv.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using Roles = ShiftTransactionViewModel::Roles;

namespace {

struct Sums
{
    int fiscalExpense, nonFiscalExpense, totalExpense, fiscalReplenishment, nonFiscalReplenishment,
        totalReplenishment;
    bool operator==(const Sums &) const = default;
};

Sums sumsOf(const ShiftTransactionViewModel &list)
{
    return {list.fiscalExpense(),       list.nonFiscalExpense(),       list.totalExpense(),
            list.fiscalReplenishment(), list.nonFiscalReplenishment(), list.totalReplenishment()};
}

} // namespace

namespace QTest {
template <>
char *toString(const Sums &s)
{
    return qstrdup(QStringLiteral("expense %1+%2=%3, replenishment %4+%5=%6")
                       .arg(s.fiscalExpense)
                       .arg(s.nonFiscalExpense)
                       .arg(s.totalExpense)
                       .arg(s.fiscalReplenishment)
                       .arg(s.nonFiscalReplenishment)
                       .arg(s.totalReplenishment)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// The cash transactions of the general shift with their six sums, over a
// real point database: one shift with transactions of each type, a word in
// the wrong letter case, a deleted one, and names that are missing.
class TestShiftTransactionViewModel : public QObject
{
    Q_OBJECT
private:
    const QString m_shift = TestSupport::fixtureUuid('s', 1);
    const QString m_other = TestSupport::fixtureUuid('s', 2);
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ShiftTransactionViewModel> m_list;

    bool loaded() const
    {
        return QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
    }

    bool transaction(const QString &uuid, const QString &type, bool fiscal, int amount, qint64 at,
                     const QVariantMap &more = {}) const
    {
        QVariantMap row{{"uuid", uuid},         {"shift_uuid", m_shift}, {"type", type},
                        {"is_fiscal", fiscal},  {"amount", amount},      {"created_at", at},
                        {"finance_category_id", 1}, {"legal_entity_id", 1}, {"created_by", 4}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return m_db->add("shift_transaction", row);
    }

    void openShift(const QString &uuid)
    {
        Shift shift;
        shift.uuid = uuid;
        shift.type = Shift::GENERAL_TYPE;
        m_env->generalShift.set(shift);
    }

    QStringList uuids() const
    {
        QStringList list;
        for (int row = 0; row < m_list->rowCount(); ++row)
            list << m_list->index(row).data(Roles::UuidRole).toString();
        return list;
    }

    QVariant role(int row, int role) const { return m_list->data(m_list->index(row), role); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->add("finance_category", {{"id", 1}, {"name", "Инкассация"}}));
        QVERIFY(m_db->add("legal_entity", {{"id", 1}, {"name", "ООО «Ромашка»"}}));
        QVERIFY(m_db->add("user_general", {{"id", 4}, {"firstname", "Ольга"}, {"lastname", "Смирнова"}}));
        m_env = std::make_unique<AppEnv>();
        m_list = std::make_unique<ShiftTransactionViewModel>(m_env.get());
        new QAbstractItemModelTester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_list.get());
        m_list->setEnabled(true);
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_list.reset();
        m_env.reset();
        m_db.reset();
    }

    void theShiftsTransactionsWithTheirSums()
    {
        QVERIFY(transaction("t1", "expense", true, 10000, 100,
                            {{"id", 11}, {"comment", "В банк"}, {"updated_at", 110}}));
        // A category, legal entity and author that are not stored: listed with empty names.
        QVERIFY(transaction("t2", "expense", false, 2500, 200,
                            {{"finance_category_id", 99}, {"legal_entity_id", 98}, {"created_by", 97}}));
        QVERIFY(transaction("t3", "replenishment", true, 30000, 300));
        QVERIFY(transaction("t4", "replenishment", false, 700, 400));
        // The word differs in letter case only: listed, summed nowhere.
        QVERIFY(transaction("t5", "Expense", true, 5000, 500));
        QVERIFY(transaction("t6", "expense", true, 999, 250, {{"deleted_at", 600}}));
        QVERIFY(transaction("t7", "replenishment", true, 1, 50, {{"shift_uuid", m_other}}));

        QSignalSpy values(m_list.get(), &ShiftTransactionViewModel::valueChanged);
        openShift(m_shift);
        QVERIFY(loaded());
        QCOMPARE(uuids(), (QStringList{"t1", "t2", "t3", "t4", "t5"}));
        QCOMPARE(sumsOf(*m_list), (Sums{10000, 2500, 12500, 30000, 700, 30700}));
        QCOMPARE(values.count(), 1);

        QCOMPARE(role(0, Roles::IdRole), QVariant(11));
        QCOMPARE(role(0, Roles::ShiftUuidRole), QVariant(m_shift));
        QCOMPARE(role(0, Roles::TypeRole), QVariant("expense"));
        QCOMPARE(role(0, Roles::CategoryIdRole), QVariant(1));
        QCOMPARE(role(0, Roles::IsFiscalRole), QVariant(true));
        QCOMPARE(role(0, Roles::LegalEntityIdRole), QVariant(1));
        QCOMPARE(role(0, Roles::AmountRole), QVariant(10000));
        QCOMPARE(role(0, Roles::CommentRole), QVariant("В банк"));
        QCOMPARE(role(0, Roles::CreatedByRole), QVariant(4));
        QCOMPARE(role(0, Roles::CreatedAtRole), QVariant(qint64(100)));
        QCOMPARE(role(0, Roles::UpdatedAtRole), QVariant(qint64(110)));
        QCOMPARE(role(0, Roles::DeletedAtRole), QVariant(qint64(0)));
        QCOMPARE(role(0, Roles::FirstNameRole), QVariant("Ольга"));
        QCOMPARE(role(0, Roles::LastNameRole), QVariant("Смирнова"));
        QCOMPARE(role(0, Roles::CategoryNameRole), QVariant("Инкассация"));
        QCOMPARE(role(0, Roles::LegalNameRole), QVariant("ООО «Ромашка»"));
        QCOMPARE(role(1, Roles::IsFiscalRole), QVariant(false));
        for (int name : {Roles::FirstNameRole, Roles::LastNameRole, Roles::CategoryNameRole, Roles::LegalNameRole})
            QCOMPARE(role(1, name), QVariant(QString()));
        QVERIFY(!role(5, Roles::UuidRole).isValid());
        QVERIFY(!role(0, Roles::LegalNameRole + 1).isValid());

        const QHash<int, QByteArray> names = m_list->roleNames();
        QCOMPARE(names.size(), 17);
        QCOMPARE(names.value(257), QByteArray("idRole"));
        QCOMPARE(names.value(264), QByteArray("amountRole"));
        QCOMPARE(names.value(273), QByteArray("legalNameRole"));

        // A shift without transactions empties the list and the sums, and says so.
        openShift(m_other);
        QVERIFY(loaded());
        QCOMPARE(uuids(), QStringList{"t7"});
        QCOMPARE(sumsOf(*m_list), (Sums{0, 0, 0, 1, 0, 1}));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM shift_transaction WHERE uuid = 't7'")));
        m_list->update();
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), 0);
        QCOMPARE(sumsOf(*m_list), (Sums{0, 0, 0, 0, 0, 0}));
        QCOMPARE(values.count(), 3);
    }

    void withNoGeneralShiftNothingIsRead()
    {
        QVERIFY(transaction("t1", "expense", true, 10000, 100));
        QSignalSpy values(m_list.get(), &ShiftTransactionViewModel::valueChanged);
        m_list->update();
        QVERIFY(!m_list->isUpdating());
        QCOMPARE(m_list->rowCount(), 0);
        QCOMPARE(sumsOf(*m_list), (Sums{0, 0, 0, 0, 0, 0}));

        openShift(m_shift);
        QVERIFY(loaded());
        QCOMPARE(uuids(), QStringList{"t1"});
        // The shift closed: the list keeps what it showed.
        m_env->generalShift.set(Shift());
        QVERIFY(loaded());
        QCOMPARE(uuids(), QStringList{"t1"});
        QCOMPARE(m_list->totalExpense(), 10000);
        QCOMPARE(values.count(), 1);
    }

    // How a change of count reaches the views: at the top of the list, then every row refreshed.
    void countChangesReachTheViews_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QList<int>>("inserted");
        QTest::addColumn<QList<int>>("removed");
        QTest::newRow("5 to 4") << 5 << 4 << 1 << QList<int>{} << QList<int>{};
        QTest::newRow("5 to 3") << 5 << 3 << 0 << QList<int>{} << QList<int>{0, 1};
        QTest::newRow("3 to 5") << 3 << 5 << 0 << QList<int>{0, 1} << QList<int>{};
    }
    void countChangesReachTheViews()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, resets);
        QFETCH(QList<int>, inserted);
        QFETCH(QList<int>, removed);
        for (int n = 0; n < 5; ++n)
            QVERIFY(transaction(QStringLiteral("t%1").arg(n), "expense", false, 100, n,
                                {{"deleted_at", n < before ? QVariant() : QVariant(1)}}));
        openShift(m_shift);
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), before);

        QVERIFY(m_db->exec(QStringLiteral("UPDATE shift_transaction SET deleted_at = CASE WHEN created_at < %1 "
                                          "THEN NULL ELSE 1 END")
                               .arg(after)));
        QSignalSpy reset(m_list.get(), &QAbstractItemModel::modelReset);
        QSignalSpy in(m_list.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy out(m_list.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(m_list.get(), &QAbstractItemModel::dataChanged);
        m_list->update();
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), after);
        QCOMPARE(m_list->totalExpense(), after * 100);
        QCOMPARE(reset.count(), resets);
        const auto span = [](const QSignalSpy &spy) {
            return spy.isEmpty() ? QList<int>{}
                                 : QList<int>{spy.first().at(1).toInt(), spy.first().at(2).toInt()};
        };
        QCOMPARE(span(in), inserted);
        QCOMPARE(span(out), removed);
        if (resets == 0) {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), after - 1);
        }
    }

    // A transaction written through the store is in the table before the
    // store resets, possibly on a pool thread.
    void theStoreResettingOnAPoolThreadReloads()
    {
        QVERIFY(transaction("t1", "expense", true, 10000, 100));
        openShift(m_shift);
        QVERIFY(loaded());
        QVERIFY(transaction("t2", "replenishment", false, 500, 200));
        ShiftTransactionModel *store = &m_env->shiftTransactionModel;
        QVERIFY(TestSupport::waitFor(QtConcurrent::run([store] {
            return QMetaObject::invokeMethod(store, "modelReset", Qt::DirectConnection);
        }), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(uuids(), (QStringList{"t1", "t2"}), 30000);
        QVERIFY(loaded());
        QCOMPARE(m_list->nonFiscalReplenishment(), 500);
    }

    void aFailedReadKeepsRowsAndSums()
    {
        QVERIFY(transaction("t1", "expense", true, 10000, 100));
        openShift(m_shift);
        QVERIFY(loaded());
        ReferenceFixtures::LogCapture log;
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE shift_transaction RENAME TO shift_transaction_gone")));
        QSignalSpy values(m_list.get(), &ShiftTransactionViewModel::valueChanged);
        QSignalSpy reset(m_list.get(), &QAbstractItemModel::modelReset);
        m_list->update();
        QVERIFY(loaded());
        QCOMPARE(uuids(), QStringList{"t1"});
        QCOMPARE(m_list->fiscalExpense(), 10000);
        QCOMPARE(values.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(ReferenceFixtures::LogCapture::atLevel(2).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestShiftTransactionViewModel)
#include "tst_shifttransactionviewmodel.moc"
