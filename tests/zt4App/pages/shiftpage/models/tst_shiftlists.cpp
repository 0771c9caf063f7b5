#include "pages/shiftpage/models/GeneralShiftModel.h"
#include "pages/shiftpage/models/PersonalShiftModel.h"

#include "env/AppEnv.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using ReferenceFixtures::finishedCleanly;
using PersonalRoles = PersonalShiftModel::Roles;

namespace {

QString uuid(char kind, int n)
{
    return TestSupport::fixtureUuid(kind, n);
}

QStringList uuids(const QAbstractItemModel &model, int role)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(role).toString();
    out.sort();
    return out;
}

// Counts the rows the filter looks at, to see whether it ran again.
class CountingGeneralShifts : public GeneralShiftModel
{
public:
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++asked;
        return GeneralShiftModel::filterAcceptsRow(sourceRow, sourceParent);
    }
};

} // namespace

// The shift page's general and personal shift lists over a real migrated
// point database: g1 open (opened by user 4), g2 closed (by 5), g3 closed
// (by 4), a row typed "General"; personal shifts p1 (g1, user 4, open), p2
// (g1, user 7), p3 (g2, user 4) and p4 (g1, user 8, who is no longer listed).
class TestShiftLists : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;

    void openGeneralShift(const QString &shiftUuid)
    {
        Shift shift;
        shift.uuid = shiftUuid;
        m_env->generalShift.set(shift);
    }

    // Waits for one reload of the list to end.
    static bool settled(const PersonalShiftModel &model)
    {
        return QTest::qWaitFor([&] { return !model.isLoading(); }, 30000) && TestSupport::settlePoolWork();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        const ReferenceFixtures::ReferenceDb &db = *m_db;
        QVERIFY(db.add("user_general", {{"id", 4}, {"firstname", "Ольга"}, {"lastname", "Смирнова"}}));
        QVERIFY(db.add("user_general", {{"id", 7}, {"firstname", "Иван"}, {"lastname", "Петров"}}));
        QVERIFY(db.add("shift", {{"uuid", uuid('g', 1)}, {"number", 3}, {"created_by", 4}, {"created_at", 300}}));
        QVERIFY(db.add("shift", {{"uuid", uuid('g', 2)}, {"number", 2}, {"created_by", 5}, {"created_at", 200},
                                 {"closed_at", 250}}));
        QVERIFY(db.add("shift", {{"uuid", uuid('g', 3)}, {"number", 1}, {"created_by", 4}, {"created_at", 100},
                                 {"closed_at", 150}}));
        QVERIFY(db.add("shift", {{"uuid", uuid('g', 4)}, {"type", "General"}, {"number", 9}, {"created_by", 4},
                                 {"created_at", 50}}));
        const auto personal = [&](int n, int parent, int user, const QVariant &closed) {
            return db.add("shift", {{"id", n}, {"uuid", uuid('p', n)}, {"type", "personal"},
                                    {"parent_uuid", uuid('g', parent)}, {"user_id", user}, {"number", n},
                                    {"created_by", user}, {"created_at", 300 + n}, {"updated_at", 400 + n},
                                    {"closed_at", closed}});
        };
        QVERIFY(personal(1, 1, 4, QVariant()));
        QVERIFY(personal(2, 1, 7, 390));
        QVERIFY(personal(3, 2, 4, 240));
        QVERIFY(personal(4, 1, 8, 395));
        m_env = std::make_unique<AppEnv>();
        QVERIFY(finishedCleanly(m_env->shiftModel.update()));
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_env.reset();
        m_db.reset();
    }

    void personalFilters_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every user, every general shift")
            << 0 << QString() << QStringList{uuid('p', 1), uuid('p', 2), uuid('p', 3), uuid('p', 4)};
        QTest::newRow("one user") << 4 << QString() << QStringList{uuid('p', 1), uuid('p', 3)};
        QTest::newRow("one general shift") << 0 << uuid('g', 1)
                                           << QStringList{uuid('p', 1), uuid('p', 2), uuid('p', 4)};
        QTest::newRow("one user in one general shift") << 7 << uuid('g', 1) << QStringList{uuid('p', 2)};
        QTest::newRow("nobody's") << 5 << uuid('g', 1) << QStringList();
    }
    void personalFilters()
    {
        QFETCH(int, user);
        QFETCH(QString, parent);
        QFETCH(QStringList, expected);
        openGeneralShift(uuid('g', 1));
        PersonalShiftModel model(m_env.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.filterByParentUuid(parent);
        QVERIFY(settled(model));
        model.filterByUserId(user);
        QVERIFY(settled(model));
        QCOMPARE(uuids(model, PersonalRoles::UuidRole), expected);
    }

    // Going back to every user after one user lists everyone again.
    void everyUserAgain()
    {
        openGeneralShift(uuid('g', 1));
        PersonalShiftModel model(m_env.get());
        model.filterByUserId(7);
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 1);
        model.filterByUserId(0);
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 4);
    }

    void personalRowFields()
    {
        openGeneralShift(uuid('g', 1));
        PersonalShiftModel model(m_env.get());
        model.filterByUserId(0);
        QVERIFY(settled(model));
        QMap<QString, int> rowOf;
        for (int row = 0; row < model.rowCount(); ++row)
            rowOf.insert(model.index(row, 0).data(PersonalRoles::UuidRole).toString(), row);
        const QModelIndex p2 = model.index(rowOf.value(uuid('p', 2)), 0);
        const QVariantList fields{p2.data(PersonalRoles::IdRole),        p2.data(PersonalRoles::ParentUuidRole),
                                  p2.data(PersonalRoles::TypeRole),      p2.data(PersonalRoles::NumberRole),
                                  p2.data(PersonalRoles::UserIdRole),    p2.data(PersonalRoles::CreatedByRole),
                                  p2.data(PersonalRoles::CreatedAtRole), p2.data(PersonalRoles::UpdatedAtRole),
                                  p2.data(PersonalRoles::ClosedAtRole),  p2.data(PersonalRoles::FirstnameRole),
                                  p2.data(PersonalRoles::LastnameRole)};
        QCOMPARE(fields, (QVariantList{2, uuid('g', 1), QStringLiteral("personal"), 2, 7, 7, qint64(302),
                                       qint64(402), qint64(390), QStringLiteral("Иван"), QStringLiteral("Петров")}));
        // The roles' numbers are what the pages bind.
        QCOMPARE(int(PersonalRoles::IdRole), 257);
        QCOMPARE(int(PersonalRoles::ClosedAtRole), 266);
        QCOMPARE(int(PersonalRoles::LastnameRole), 268);
        // Still open: 0; a user no longer listed: empty names.
        QCOMPARE(model.index(rowOf.value(uuid('p', 1)), 0).data(PersonalRoles::ClosedAtRole).toLongLong(), 0);
        const QModelIndex p4 = model.index(rowOf.value(uuid('p', 4)), 0);
        QCOMPARE(p4.data(PersonalRoles::FirstnameRole).toString(), QString());
        QCOMPARE(p4.data(PersonalRoles::LastnameRole).toString(), QString());
        QVERIFY(!p4.data(PersonalRoles::LastnameRole + 1).isValid());
        QVERIFY(!model.index(model.rowCount(), 0).data(PersonalRoles::UuidRole).isValid());
    }

    // Without an open general shift and with none picked nothing is read; a
    // picked general shift loads all the same.
    void loadsOnlyWithAShift()
    {
        PersonalShiftModel model(m_env.get());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.update();
        model.filterByUserId(4);
        QVERIFY(!model.isLoading());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(reset.count(), 0);
        model.filterByParentUuid(uuid('g', 2));
        QVERIFY(model.isLoading());
        QVERIFY(settled(model));
        QCOMPARE(uuids(model, PersonalRoles::UuidRole), QStringList{uuid('p', 3)});
        // An empty pick keeps the general shift picked before and reads nothing.
        model.filterByParentUuid(QString());
        QVERIFY(!model.isLoading());
    }

    // Picks made during a reload: the list ends on the last one, and the overtaken answers never show.
    void theLastPickDecides()
    {
        openGeneralShift(uuid('g', 1));
        PersonalShiftModel model(m_env.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<QStringList> shown;
        connect(&model, &QAbstractItemModel::modelReset, this,
                [&] { shown << uuids(model, PersonalRoles::UuidRole); });
        model.filterByParentUuid(uuid('g', 1));
        model.filterByUserId(7);
        model.filterByParentUuid(uuid('g', 2));
        model.filterByUserId(4);
        QVERIFY(settled(model));
        QCOMPARE(shown, QList<QStringList>{QStringList{uuid('p', 3)}});
    }

    void switchedOffItWaits()
    {
        openGeneralShift(uuid('g', 1));
        PersonalShiftModel model(m_env.get());
        model.enabled(false);
        model.filterByUserId(7);
        QVERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), 0);
        model.enabled(true);
        QVERIFY(model.isLoading());
        QVERIFY(settled(model));
        QCOMPARE(uuids(model, PersonalRoles::UuidRole), QStringList{uuid('p', 2)});
    }

    void generalShiftsByUser_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every user") << 0 << QStringList{uuid('g', 1), uuid('g', 2), uuid('g', 3)};
        // The shifts the user opened, and the open one.
        QTest::newRow("user 4") << 4 << QStringList{uuid('g', 1), uuid('g', 3)};
        QTest::newRow("user 5") << 5 << QStringList{uuid('g', 1), uuid('g', 2)};
        QTest::newRow("user who opened none") << 7 << QStringList{uuid('g', 1)};
    }
    void generalShiftsByUser()
    {
        QFETCH(int, user);
        QFETCH(QStringList, expected);
        GeneralShiftModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSourceModel(&m_env->shiftModel);
        model.filterByUserId(user);
        QCOMPARE(uuids(model, ShiftModel::UuidRole), expected);
        QCOMPARE(model.property("count").toInt(), expected.size());
    }

    // The source's order stands, the filter runs again only for a new user,
    // and the count follows the source.
    void generalShiftsFollowTheStore()
    {
        CountingGeneralShifts model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSourceModel(&m_env->shiftModel);
        QCOMPARE(model.index(0, 0).data(ShiftModel::UuidRole).toString(), uuid('g', 1));
        QCOMPARE(model.index(2, 0).data(ShiftModel::UuidRole).toString(), uuid('g', 3));
        model.asked = 0;
        model.filterByUserId(0);
        QCOMPARE(model.asked, 0);
        model.filterByUserId(4);
        QVERIFY(model.asked > 0);
        model.asked = 0;
        model.filterByUserId(4);
        QCOMPARE(model.asked, 0);

        QSignalSpy count(&model, &GeneralShiftModel::countChanged);
        QVERIFY(m_db->add("shift", {{"uuid", uuid('g', 5)}, {"number", 4}, {"created_by", 4}, {"created_at", 500},
                                    {"closed_at", 600}}));
        QVERIFY(finishedCleanly(m_env->shiftModel.update()));
        QVERIFY(count.count() > 0);
        QCOMPARE(model.property("count").toInt(), 3);
        QCOMPARE(model.index(0, 0).data(ShiftModel::UuidRole).toString(), uuid('g', 5));
    }
};

QTEST_MAIN(TestShiftLists)
#include "tst_shiftlists.moc"
