#include "KassatkaStandin.h"
#include "flows/ShiftCloseFollower.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/BuildPaths.h"
#include "support/CrashChild.h"
#include "support/DbTestSupport.h"
#include "support/MosquittoBroker.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PaymentCrashScenario;

// The evening's close of a point with a hall terminal and a bar terminal, each
// on its own point database and its own two Kassatka registers, exchanging
// with one back office, the bar hearing the hall over the point's broker. The
// terminals take turns in this process, each core on its own home. The hall
// closes the general shift with its registers; the bar, off over the close or
// stopped before its cashier answered, closes its own registers at its next
// start: at once when the back office carries the close, on the cashier's
// word when only the hall's message told it. Once followed, a start asks
// nothing again.
class TestShiftCloseStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_hall;
    std::unique_ptr<QTemporaryDir> m_bar;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    HttpSyncDBService *m_exchange = nullptr;

    TestSupport::MosquittoBroker m_broker;
    KassatkaStandin m_hallRegisters[2];
    KassatkaStandin m_barRegisters[2];
    SyncDbBackOffice m_office;

    // What the core told and asked since it was opened.
    QStringList m_pushes;
    QStringList m_questions;
    QStringList m_withdrawn;
    std::function<void(bool)> m_answer;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }
    static QStringList addresses(KassatkaStandin (&registers)[2])
    {
        return {registers[0].baseUrl(), registers[1].baseUrl()};
    }
    static bool bothOpen(KassatkaStandin (&registers)[2]) { return registers[0].shiftOpen && registers[1].shiftOpen; }
    static bool bothClosed(KassatkaStandin (&registers)[2]) { return !registers[0].shiftOpen && !registers[1].shiftOpen; }

    // The terminal of that home, as its cashier left it, exchanging with the back office.
    // With rowsOnly the registers are only point.db's rows, read as the product's start reads them.
    void open(QTemporaryDir *home, KassatkaStandin (&registers)[2], bool rowsOnly = false)
    {
        DbTestSupport::useTemporaryHome(*home);
        m_core = std::make_unique<AppCore>();
        enter(*m_core, rowsOnly ? QStringList() : addresses(registers), !rowsOnly);
        // The environment holds the shift as point.db does (closed, when a peer's close was written).
        Shift held = m_core->env()->generalShift.value();
        held.closed_at = scalar(QStringLiteral("SELECT ifnull(closed_at, 0) FROM shift WHERE uuid = ?"), {kShift}).toLongLong();
        held.updated_at = scalar(QStringLiteral("SELECT ifnull(updated_at, 0) FROM shift WHERE uuid = ?"), {kShift}).toLongLong();
        m_core->env()->generalShift.set(held);
        m_js = std::make_unique<QJSEngine>();
        m_js->globalObject().setProperty(QStringLiteral("answers"), m_js->newArray());
        m_callback = m_js->evaluate(QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
        m_exchange = PointFiles::exchangeWith(*m_core, m_office.port());
        m_pushes.clear();
        m_questions.clear();
        m_withdrawn.clear();
        m_answer = nullptr;
        connect(m_core.get(), &AppCore::push, this, [this](int, const QString &text) { m_pushes << text; });
        connect(m_core.get(), &AppCore::request, this,
                [this](const QString &, const QString &text, const std::function<void(bool)> &answer) {
                    m_questions << text;
                    m_answer = answer;
                });
        connect(m_core.get(), &AppCore::requestWithdrawn, this,
                [this](const QString &, const QString &text) { m_withdrawn << text; });
    }
    void close() { TerminalTurns::stop(m_core, m_js, m_callback); }

    QStringList dispatch(const QString &name, const QJsonObject &args = {})
    {
        return TerminalTurns::dispatch(*m_core, *m_js, m_callback, name, args);
    }

    // One exchange with the back office, to its end.
    bool exchange() { return TerminalTurns::exchange(m_exchange); }

    // The point's references and open shift, the terminal's two registers as its point's rows.
    bool seedHome(QTemporaryDir *home, KassatkaStandin (&registers)[2])
    {
        open(home, registers);
        // The day's orders are paid: the seeded open one would keep the shift from closing.
        bool seeded = seed(db()) && SellFixtures::exec(db(), QStringLiteral("DELETE FROM receipt_item"))
            && SellFixtures::exec(db(), QStringLiteral("DELETE FROM receipt"))
            && SellFixtures::exec(db(), QStringLiteral("DELETE FROM `order`"));
        for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
            const QJsonObject data{{QStringLiteral("address"), addresses(registers).at(legalEntity == kLegalEntity ? 0 : 1)}};
            seeded = seeded
                && SellFixtures::exec(db(),
                                      QStringLiteral("INSERT INTO kkt (uuid, type, name, data, legal_entity_id, created_at, "
                                                     "updated_at) VALUES (?, 'kassatka', ?, ?, ?, 1, 1)"),
                                      {QStringLiteral("kkt-kassatka-%1").arg(legalEntity),
                                       QStringLiteral("Бар %1").arg(legalEntity),
                                       QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)), legalEntity});
        }
        seeded = seeded
            && SellFixtures::exec(db(), QStringLiteral("INSERT INTO user_general (id, firstname, lastname, pin, is_active, access) "
                                                       "VALUES (?, 'Анна', 'Смирнова', '1111', 1, ?)"),
                                  {kUser, QString(20, QLatin1Char('a'))});
        close();
        return seeded;
    }

    // The home's register rows moved to these registers, as when two terminals drive the same ones.
    bool pointRegistersAt(QTemporaryDir *home, KassatkaStandin (&registers)[2])
    {
        open(home, registers);
        bool moved = true;
        for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
            const QJsonObject data{{QStringLiteral("address"), addresses(registers).at(legalEntity == kLegalEntity ? 0 : 1)}};
            moved = moved
                && SellFixtures::exec(db(), QStringLiteral("UPDATE kkt SET data = ? WHERE legal_entity_id = ?"),
                                      {QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)), legalEntity});
        }
        close();
        return moved;
    }

    // The hall closes the general shift with its registers and sends the close to the back office.
    void hallCloses()
    {
        open(m_hall.get(), m_hallRegisters);
        QVERIFY(TestSupport::waitFor(m_core->env()->userModel.update(), 30000));
        QVERIFY(TestSupport::waitFor(m_core->env()->legalEntityModel.update(), 30000));
        QCOMPARE(dispatch(QStringLiteral("close_shift"), {{"is_fiscal", true}, {"close_date", QDateTime::currentSecsSinceEpoch()}})
                     .value(0),
                 QStringLiteral("false"));
        QVERIFY(bothClosed(m_hallRegisters));
        QVERIFY(exchange());
        QCOMPARE(m_office.row(QStringLiteral("shift"), kShift).value(QStringLiteral("closed_at")).toInteger() > 0, true);
        close();
    }

    // The open terminal hears the hall (a peer of that uuid, its key carried by the back office)
    // close the general shift over the point's broker; closing gets the shift's row it sent.
    [[nodiscard]] bool hearHallsClose(const QString &hallUuid, QJsonObject *closing = nullptr)
    {
        MqttSyncDBService *peers = m_core->mqttSyncDBService();
        PointBroker::join(*m_core->env(), peers, m_broker);
        PointKeys::Peer hallKey(hallUuid);
        if (!PointKeys::meet(*m_core->env(), peers, m_office, hallKey))
            return false;
        // The hall is the point's main terminal, as the back office names it: its close is the point's.
        PointConfig point = m_core->env()->pointConfig.value();
        point.main_terminal_uuid = hallUuid;
        m_core->env()->pointConfig.set(point);
        MqttClient hall;
        if (!PointBroker::connectPeer(hall, m_broker) || !QTest::qWaitFor([&] { return peers->isConnected(); }, 30000))
            return false;
        const qint64 closedAt = QDateTime::currentSecsSinceEpoch();
        const QJsonObject row{{"uuid", kShift},     {"type", "general"},   {"number", 1},
                              {"is_fiscal", true},  {"created_at", 1700000000},
                              {"updated_at", closedAt}, {"closed_at", closedAt}};
        if (closing)
            *closing = row;
        const QJsonObject fromHall{{"from", hallKey.from()}, {"content", QJsonObject{{"shift", QJsonArray{row}}}}};
        return PointBroker::publishUntil(hall, hallKey.seal(fromHall),
                                         [&] { return !m_core->env()->generalShift.value().isOpened(); });
    }

    // The follower done with what the start gave it. exchange() settled the pool work after the
    // start's release, so the start's own look at the latest close is under way or over.
    bool followerIdle() const { return m_core->shiftCloseFollower()->idle(); }

    QString followMark() const
    {
        return scalar(QStringLiteral("SELECT value FROM config WHERE key = ?"), {ShiftCloseFollower::kMarkKey}).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QVERIFY(m_broker.start());
        for (KassatkaStandin *standin : {&m_hallRegisters[0], &m_hallRegisters[1], &m_barRegisters[0], &m_barRegisters[1]})
            QVERIFY(standin->listen());
        QVERIFY(m_office.port() != 0);
    }

    void init()
    {
        for (KassatkaStandin *standin : {&m_hallRegisters[0], &m_hallRegisters[1], &m_barRegisters[0], &m_barRegisters[1]}) {
            standin->shiftOpen = true;
            standin->clearRequests();
        }
        m_hall = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        m_bar = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_hall->isValid() && m_bar->isValid());
        QVERIFY(seedHome(m_hall.get(), m_hallRegisters));
        QVERIFY(seedHome(m_bar.get(), m_barRegisters));
    }

    void cleanup() { close(); }

    // The bar was switched off before the evening's close. Started next, its
    // point.db still holds the shift open; the first exchange carries the
    // hall's close, and the bar's registers close at once, the cashier told,
    // also where they are only point.db's rows, read after the close came.
    void aTerminalOffOverTheCloseClosesItsRegistersAtStart_data()
    {
        QTest::addColumn<bool>("rowsOnly");
        QTest::newRow("registers held") << false;
        QTest::newRow("registers read from point.db") << true;
    }

    void aTerminalOffOverTheCloseClosesItsRegistersAtStart()
    {
        QFETCH(bool, rowsOnly);
        hallCloses();
        QVERIFY(bothOpen(m_barRegisters));

        open(m_bar.get(), m_barRegisters, rowsOnly);
        QVERIFY(exchange());
        // The carried close and the start's own look both followed, the Z included.
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QVERIFY(bothClosed(m_barRegisters));
        QCOMPARE(m_pushes,
                 QStringList{QStringLiteral("Общая смена №1 закрыта на другом терминале: смены касс этого терминала закрыты")});
        QCOMPARE(m_questions, QStringList());
        QVERIFY(!m_core->env()->generalShift.value().isOpened());
        QVERIFY(followMark().contains(QStringLiteral("\"done\":true")));
        // One Z per register: the start's look waits for the carried close's Z, not runs a second.
        QCOMPARE(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).size(), 1);
        QCOMPARE(m_barRegisters[1].requests(QStringLiteral("CloseTurn")).size(), 1);
    }

    // The bar drives the hall's two registers too. Off over the hall's close, it learns the close
    // from the back office alone at its next start: the hall's Z closed the registers, so none
    // gets a second close, and the cashier is told nothing is left open.
    void sharedRegistersCloseOnceWhenTheBackOfficeCarriesTheClose_data()
    {
        QTest::addColumn<bool>("rowsOnly");
        QTest::newRow("registers held") << false;
        QTest::newRow("registers read from point.db") << true;
    }

    void sharedRegistersCloseOnceWhenTheBackOfficeCarriesTheClose()
    {
        QFETCH(bool, rowsOnly);
        QVERIFY(pointRegistersAt(m_bar.get(), m_hallRegisters));
        hallCloses();
        QVERIFY(bothClosed(m_hallRegisters));
        QCOMPARE(m_hallRegisters[0].requests(QStringLiteral("CloseTurn")).size(), 1);
        QCOMPARE(m_hallRegisters[1].requests(QStringLiteral("CloseTurn")).size(), 1);

        open(m_bar.get(), m_hallRegisters, rowsOnly);
        QVERIFY(exchange());
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QVERIFY(bothClosed(m_hallRegisters));
        QVERIFY(!m_core->env()->generalShift.value().isOpened());
        QVERIFY(followMark().contains(QStringLiteral("\"done\":true")));
        QCOMPARE(m_questions, QStringList());
        QCOMPARE(m_hallRegisters[0].requests(QStringLiteral("CloseTurn")).size(), 1);
        QCOMPARE(m_hallRegisters[1].requests(QStringLiteral("CloseTurn")).size(), 1);
        QVERIFY(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).isEmpty());
        QVERIFY(m_barRegisters[1].requests(QStringLiteral("CloseTurn")).isEmpty());
    }

    // The bar heard the hall's close over the point's broker only (the back
    // office unreachable), asked its cashier and was stopped before the
    // answer. At its next start, on its point.db where the shift is closed, it
    // asks again; on the cashier's word its registers close, and a start after
    // that asks nothing.
    void aTerminalStoppedOverAPeersCloseAsksAgainAtStart()
    {
        open(m_bar.get(), m_barRegisters);
        QVERIFY(hearHallsClose(QStringLiteral("bbbb")));
        const QString question = QStringLiteral(
            "Общая смена №1 закрыта на другом терминале, а смена кассы не закрыта: Бар 7, Бар 8. Снять Z-отчёт?");
        QTRY_COMPARE_WITH_TIMEOUT(m_questions, QStringList{question}, 30000);
        // A peer's row alone: no Z.
        QVERIFY(bothOpen(m_barRegisters));
        close();

        open(m_bar.get(), m_barRegisters);
        m_office.failNext(503);
        QSignalSpy started(m_exchange, &HttpSyncDBService::firstSyncFinished);
        m_exchange->update();
        QVERIFY(started.size() == 1 || started.wait(30000));
        QTRY_COMPARE_WITH_TIMEOUT(m_questions, QStringList{question}, 30000);
        QVERIFY(bothOpen(m_barRegisters));
        m_answer(true);
        QTRY_VERIFY_WITH_TIMEOUT(bothClosed(m_barRegisters), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QCOMPARE(m_pushes.filter(QStringLiteral("закрыта на другом терминале")),
                 QStringList{QStringLiteral("Общая смена №1 закрыта на другом терминале: смены касс этого терминала закрыты")});
        QVERIFY(followMark().contains(QStringLiteral("\"done\":true")));
        close();

        for (KassatkaStandin &standin : m_barRegisters)
            standin.clearRequests();
        open(m_bar.get(), m_barRegisters);
        QVERIFY(exchange());
        // The start looked at the close and found it followed.
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QCOMPARE(m_questions, QStringList());
        QVERIFY(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).isEmpty());
        QVERIFY(m_barRegisters[1].requests(QStringLiteral("CloseTurn")).isEmpty());
    }

    // The bar asked its cashier about the hall's close heard over the broker; before the answer
    // the cause goes: the back office carries the close and the Z runs, or the registers were
    // closed by hand and the next look finds them closed. The question is withdrawn, and an
    // answer given to it still on its way runs nothing more.
    void aPeersCloseQuestionGoesWithItsCause_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::newRow("the back office carries the close") << true;
        QTest::newRow("the registers found closed") << false;
    }

    void aPeersCloseQuestionGoesWithItsCause()
    {
        QFETCH(bool, carried);
        open(m_bar.get(), m_barRegisters);
        // A hall key of its own: the back office keeps the earlier tests' keys of their peers.
        QJsonObject closing;
        QVERIFY(hearHallsClose(carried ? QStringLiteral("cccc") : QStringLiteral("dddd"), &closing));
        const QString question = QStringLiteral(
            "Общая смена №1 закрыта на другом терминале, а смена кассы не закрыта: Бар 7, Бар 8. Снять Z-отчёт?");
        QTRY_COMPARE_WITH_TIMEOUT(m_questions, QStringList{question}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QVERIFY(m_withdrawn.isEmpty());

        if (carried) {
            m_office.put(QStringLiteral("shift"), closing);
            QVERIFY(exchange());
            QTRY_VERIFY_WITH_TIMEOUT(bothClosed(m_barRegisters), 30000);
        } else {
            for (KassatkaStandin &standin : m_barRegisters)
                standin.shiftOpen = false;
            m_core->shiftCloseFollower()->resume();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_withdrawn, QStringList{question}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        const int closes = int(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).size());
        QCOMPARE(closes, carried ? 1 : 0);
        m_answer(true);
        QVERIFY(TestSupport::settlePoolWork());
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QCOMPARE(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).size(), closes);
        QCOMPARE(m_questions, QStringList{question});
    }

    // The bar's Z, run by its follower at start for the close the back office carried, is cut
    // short by a kill: the mark stays confirmed and not done, the registers open. At the next
    // start, the back office unreachable, the Z runs again once the registers' rows are read,
    // and the cashier is told; a start after that runs none.
    void aZKilledAtStartRunsAgainAtTheNextStart()
    {
        hallCloses();
        open(m_bar.get(), m_barRegisters);
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("UPDATE shift SET closed_at = ?, updated_at = ? WHERE uuid = ?"),
                                   {QDateTime::currentSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch(), kShift}));
        close();
        QString output;
        QVERIFY2(CrashChild::run(BuildPaths::paymentCrashChild(), m_bar->path(), QStringLiteral("closing:follow"),
                                 QStringLiteral("follow-close"), &output, QString(),
                                 {{QStringLiteral("ZT4_KASSATKA_URLS"), addresses(m_barRegisters).join(QLatin1Char('|'))}}),
                 qPrintable(output));
        QVERIFY(bothOpen(m_barRegisters));

        open(m_bar.get(), m_barRegisters, true);
        QVERIFY(followMark().contains(QStringLiteral("\"confirmed\":true,\"done\":false")));
        m_office.failNext(503);
        QSignalSpy started(m_exchange, &HttpSyncDBService::firstSyncFinished);
        m_exchange->update();
        QVERIFY(started.size() == 1 || started.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(bothClosed(m_barRegisters), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(followerIdle(), 30000);
        QCOMPARE(m_pushes.filter(QStringLiteral("закрыта на другом терминале")),
                 QStringList{QStringLiteral("Общая смена №1 закрыта на другом терминале: смены касс этого терминала закрыты")});
        QCOMPARE(m_questions, QStringList());
        QVERIFY(followMark().contains(QStringLiteral("\"done\":true")));
        close();

        for (KassatkaStandin &standin : m_barRegisters)
            standin.clearRequests();
        open(m_bar.get(), m_barRegisters, true);
        m_office.failNext(503);
        QSignalSpy again(m_exchange, &HttpSyncDBService::firstSyncFinished);
        m_exchange->update();
        QVERIFY(again.size() == 1 || again.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->kktService()->registersKnown() && followerIdle(), 30000);
        QVERIFY(m_barRegisters[0].requests(QStringLiteral("CloseTurn")).isEmpty());
        QVERIFY(m_barRegisters[1].requests(QStringLiteral("CloseTurn")).isEmpty());
    }
};

QTEST_MAIN(TestShiftCloseStart)
#include "tst_shiftclosestart.moc"
