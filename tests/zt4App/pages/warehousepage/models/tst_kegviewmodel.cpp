#include "pages/warehousepage/models/FilterKegViewModel.h"
#include "pages/warehousepage/models/KegViewModel.h"

#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using MenuViewFixtures::add;
using Roles = KegViewModel::Roles;

namespace {

const QString kGs = QStringLiteral("0104650075199982215'M'R\"Y\x1d" "93abcd");

// Counts the rows the filter looks at, to see whether it ran again.
class CountingKegFilter : public FilterKegViewModel
{
public:
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++asked;
        return FilterKegViewModel::filterAcceptsRow(sourceRow, sourceParent);
    }
};

} // namespace

// The keg list of the warehouse page over a real point database, and the
// panel's filter and sort over it.
class TestKegViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<KegViewModel> m_list;
    std::unique_ptr<CountingKegFilter> m_proxy;

    bool loaded() const
    {
        return QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
    }

    static QStringList uuids(const QAbstractItemModel &model)
    {
        QStringList answer;
        for (int row = 0; row < model.rowCount(); ++row)
            answer << model.index(row, 0).data(Roles::UuidRole).toString();
        return answer;
    }

    QVariant role(const QString &uuid, int role) const
    {
        const int row = uuids(*m_list).indexOf(uuid);
        return m_list->data(m_list->index(row), role);
    }

    // Emits a store's reset on a pool thread, as the keg flows do.
    template <typename Store>
    static bool resetOnThePool(Store *store)
    {
        const bool emitted = TestSupport::waitFor(QtConcurrent::run([store] { Q_EMIT store->modelReset(); }), 30000);
        // The list hears it on its own thread, once that thread looks at its events.
        QCoreApplication::processEvents();
        return emitted;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"name", "Лагер светлое"}}));
        QVERIFY(add(*m_db, "menu", {{"id", 2}, {"name", "ПШЕНИЧНОЕ"}}));
        QVERIFY(add(*m_db, "tap", {{"id", 1}, {"name", "Кран 1"}}));
        QVERIFY(add(*m_db, "tap", {{"id", 3}, {"name", "Кран 3"}}));
        // k1 on tap 1; k2 on no tap, poured over; k3 sold as a dish that is gone, on a tap that is gone.
        QVERIFY(add(*m_db, "keg", {{"uuid", "k1"}, {"menu_id", 1}, {"tap_id", 1}, {"quantity", 30}, {"used_quantity", 5},
                                   {"markcode", QString::fromLatin1(kGs.toUtf8().toBase64())}, {"opened_at", 150},
                                   {"expired_at", 500}, {"rotted_at", 450}, {"created_at", 100}, {"updated_at", 160}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k2"}, {"menu_id", 2}, {"quantity", 20}, {"used_quantity", 25},
                                   {"expired_at", 300}, {"created_at", 200}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k3"}, {"menu_id", 99}, {"tap_id", 7}, {"quantity", 10}, {"used_quantity", 0},
                                   {"expired_at", 400}, {"created_at", 300}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k4"}, {"menu_id", 1}, {"tap_id", 3}, {"quantity", 10},
                                   {"created_at", 50}, {"deleted_at", 600}}));

        m_env = std::make_unique<AppEnv>();
        m_list = std::make_unique<KegViewModel>(m_env.get());
        m_proxy = std::make_unique<CountingKegFilter>();
        m_proxy->setSourceModel(m_list.get());
        new QAbstractItemModelTester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_list.get());
        new QAbstractItemModelTester(m_proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_proxy.get());
        m_list->setEnabled(true);
        m_list->update();
        QVERIFY(loaded());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_proxy.reset();
        m_list.reset();
        m_env.reset();
        m_db.reset();
    }

    void theKegsThatAreNotDeletedOldestFirst()
    {
        QCOMPARE(uuids(*m_list), (QStringList{"k1", "k2", "k3"}));
        QCOMPARE(role("k1", Roles::NameRole), QVariant(QStringLiteral("Лагер светлое")));
        QCOMPARE(role("k1", Roles::QuantityRole), QVariant(30.0));
        QCOMPARE(role("k1", Roles::UsedQuantityRole), QVariant(5.0));
        QCOMPARE(role("k1", Roles::ResidueRole), QVariant(25.0));
        QCOMPARE(role("k1", Roles::TapIdRole), QVariant(QStringLiteral("1")));
        QCOMPARE(role("k1", Roles::TapNameRole), QVariant(QStringLiteral("Кран 1")));
        QCOMPARE(role("k1", Roles::MarkcodeRole), QVariant(kGs));
        QCOMPARE(role("k1", Roles::OpennedAtRole), QVariant(qint64(150)));
        QCOMPARE(role("k1", Roles::ExpiredAtRole), QVariant(qint64(500)));
        QCOMPARE(role("k1", Roles::RottedAtRole), QVariant(qint64(450)));
        QCOMPARE(role("k1", Roles::CreatedAtRole), QVariant(qint64(100)));
        QCOMPARE(role("k1", Roles::UpdatedAtRole), QVariant(qint64(160)));
        QCOMPARE(role("k1", Roles::DeletedAtRole), QVariant(qint64(0)));
        // Poured over: what is left is negative.
        QCOMPARE(role("k2", Roles::ResidueRole), QVariant(-5.0));
        QCOMPARE(role("k2", Roles::TapIdRole), QVariant(QString()));
        QCOMPARE(role("k2", Roles::MarkcodeRole), QVariant(QString()));
        // A tap that is gone still counts as one.
        QCOMPARE(role("k3", Roles::NameRole), QVariant(QString()));
        QCOMPARE(role("k3", Roles::TapIdRole), QVariant(QStringLiteral("7")));
        QCOMPARE(role("k3", Roles::TapNameRole), QVariant(QString()));

        QVERIFY(!m_list->data(m_list->index(3), Roles::UuidRole).isValid());
        QVERIFY(!m_list->data(m_list->index(0), Roles::DeletedAtRole + 1).isValid());
        const QHash<int, QByteArray> names = m_list->roleNames();
        QCOMPARE(names.size(), 14);
        QCOMPARE(names.value(257), QByteArray("uuid"));
        QCOMPARE(names.value(261), QByteArray("residue"));
        QCOMPARE(names.value(264), QByteArray("opennedAt"));
        QCOMPARE(names.value(267), QByteArray("tapName"));
        QCOMPARE(names.value(270), QByteArray("deletedAt"));
    }

    void filteringByNameAndTap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing set") << "" << -1 << QStringList{"k1", "k2", "k3"};
        QTest::newRow("all statuses") << "" << 2 << QStringList{"k1", "k2", "k3"};
        QTest::newRow("on a tap") << "" << 1 << QStringList{"k1", "k3"};
        QTest::newRow("on no tap") << "" << 0 << QStringList{"k2"};
        QTest::newRow("lower case finds capitals") << "пшен" << -1 << QStringList{"k2"};
        QTest::newRow("typed in capitals") << "ЛАГЕР" << -1 << QStringList{"k1"};
        QTest::newRow("a keg without a dish name is hidden") << "е" << 1 << QStringList{"k1"};
    }
    void filteringByNameAndTap()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QStringList, shown);
        m_proxy->filterByName(name);
        m_proxy->filterByStatus(status);
        QCOMPARE(uuids(*m_proxy), shown);

        // A reset of the source keeps the filter.
        m_list->update();
        QVERIFY(loaded());
        QCOMPARE(uuids(*m_proxy), shown);
    }

    void theSameStatusTwiceFiltersOnce()
    {
        m_proxy->filterByStatus(1);
        const int asked = m_proxy->asked;
        QVERIFY(asked > 0);
        m_proxy->filterByStatus(1);
        QCOMPARE(m_proxy->asked, asked);
        m_proxy->filterByName(QStringLiteral("лагер"));
        const int named = m_proxy->asked;
        m_proxy->filterByName(QStringLiteral("лагер"));
        QCOMPARE(m_proxy->asked, named);
    }

    void sortingByAColumn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("most left first") << "quantity" << false << QStringList{"k1", "k3", "k2"};
        QTest::newRow("least left first") << "quantity" << true << QStringList{"k2", "k3", "k1"};
        QTest::newRow("newest first") << "createdAt" << false << QStringList{"k3", "k2", "k1"};
        QTest::newRow("by dish") << "name" << true << QStringList{"k3", "k1", "k2"};
        QTest::newRow("best before") << "expiredAt" << true << QStringList{"k2", "k3", "k1"};
        QTest::newRow("by tap") << "tapName" << false << QStringList{"k1", "k2", "k3"};
        QTest::newRow("an unknown key") << "status" << false << QStringList{"k1", "k2", "k3"};
    }
    void sortingByAColumn()
    {
        QFETCH(QString, key);
        QFETCH(bool, ascending);
        QFETCH(QStringList, shown);
        m_proxy->sortByKey(key, ascending);
        QCOMPARE(uuids(*m_proxy), shown);
    }

    void bothStoresResettingOnAPoolThreadReload()
    {
        QVERIFY(add(*m_db, "keg", {{"uuid", "k5"}, {"menu_id", 2}, {"tap_id", 3}, {"created_at", 400}}));
        QVERIFY(resetOnThePool(&m_env->kegModel));
        QTRY_COMPARE_WITH_TIMEOUT(uuids(*m_list), (QStringList{"k1", "k2", "k3", "k5"}), 30000);
        QCOMPARE(role("k5", Roles::TapNameRole), QVariant(QStringLiteral("Кран 3")));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE tap SET name = 'Кран у окна' WHERE id = 3")));
        QVERIFY(resetOnThePool(&m_env->tapModel));
        QTRY_COMPARE_WITH_TIMEOUT(role("k5", Roles::TapNameRole), QVariant(QStringLiteral("Кран у окна")), 30000);
        QVERIFY(loaded());
    }

    void aTriggerDuringAReloadEndsOnTheNewest()
    {
        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        m_list->update();
        // The first reload has read its rows; they wait for this thread to show them.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY(m_list->isUpdating());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE keg SET deleted_at = 700 WHERE uuid = 'k1'")));
        Q_EMIT m_env->kegModel.modelReset();
        QVERIFY(loaded());
        QCOMPARE(resets.count(), 2);
        QCOMPARE(uuids(*m_list), (QStringList{"k2", "k3"}));
    }
};

QTEST_GUILESS_MAIN(TestKegViewModel)
#include "tst_kegviewmodel.moc"
