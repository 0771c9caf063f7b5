#include "pages/menupage/models/TapKegViewModel.h"

#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using MenuViewFixtures::add;
using Roles = TapKegViewModel::Roles;

namespace {

const QString kGs = QStringLiteral("0104650075199982215'M'R\"Y\x1d" "93abcd");

// The list with its parse lock in reach, to hold its loads in flight.
class HeldTapKegViewModel : public TapKegViewModel
{
public:
    using TapKegViewModel::TapKegViewModel;
    std::shared_ptr<QMutex> parseLock() const { return lock; }
};

} // namespace

// The kegs a dish is poured from, for the keg choice dialog, over a real
// point database: which kegs, the dialog's header, the future the add-item
// action waits for, and loads that overlap.
class TestTapKegViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<HeldTapKegViewModel> m_model;

    void keg(const QString &uuid, int menu, const QVariantMap &more)
    {
        QVariantMap row{{"uuid", uuid}, {"menu_id", menu}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "keg", row));
    }

    QStringList kegs() const
    {
        QStringList answer;
        for (int row = 0; row < m_model->rowCount(); ++row)
            answer << m_model->data(m_model->index(row), Roles::KegUuidRole).toString();
        return answer;
    }

    QVariant role(const QString &uuid, int role) const
    {
        return m_model->data(m_model->index(int(kegs().indexOf(uuid))), role);
    }

    void choose(int menuId)
    {
        VoidFuture shown = m_model->filterByMenuId(menuId);
        QVERIFY(TestSupport::waitFor(shown, 30000));
        QVERIFY(!shown.isCanceled());
    }

    void header(const QString &name, const QString &description, int price)
    {
        QCOMPARE(m_model->menuName(), name);
        QCOMPARE(m_model->menuDescription(), description);
        QCOMPARE(m_model->price(), price);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"name", "Лагер"}, {"description", "Светлое"}, {"price", 25000}}));
        QVERIFY(add(*m_db, "menu", {{"id", 2}, {"name", "Стаут"}, {"description", "Тёмное"}, {"price", 30000}}));
        QVERIFY(add(*m_db, "menu", {{"id", 3}, {"name", "Квас"}, {"price", 9000}}));
        for (int id = 1; id <= 3; ++id)
            QVERIFY(add(*m_db, "tap", {{"id", id}, {"name", QStringLiteral("Кран %1").arg(id)}}));
        keg("a", 1, {{"tap_id", 1}, {"quantity", 30}, {"used_quantity", 5}, {"rotted_at", 1700}, {"expired_at", 1800},
                     {"markcode", QString::fromLatin1(kGs.toUtf8().toBase64())}, {"rr_status", "OK"},
                     {"rr_description", "Код проверен"}});
        keg("b", 1, {{"tap_id", 2}, {"quantity", 20}, {"used_quantity", 0}, {"expired_at", 1900}});
        keg("h", 1, {{"tap_id", 3}, {"quantity", 5}, {"used_quantity", 1}, {"rotted_at", 0}, {"expired_at", 2000}});
        // Nothing left, on no tap, deleted.
        keg("c", 1, {{"tap_id", 3}, {"quantity", 10}, {"used_quantity", 10}});
        keg("d", 1, {{"quantity", 10}, {"used_quantity", 0}});
        keg("e", 1, {{"tap_id", 1}, {"quantity", 10}, {"used_quantity", 0}, {"deleted_at", 500}});
        keg("s", 2, {{"tap_id", 2}, {"quantity", 50}, {"used_quantity", 0}});
        keg("q", 3, {{"quantity", 50}, {"used_quantity", 0}});

        m_env = std::make_unique<AppEnv>();
        m_model = std::make_unique<HeldTapKegViewModel>(m_env.get());
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_model.reset();
        m_env.reset();
        m_db.reset();
    }

    void theDishsKegsOnTapsWithSomethingToPour()
    {
        QSignalSpy announced(m_model.get(), &TapKegViewModel::propertyChanged);
        choose(1);
        QCOMPARE(kegs(), (QStringList{"a", "b", "h"}));
        QCOMPARE(announced.count(), 1);
        header(QStringLiteral("Лагер"), QStringLiteral("Светлое"), 25000);

        QCOMPARE(role("a", Roles::TapIdRole), QVariant(QStringLiteral("1")));
        QCOMPARE(role("a", Roles::TapNameRole), QVariant(QStringLiteral("Кран 1")));
        QCOMPARE(role("a", Roles::QuantityRole), QVariant(30.0));
        QCOMPARE(role("a", Roles::UsedQuantityRole), QVariant(5.0));
        QCOMPARE(role("a", Roles::MarkcodeRole), QVariant(kGs));
        QCOMPARE(role("a", Roles::MarkcodeStatusRole), QVariant(QStringLiteral("OK")));
        QCOMPARE(role("a", Roles::MarkcodeDescriptionRole), QVariant(QStringLiteral("Код проверен")));
        QCOMPARE(role("a", Roles::MenuNameRole), QVariant(QStringLiteral("Лагер")));
        QCOMPARE(role("a", Roles::PriceRole), QVariant(25000));
        // The earlier of the ends that are set: a missing or 0 end does not count.
        QCOMPARE(role("a", Roles::RottedAtRole), QVariant(qint64(1700)));
        QCOMPARE(role("b", Roles::RottedAtRole), QVariant(qint64(1900)));
        QCOMPARE(role("h", Roles::RottedAtRole), QVariant(qint64(2000)));
        QCOMPARE(role("b", Roles::MarkcodeRole), QVariant(QString()));
        for (const QString &uuid : kegs())
            QCOMPARE(role(uuid, Roles::IsHorecaRole), QVariant(false));

        QVERIFY(!m_model->data(m_model->index(3), Roles::KegUuidRole).isValid());
        QVERIFY(!m_model->data(m_model->index(0), Roles::IsHorecaRole + 1).isValid());
        QCOMPARE(m_model->roleNames().size(), 12);
        QCOMPARE(m_model->roleNames().value(257), QByteArray("kegUuid"));
        QCOMPARE(m_model->roleNames().value(265), QByteArray("rottedAt"));
        QCOMPARE(m_model->roleNames().value(268), QByteArray("isHoreca"));
    }

    void noDishChosen()
    {
        choose(1);
        VoidFuture refused = m_model->filterByMenuId(0);
        QVERIFY(refused.isFinished());
        QString message;
        try {
            refused.waitForFinished();
        } catch (const AppException &exception) {
            message = exception.message();
        }
        QCOMPARE(message, QStringLiteral("Не верно указан menu.id"));
        QCOMPARE(kegs(), (QStringList{"a", "b", "h"}));
        header(QStringLiteral("Лагер"), QStringLiteral("Светлое"), 25000);

        // Nor does a tap store reset load anything without a dish.
        Q_EMIT m_env->tapModel.modelReset();
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(kegs(), (QStringList{"a", "b", "h"}));
    }

    void aDishWithoutKegsOnTapsClearsTheHeader()
    {
        choose(1);
        QSignalSpy announced(m_model.get(), &TapKegViewModel::propertyChanged);
        choose(3);
        QCOMPARE(kegs(), QStringList());
        QCOMPARE(announced.count(), 1);
        header(QString(), QString(), 0);
    }

    void aTapStoreResetOnAPoolThreadReloadsTheWholeHeader()
    {
        choose(1);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE keg SET used_quantity = 30 WHERE uuid = 'a'")));
        QVERIFY(m_db->exec(QStringLiteral(
            "UPDATE menu SET name = 'Лагер нефильтрованное', description = 'Мутное', price = 26000 WHERE id = 1")));
        QSignalSpy announced(m_model.get(), &TapKegViewModel::propertyChanged);
        QVERIFY(TestSupport::waitFor(QtConcurrent::run([taps = &m_env->tapModel] { Q_EMIT taps->modelReset(); }),
                                     30000));
        QVERIFY(QTest::qWaitFor([&] { return announced.count() == 1; }, 30000));
        QCOMPARE(kegs(), (QStringList{"b", "h"}));
        header(QStringLiteral("Лагер нефильтрованное"), QStringLiteral("Мутное"), 26000);
    }

    void aSecondDishDuringALoadEndsOnTheNewest_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("name");
        // Both loads wait for the lock and then race: repeated, either may end first.
        for (int round = 0; round < 8; ++round) {
            QTest::addRow("stout after lager, %d", round) << 1 << 2 << QStringList{"s"} << QStringLiteral("Стаут");
            QTest::addRow("lager after stout, %d", round) << 2 << 1 << QStringList{"a", "b", "h"} << QStringLiteral("Лагер");
        }
    }
    void aSecondDishDuringALoadEndsOnTheNewest()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QStringList, shown);
        QFETCH(QString, name);
        VoidFuture overtaken;
        VoidFuture newest;
        {
            QMutexLocker held(m_model->parseLock().get());
            overtaken = m_model->filterByMenuId(first);
            newest = m_model->filterByMenuId(second);
        }
        QVERIFY(TestSupport::waitFor(overtaken, 30000));
        // The overtaken caller sees the rows of the newest request, not the older ones.
        QCOMPARE(kegs(), shown);
        QCOMPARE(m_model->menuName(), name);
        QVERIFY(TestSupport::waitFor(newest, 30000));
        QVERIFY(!overtaken.isCanceled());
        QVERIFY(!newest.isCanceled());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(kegs(), shown);
        QCOMPARE(m_model->menuName(), name);
    }

    void aFailedLoadKeepsTheRowsAndEndsTheFuture()
    {
        choose(1);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE keg RENAME TO keg_gone")));
        ReferenceFixtures::LogCapture log;
        VoidFuture failed = m_model->filterByMenuId(2);
        QVERIFY(TestSupport::waitFor(failed, 30000));
        QVERIFY(!failed.isCanceled());
        failed.waitForFinished();
        QCOMPARE(kegs(), (QStringList{"a", "b", "h"}));
        header(QStringLiteral("Лагер"), QStringLiteral("Светлое"), 25000);
        QCOMPARE(ReferenceFixtures::LogCapture::atLevel(2).size(), 1);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE keg_gone RENAME TO keg")));
        choose(2);
        QCOMPARE(kegs(), QStringList{"s"});
    }
};

QTEST_GUILESS_MAIN(TestTapKegViewModel)
#include "tst_tapkegviewmodel.moc"
