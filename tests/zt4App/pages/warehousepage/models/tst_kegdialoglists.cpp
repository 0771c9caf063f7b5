#include "pages/warehousepage/models/KegMenuViewModel.h"
#include "pages/warehousepage/models/TapViewModel.h"

#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QMutex>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using MenuViewFixtures::add;

namespace {

// A list of the keg dialog with its parse lock in reach, to hold a reload in flight.
template <typename List>
class Held : public List
{
public:
    using List::List;
    std::shared_ptr<QMutex> parseLock() const { return this->lock; }
};

template <typename List>
bool loaded(const List &list)
{
    return QTest::qWaitFor([&] { return !list.isUpdating(); }, 30000) && TestSupport::settlePoolWork();
}

QVariantList column(const QAbstractItemModel &model, int role)
{
    QVariantList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, 0).data(role);
    return values;
}

} // namespace

// The two boxes of the keg dialog over a real point database: the dishes a
// keg can be sold as and the taps it can go on, each starting on the edited
// keg's own entry.
class TestKegDialogLists : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<Held<KegMenuViewModel>> m_dishes;
    std::unique_ptr<Held<TapViewModel>> m_taps;

    void dish(int id, int sortPosition, int nomenclature, const QVariantMap &more = {})
    {
        QVariantMap row{{"id", id}, {"sort_position", sortPosition}, {"nomenclature_id", nomenclature},
                        {"name", QStringLiteral("Блюдо %1").arg(id)}, {"uuid", QStringLiteral("d-%1").arg(id)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "menu", row));
    }

    void keg(const QString &uuid, const QVariantMap &more)
    {
        QVariantMap row{{"uuid", uuid}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "keg", row));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        // Stock items 10 and 13 are draught beer, 11 draught kvass, 12 a plain dish.
        QVERIFY(add(*m_db, "nomenclature", {{"id", 10}, {"sale_specification", "keg_alcohol"}}));
        QVERIFY(add(*m_db, "nomenclature", {{"id", 11}, {"sale_specification", "keg_non_alcohol"}}));
        QVERIFY(add(*m_db, "nomenclature", {{"id", 12}, {"sale_specification", "simple"}}));
        QVERIFY(add(*m_db, "nomenclature", {{"id", 13}, {"sale_specification", "keg_alcohol"}}));
        dish(1, 10, 10);
        dish(2, 20, 10);
        dish(3, 15, 11);
        dish(4, 1, 12);
        dish(5, 2, 10, {{"is_active", 0}});
        dish(6, 3, 10, {{"deleted_at", 500}});
        dish(7, 7, 13);

        // Taps 1 and 5 are free (5 only named by a deleted keg); 2, 4 and 6 hold a live keg.
        for (int id = 1; id <= 6; ++id)
            QVERIFY(add(*m_db, "tap", {{"id", id}, {"name", QStringLiteral("Кран %1").arg(id)}}));
        keg("k-on-3", {{"nomenclature_id", 10}, {"tap_id", 3}});
        keg("k-on-2", {{"nomenclature_id", 10}, {"tap_id", 2}});
        keg("k-on-4", {{"nomenclature_id", 11}, {"tap_id", 4}});
        keg("k-gone-4", {{"nomenclature_id", 11}, {"tap_id", 4}, {"deleted_at", 600}});
        keg("k-gone-5", {{"nomenclature_id", 11}, {"tap_id", 5}, {"deleted_at", 600}});
        keg("k-on-6", {{"nomenclature_id", 11}, {"tap_id", 6}});
        keg("k-loose", {{"nomenclature_id", 11}});

        m_env = std::make_unique<AppEnv>();
        m_dishes = std::make_unique<Held<KegMenuViewModel>>(m_env.get());
        m_taps = std::make_unique<Held<TapViewModel>>(m_env.get());
        new QAbstractItemModelTester(m_dishes.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_dishes.get());
        new QAbstractItemModelTester(m_taps.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_taps.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_taps.reset();
        m_dishes.reset();
        m_env.reset();
        m_db.reset();
    }

    void theKegsDishesFirst_data()
    {
        QTest::addColumn<QString>("keg");
        QTest::addColumn<QVariantList>("dishes");
        QTest::newRow("a new keg") << "" << QVariantList{7, 1, 3, 2};
        QTest::newRow("a beer keg: both beer dishes first") << "k-on-3" << QVariantList{1, 2, 7, 3};
        QTest::newRow("a kvass keg") << "k-on-4" << QVariantList{3, 7, 1, 2};
        QTest::newRow("a keg no dish sells") << "k-unknown" << QVariantList{7, 1, 3, 2};
    }
    void theKegsDishesFirst()
    {
        QFETCH(QString, keg);
        QFETCH(QVariantList, dishes);
        m_dishes->setEnabled(true);
        m_dishes->filterByKeg(keg);
        QVERIFY(loaded(*m_dishes));
        QCOMPARE(column(*m_dishes, KegMenuViewModel::IdRole), dishes);
        QCOMPARE(m_dishes->data(m_dishes->index(0), KegMenuViewModel::UuIdRole),
                 QVariant(QStringLiteral("d-%1").arg(dishes.first().toInt())));
        QCOMPARE(m_dishes->data(m_dishes->index(0), KegMenuViewModel::NameRole),
                 QVariant(QStringLiteral("Блюдо %1").arg(dishes.first().toInt())));
        QVERIFY(!m_dishes->data(m_dishes->index(0), KegMenuViewModel::NameRole + 1).isValid());
        QCOMPARE(m_dishes->roleNames(), (QHash<int, QByteArray>{{257, "idRole"}, {258, "uuIdRole"}, {259, "nameRole"}}));
    }

    void theKegsTapFirstThenTheFreeOnes_data()
    {
        QTest::addColumn<QString>("keg");
        QTest::addColumn<QVariantList>("taps");
        QTest::newRow("a new keg") << "" << QVariantList{"1", "5"};
        QTest::newRow("the keg on tap 3") << "k-on-3" << QVariantList{"3", "1", "5"};
        QTest::newRow("the keg on tap 4, beside a deleted one") << "k-on-4" << QVariantList{"4", "1", "5"};
        QTest::newRow("a keg on no tap") << "k-loose" << QVariantList{"1", "5"};
        QTest::newRow("a deleted keg's tap is free anyway") << "k-gone-5" << QVariantList{"5", "1"};
    }
    void theKegsTapFirstThenTheFreeOnes()
    {
        QFETCH(QString, keg);
        QFETCH(QVariantList, taps);
        m_taps->setEnabled(true);
        m_taps->filterByKeg(keg);
        QVERIFY(loaded(*m_taps));
        QCOMPARE(column(*m_taps, TapViewModel::IdRole), taps);
        QCOMPARE(m_taps->data(m_taps->index(0), TapViewModel::NameRole),
                 QVariant(QStringLiteral("Кран %1").arg(taps.first().toString())));
        QVERIFY(!m_taps->data(m_taps->index(0), TapViewModel::NameRole + 1).isValid());
        QCOMPARE(m_taps->roleNames(), (QHash<int, QByteArray>{{257, "idRole"}, {258, "nameRole"}}));
    }

    void aKegSwitchWhileOffLoadsOnceSwitchedOn()
    {
        m_taps->filterByKeg(QStringLiteral("k-on-2"));
        m_taps->filterByKeg(QStringLiteral("k-on-3"));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_taps->rowCount(), 0);
        m_taps->setEnabled(true);
        QVERIFY(loaded(*m_taps));
        QCOMPARE(column(*m_taps, TapViewModel::IdRole), (QVariantList{"3", "1", "5"}));
    }

    void aKegSwitchDuringAReloadEndsOnTheNewest()
    {
        m_taps->setEnabled(true);
        m_dishes->setEnabled(true);
        {
            QMutexLocker tapsHeld(m_taps->parseLock().get());
            QMutexLocker dishesHeld(m_dishes->parseLock().get());
            m_taps->filterByKeg(QStringLiteral("k-on-2"));
            m_dishes->filterByKeg(QStringLiteral("k-on-3"));
            QVERIFY(m_taps->isUpdating());
            QVERIFY(m_dishes->isUpdating());
            m_taps->filterByKeg(QStringLiteral("k-on-3"));
            m_dishes->filterByKeg(QStringLiteral("k-on-4"));
        }
        QVERIFY(loaded(*m_taps));
        QVERIFY(loaded(*m_dishes));
        QCOMPARE(column(*m_taps, TapViewModel::IdRole), (QVariantList{"3", "1", "5"}));
        QCOMPARE(column(*m_dishes, KegMenuViewModel::IdRole), (QVariantList{3, 7, 1, 2}));
    }

    void theirStoresResetOnAPoolThread()
    {
        m_taps->setEnabled(true);
        m_dishes->setEnabled(true);
        m_taps->filterByKeg(QString());
        m_dishes->filterByKeg(QString());
        QVERIFY(loaded(*m_taps));
        QVERIFY(loaded(*m_dishes));

        QVERIFY(add(*m_db, "tap", {{"id", 7}, {"name", "Кран 7"}}));
        QVERIFY(TestSupport::waitFor(QtConcurrent::run([taps = &m_env->tapModel] { Q_EMIT taps->modelReset(); }),
                                     30000));
        QTRY_COMPARE_WITH_TIMEOUT(column(*m_taps, TapViewModel::IdRole), (QVariantList{"1", "5", "7"}), 30000);

        dish(8, 0, 11);
        m_env->menuModel.update();
        QTRY_COMPARE_WITH_TIMEOUT(column(*m_dishes, KegMenuViewModel::IdRole), (QVariantList{8, 7, 1, 3, 2}), 30000);
        QVERIFY(loaded(*m_taps));
        QVERIFY(loaded(*m_dishes));
    }
};

QTEST_GUILESS_MAIN(TestKegDialogLists)
#include "tst_kegdialoglists.moc"
