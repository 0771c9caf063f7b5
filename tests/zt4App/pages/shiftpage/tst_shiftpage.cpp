#include "pages/shiftpage/ShiftPage.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

using ReferenceFixtures::finishedCleanly;

// The shift page over a real migrated point database: the selected shift's
// closed flag and header, the personal shift's state, and the guard of the
// new-shift button.
class TestShiftPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<ShiftPage> m_page;
    QJSEngine m_js;

    const QString m_open = TestSupport::fixtureUuid('s', 1);
    const QString m_closed = TestSupport::fixtureUuid('s', 2);
    const QString m_personal = TestSupport::fixtureUuid('s', 3);

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        const ReferenceFixtures::ReferenceDb &db = m_world->db;
        QVERIFY(db.isValid());
        QVERIFY(db.add("user_general", {{"id", 4}, {"firstname", "Ольга"}, {"lastname", "Смирнова"}}));
        QVERIFY(db.add("shift", {{"uuid", m_open}, {"number", 7}, {"created_by", 4}, {"created_at", 1000}}));
        QVERIFY(db.add("shift", {{"uuid", m_closed}, {"number", 6}, {"created_by", 4}, {"created_at", 500},
                                 {"closed_at", 900}}));
        QVERIFY(db.add("shift", {{"uuid", m_personal}, {"type", "personal"}, {"parent_uuid", m_open},
                                 {"user_id", 4}, {"created_at", 1100}}));
        QVERIFY(finishedCleanly(m_world->env.shiftModel.update()));
        QVERIFY(finishedCleanly(m_world->env.userModel.update()));
        m_page = std::make_unique<ShiftPage>(&m_world->env, m_world->services());
        m_js.globalObject().setProperty(QStringLiteral("calls"), m_js.newArray());
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
    }
    void selectingAShiftSetsItsFlagAndHeader_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("number");
        QTest::newRow("open shift") << m_open << false << 7;
        QTest::newRow("closed shift") << m_closed << true << 6;
        QTest::newRow("shift not stored") << TestSupport::fixtureUuid('s', 99) << false << 0;
    }
    void selectingAShiftSetsItsFlagAndHeader()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, closed);
        QFETCH(int, number);
        const QJSValue cb =
            m_js.evaluate(QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
        m_page->selectShift(uuid, cb);
        const QJSValue calls = m_js.globalObject().property(QStringLiteral("calls"));
        QTRY_COMPARE(calls.property(QStringLiteral("length")).toInt(), 1);
        QCOMPARE(calls.property(0).property(QStringLiteral("length")).toInt(), 0);
        QCOMPARE(m_page->isClosedShift(), closed);
        const QJsonObject header = m_page->shiftStatistic();
        if (number == 0) {
            QVERIFY(header.isEmpty());
        } else {
            QCOMPARE(header.value(QStringLiteral("number")).toInt(), number);
            QCOMPARE(header.value(QStringLiteral("created_by")).toString(), QStringLiteral("Ольга Смирнова"));
            QCOMPARE(header.value(QStringLiteral("closed_at")).toInteger(), closed ? 900 : 0);
        }
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(calls.property(QStringLiteral("length")).toInt(), 1);
    }

    // The later selection's answers stand, whichever read ends first.
    void theLastSelectionStands()
    {
        m_page->selectShift(m_closed);
        m_page->selectShift(m_open);
        QVERIFY(TestSupport::settlePoolWork());
        QTest::qWait(20);
        QVERIFY(!m_page->isClosedShift());
        QCOMPARE(m_page->shiftStatistic().value(QStringLiteral("number")).toInt(), 7);
    }

    void generalShiftChangeAnnouncesTheGuard()
    {
        QSignalSpy closed(m_page.get(), &ShiftPage::isClosedShiftChanged);
        QSignalSpy guard(m_page.get(), &ShiftPage::businessAccessOpenShiftChanged);
        QVERIFY(m_page->businessAccessOpenShift());
        m_world->env.generalShift.set(m_world->env.shiftModel.byUuid(m_open));
        QCOMPARE(guard.count(), 1);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!m_page->isClosedShift());
        // An open general shift refuses a second one.
        QVERIFY(!m_page->businessAccessOpenShift());
    }

    void onlyTheMasterTerminalOpensShifts()
    {
        QVERIFY(m_page->isMasterTerminal());
        TermianlConfig terminal = m_world->env.terminalConfig.value();
        terminal.is_master = false;
        m_world->env.terminalConfig.set(terminal);
        QVERIFY(!m_page->isMasterTerminal());
        QVERIFY(!m_page->businessAccessOpenShift());
    }

    void personalShiftFollowsTheEnvironment()
    {
        QSignalSpy changed(m_page.get(), &ShiftPage::isOpenPersonalShiftChanged);
        m_world->env.personalShift.set(m_world->env.shiftModel.byUuid(m_personal));
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(m_page->isOpenPersonalShift());
        m_world->env.personalShift.set(Shift());
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!m_page->isOpenPersonalShift());
    }

    void rightsAnnouncedWithTheUser()
    {
        QSignalSpy open(m_page.get(), &ShiftPage::userAccessOpenShiftChanged);
        QSignalSpy close(m_page.get(), &ShiftPage::userAccessCloseShiftChanged);
        User user;
        user.id = 4;
        user.access = QStringLiteral("dad");
        user.updated_at = 1;
        m_world->env.user.set(user);
        QCOMPARE(open.count(), 1);
        QCOMPARE(close.count(), 1);
        QVERIFY(!m_page->userAccessOpenShift());
        QVERIFY(m_page->userAccessCloseShift());
        QVERIFY(!m_page->userAccessOpenPersonalShift());
    }
};

QTEST_MAIN(TestShiftPage)
#include "tst_shiftpage.moc"
