#include "KassatkaStandin.h"
#include "flows/CreatePaymentFlow.h"
#include "flows/CreateReturnPaymentFlow.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "env/AppEnv.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/BuildPaths.h"
#include "support/ClosedPort.h"
#include "support/DataFolderCopy.h"
#include "support/DbTestSupport.h"
#include "support/LedgerAcquiringService.h"
#include "support/PeerChild.h"
#include "support/PointBroker.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"
#include "support/TwoTerminalPoint.h"
#include "core/MoneyFormatter.h"
#include "services/restore/RestoredCopy.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "services/witness/DeviceWitness.h"
#include "services/witness/UnaccountedNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace PaymentCrashScenario;

namespace {
// A tea of the bar's legal entity, which the cashier adds while the terminal waits.
constexpr int kTea = 10;
// What a payment or a return answers until the restored terminal has its rows back.
const QStringList kWaiting{QStringLiteral("Терминал восстановлен из копии: ждём данные с сервера"),
                           QStringLiteral("Продажи, возвраты и оплаты после снятия копии есть только на сервере. "
                                          "Оплата и возврат станут доступны, когда терминал их получит: проверьте "
                                          "связь с сервером.")};
// The point's two terminals: the hall, its main one, and the bar.
const QString kHallUuid = QStringLiteral("a0a0a0a0-0000-4000-8000-00000000a0a0");
const QString kBarUuid = QStringLiteral("b0b0b0b0-0000-4000-8000-00000000b0b0");
// A payment no terminal made, which a forged catch-up answer names.
const QString kForgedPayment = QStringLiteral("f0f0f0f0-0000-4000-8000-00000000f0f0");

// Each payment as its receipt and amount, and whether it stands.
const QString kPayments = QStringLiteral("SELECT uuid, receipt_uuid, amount, ifnull(deleted_at, 0) FROM receipt_payment ORDER BY uuid");
// The receipts paid, returns among them, and the orders' states.
const QString kPaidReceipts = QStringLiteral("SELECT uuid, type, order_uuid FROM receipt WHERE is_paid = 1 ORDER BY uuid");
const QString kOrders = QStringLiteral("SELECT uuid, ifnull(is_paid, 0), ifnull(is_closed, 0) FROM `order` "
                                       "WHERE ifnull(deleted_at, 0) = 0 ORDER BY uuid");
} // namespace

// A terminal put back on a copy of its data folder (or of its point.db alone), taken while it ran
// or while it was stopped, before an hour in which it sold in cash and by card, returned, and
// exchanged all of it with the back office. Started again on the copy, it pays and returns
// nothing until it has taken its own rows back from the back office; then every sale, return and
// payment of that hour is in its books as the back office holds them, and nothing of it can be
// paid or returned again: the registers and the card terminal made each document once.
class TestRestoredTerminal : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_copy;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    HttpSyncDBService *m_exchange = nullptr;
    // The terminal's own simulated registers in place of the Kassatka ones.
    bool m_simulated = false;

    TestSupport::MosquittoBroker m_broker;
    KassatkaStandin m_hallRegister;
    KassatkaStandin m_barRegister;
    std::unique_ptr<SyncDbBackOffice> m_office;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }
    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }
    QStringList registers() const { return {m_hallRegister.baseUrl(), m_barRegister.baseUrl()}; }
    QString ledger() const { return m_home->path() + QStringLiteral("/ledger.txt"); }
    QString dataFolder() const { return QFileInfo(db().databaseName()).absolutePath(); }
    int documents() const
    {
        return int(m_hallRegister.requests(QStringLiteral("Complex")).size()
                   + m_barRegister.requests(QStringLiteral("Complex")).size());
    }

    // The documents a register's fiscal storage holds, by number: time (epoch seconds) and kopecks,
    // as the register keeps them.
    QMap<int, std::pair<qint64, qint64>> registerDocuments(int index) const
    {
        QMap<int, std::pair<qint64, qint64>> held;
        if (!m_simulated) {
            const KassatkaStandin &kkt = index == 0 ? m_hallRegister : m_barRegister;
            for (auto it = kkt.documents.cbegin(); it != kkt.documents.cend(); ++it) {
                const QJsonObject stamp = it->value(QStringLiteral("Date")).toObject();
                const QJsonObject date = stamp.value(QStringLiteral("Date")).toObject();
                const QJsonObject time = stamp.value(QStringLiteral("Time")).toObject();
                const QDateTime at(QDate(2000 + date.value(QStringLiteral("Year")).toInt(),
                                         date.value(QStringLiteral("Month")).toInt(), date.value(QStringLiteral("Day")).toInt()),
                                   QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt()));
                held.insert(it.key(), {at.toSecsSinceEpoch(), qint64(it->value(QStringLiteral("DocumentSum")).toDouble())});
            }
            return held;
        }
        QFile journal(Mock::KktDevice::journalPath(
            QStringLiteral("kkt-demo-%1").arg(index == 0 ? kLegalEntity : kLegalEntityB)));
        if (!journal.open(QIODevice::ReadOnly))
            return held;
        for (const QJsonValue &value : QJsonDocument::fromJson(journal.readAll()).object().value(QStringLiteral("documents")).toArray()) {
            const QJsonObject document = value.toObject();
            const QDateTime time =
                QDateTime::fromString(document.value(QStringLiteral("fiscalDocumentDateTime")).toString(), Qt::ISODate);
            held.insert(document.value(QStringLiteral("fiscalDocumentNumber")).toInt(),
                        {time.toSecsSinceEpoch(), std::llround(document.value(QStringLiteral("total")).toDouble() * 100.0)});
        }
        return held;
    }
    int lastDocument(int index) const
    {
        const auto held = registerDocuments(index);
        return held.isEmpty() ? 0 : held.lastKey();
    }
    // What each document of a register past `after` reads in the notice: "Касса «<name>»: документ
    // №<number> от <time> на <sum> ₽"; a shift's report, with no sum, is none.
    QStringList documentLines(int index, int after, int upTo = std::numeric_limits<int>::max()) const
    {
        const MoneyFormatter money;
        QStringList lines;
        const auto held = registerDocuments(index);
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (it.key() <= after || it.key() > upTo || it->second == 0)
                continue;
            lines << QStringLiteral("Касса «%1»: документ №%2 от %3 на %4 ₽")
                         .arg(registerName(index))
                         .arg(it.key())
                         .arg(QDateTime::fromSecsSinceEpoch(it->first).toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                         .arg(money.formatMoney(it->second));
        }
        return lines;
    }
    QString registerName(int index) const
    {
        return QStringLiteral("%1 %2").arg(m_simulated ? QStringLiteral("Демо") : QStringLiteral("Бар"))
            .arg(index == 0 ? kLegalEntity : kLegalEntityB);
    }

    // The terminal of the home as its cashier left it, exchanging with the back office at that port.
    void open(quint16 officePort)
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
        enter(*m_core, m_simulated ? QStringList{} : registers());
        // The simulated registers are this terminal's own, as the demo makes them.
        if (m_simulated) {
            for (Kkt::IDevice *device : m_core->kktService()->factory()->getList())
                device->terminal_user_id = kUser;
        }
        m_core->services().userAccessService->setServiceMenuOpen(true);
        m_js = std::make_unique<QJSEngine>();
        m_js->globalObject().setProperty(QStringLiteral("answers"), m_js->newArray());
        m_callback = m_js->evaluate(QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
        m_exchange = PointFiles::exchangeWith(*m_core, officePort);
    }
    void close() { TerminalTurns::stop(m_core, m_js, m_callback); }

    // The terminal of the home as the point's hall or bar, on the point's broker, exchanging with
    // the back office at that port under its own token; what it tells its cashier noted in `told`.
    void openOnPoint(const QString &uuid, quint16 officePort, QStringList *told)
    {
        open(officePort);
        connect(m_core.get(), &AppCore::request, m_core.get(),
                [](const QString &, const QString &, std::function<void(bool)> answer) { answer(true); });
        connect(m_core.get(), &AppCore::push, m_core.get(), [told](int, const QString &text) { *told << text; });
        AppEnv &env = *m_core->env();
        env.terminalUuid.set(uuid);
        env.domain.set(QStringLiteral("demo"));
        env.pointConfig.set(PointConfig(QJsonObject{{"id", 5}, {"main_terminal_uuid", kHallUuid}}));
        env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", uuid == kHallUuid ? "hall" : "bar"},
                                                          {"is_master", uuid == kHallUuid}}));
        m_core->api()->setAccessToken(m_office->tokenFor(uuid));
        // Heartbeats every 200 ms: what its peer heard of it comes back soon.
        m_core->mqttSyncDBService()->setHeartbeatInterval(200);
        QVERIFY(TerminalTurns::joinBroker(*m_core, m_broker.port(), m_broker.user(), m_broker.password()));
    }
    // A new order of one tea, sold in cash; its uuid, else what went wrong.
    QString sellATea(QStringList *why)
    {
        *why = dispatch(QStringLiteral("create_order"));
        const QString order = m_core->env()->order.value().uuid;
        if (order.isEmpty() || order == kOrder)
            return {};
        *why = dispatch(QStringLiteral("create_receipt_item"), {{"id", kTea}, {"qty", 1}});
        if (why->value(0) != QStringLiteral("false"))
            return {};
        *why = pay(paymentOf(120, 0));
        return why->isEmpty() ? order : QString();
    }
    QStringList dispatch(const QString &name, const QJsonObject &args = {})
    {
        return TerminalTurns::dispatch(*m_core, *m_js, m_callback, name, args);
    }
    bool exchange() { return TerminalTurns::exchange(m_exchange); }

    // A payment or a return as its page runs it, through a card terminal booking in the home's ledger.
    template<typename Flow>
    QStringList run(const QJsonObject &args)
    {
        LedgerAcquiringService acquiring({SellFixtures::Card});
        acquiring.setLedgerFile(ledger());
        QObject::connect(&acquiring, &IAcquiringService::request, &acquiring,
                         [this](const QString &, const QString &, std::function<void(bool)> answer) {
                             answer(answerFromLedger(db(), ledger()));
                         });
        return PaymentCrashScenario::run<Flow>(*m_core, &acquiring, args);
    }
    QStringList pay(const QJsonObject &args) { return run<CreatePaymentFlow>(args); }
    QStringList giveBack(const QJsonObject &args) { return run<CreateReturnPaymentFlow>(args); }

    // Every document row of the order as the books hold it: receipts, live lines, payments, fiscal records.
    QStringList books() const
    {
        return rows(QStringLiteral("SELECT uuid, type, ifnull(is_paid, 0), ifnull(is_fiscal, 0), total_amount, "
                                   "ifnull(deleted_at, 0) FROM receipt ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid, receipt_uuid, total FROM receipt_item WHERE ifnull(deleted_at, 0) = 0 "
                                  "ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid, receipt_uuid, payment_type_id, amount, ifnull(deleted_at, 0) "
                                  "FROM receipt_payment ORDER BY uuid"))
            + rows(QStringLiteral("SELECT receipt_uuid, kkt_doc_number, kkt_total FROM receipt_fiscal ORDER BY receipt_uuid"))
            + rows(QStringLiteral("SELECT uuid, ifnull(is_paid, 0), ifnull(is_closed, 0) FROM `order` ORDER BY uuid"));
    }

    void seedHome()
    {
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        m_copy = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid() && m_copy->isValid());
        open(m_office->port());
        QVERIFY(TwoTerminalPoint::seedRegistersAndCashier(db(), registers()));
        QVERIFY(TwoTerminalPoint::seedTea(db(), kTea));
        // The simulated registers are the terminal's own and alone.
        if (m_simulated)
            QVERIFY(DbTestSupport::exec(db(), QStringLiteral("DELETE FROM kkt")));
        close();
    }

    // The lost hour, after the copy: receipt A paid half by card and returned, the rest half by
    // card, and all of it exchanged with the back office.
    void sellTheLostHour(QStringList *books)
    {
        const int before = documents();
        QCOMPARE(pay(paymentOfA()), QStringList{});
        QCOMPARE(giveBack(returnOfA()), QStringList{});
        QCOMPARE(pay(paymentOfTheRest()), QStringList{});
        QCOMPARE(documents(), before + 3);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE type = 'return' AND is_paid = 1")).toInt(), 1);
        QVERIFY(exchange());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0 AND name <> 'kkt'")).toInt(), 0);
        *books = this->books();
    }

    // Nothing of the order can be paid or returned again, and nothing reached a register or the card terminal.
    void checkNothingTwice(int documentsMade, qsizetype ledgerEntries)
    {
        QVERIFY(!pay(payment(true)).isEmpty());
        QVERIFY(!giveBack(returnOfA()).isEmpty());
        QCOMPARE(documents(), documentsMade);
        QCOMPARE(LedgerAcquiringService::read(ledger()).size(), ledgerEntries);
    }

    // A proven peer of the point (`other`, its key taken from its home) answers the restored terminal's
    // catch-up first: rows of the terminal's it signed itself, a payment of B among them under a uuid
    // never made, and the terminal's own message of that payment, as the peer kept it, altered to name
    // that uuid. Then a guest of its own, which shows the answer was judged once it is stored here.
    // `heard`: the terminal's own messages as the wire heard them.
    void forgeAnswer(MqttClient &wire, const QString &peerHome, const QString &self, const QString &other,
                     const QStringList &payments, const QList<QByteArray> &heard)
    {
        const QString paymentOfB = payments.filter(kReceiptB).value(0).section(QLatin1Char('|'), 0, 0);
        QVERIFY(!paymentOfB.isEmpty());
        const QString peerFolder = peerHome + dataFolder().mid(m_home->path().size());
        QTemporaryDir keyFolder(DbTestSupport::temporaryDirTemplate());
        QVERIFY(QFile::copy(QDir(peerFolder).filePath(TerminalKey::fileName), keyFolder.filePath(TerminalKey::fileName)));
        MessageProof forger;
        forger.open(keyFolder.path(), QStringLiteral("tr-") + other);
        const auto found = std::find_if(heard.cbegin(), heard.cend(),
                                        [&](const QByteArray &message) { return message.contains(paymentOfB.toLatin1()); });
        QVERIFY(found != heard.cend());
        const QString own = QString::fromUtf8(*found);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject payment{{"uuid", kForgedPayment}, {"receipt_uuid", kReceiptB}, {"payment_type_id", 1},
                                  {"amount", 70000}, {"terminal_uuid", self}, {"created_at", now}, {"updated_at", now}};
        const QJsonObject answer{
            {"from", QStringLiteral("tr-") + other},
            {"rows_of", QStringLiteral("tr-") + self},
            {"content", QJsonObject{{"receipt_payment", QJsonArray{payment}}}},
            {"sealed", QJsonArray{QString(own).replace(paymentOfB, kForgedPayment)}},
            {"last", true},
            {"writes", 1000}};
        const QString guest = TestSupport::fixtureUuid('c', 77);
        const QJsonObject marker{{"from", QStringLiteral("tr-") + other},
                                 {"content", QJsonObject{{"client", QJsonArray{QJsonObject{
                                                             {"id", 77}, {"uuid", guest}, {"name", "Гость"}, {"is_active", 1},
                                                             {"is_male", 0}, {"updated_at", now}}}}}}};
        QVERIFY(wire.publish(PointBroker::kPointTopic, forger.seal(answer, true), 1));
        QVERIFY(wire.publish(PointBroker::kPointTopic, forger.seal(marker, true), 1));
        QTRY_COMPARE_WITH_TIMEOUT(scalar(QStringLiteral("SELECT COUNT(*) FROM client WHERE uuid = ?"), {guest}).toInt(), 1, 30000);
        TestSupport::settlePoolWork();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QVERIFY(TwoTerminalPoint::startPoint(m_broker, m_hallRegister, m_barRegister));
    }

    void init()
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(m_office->port() != 0);
    }
    void cleanup()
    {
        close();
        m_office.reset();
    }

    void catchesUpBeforeItSells_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("point.db copied while it ran") << true << false;
        QTest::newRow("data folder copied while stopped") << false << true;
        QTest::newRow("point.db copied while stopped") << false << false;
    }
    void catchesUpBeforeItSells()
    {
        QFETCH(bool, whileRunning);
        QFETCH(bool, wholeFolder);
        seedHome();
        open(m_office->port());
        QVERIFY(exchange());
        const QString folder = dataFolder();
        if (!whileRunning) {
            close();
            QVERIFY(DataFolderCopy::take(folder, m_copy->path(), wholeFolder));
            open(m_office->port());
        } else {
            TestSupport::settlePoolWork();
            QVERIFY(DataFolderCopy::take(folder, m_copy->path(), wholeFolder));
        }
        QStringList sold;
        sellTheLostHour(&sold);
        const int made = documents();
        const qsizetype charged = LedgerAcquiringService::read(ledger()).size();
        close();

        QVERIFY(DataFolderCopy::restore(m_copy->path(), folder, wholeFolder));
        open(m_office->port());
        // Before it has heard the back office, it takes no money and gives none back.
        QCOMPARE(pay(payment(true)), kWaiting);
        QCOMPARE(giveBack(returnOfA()), kWaiting);
        QCOMPARE(documents(), made);
        QVERIFY(exchange());
        // The copy's last answer is not where its rows start: every row was asked for.
        QVERIFY(m_office->requests().constLast().updatedAfter < 0);
        QCOMPARE(books(), sold);
        checkNothingTwice(made, charged);
        // Started once more, it is no restored terminal: only what changed since is asked for.
        close();
        open(m_office->port());
        QVERIFY(exchange());
        QVERIFY(m_office->requests().constLast().updatedAfter > 0);
        QCOMPARE(books(), sold);
    }

    // The back office away at the restart: nothing is paid nor returned until it answers.
    void waitsForTheBackOffice()
    {
        seedHome();
        open(m_office->port());
        QVERIFY(exchange());
        const QString folder = dataFolder();
        TestSupport::settlePoolWork();
        QVERIFY(DataFolderCopy::take(folder, m_copy->path(), true));
        QStringList sold;
        sellTheLostHour(&sold);
        const int made = documents();
        const qsizetype charged = LedgerAcquiringService::read(ledger()).size();
        close();

        QVERIFY(DataFolderCopy::restore(m_copy->path(), folder, true));
        {
            const TestSupport::HeldPort away;
            open(away.port());
            QSignalSpy finished(m_exchange, &HttpSyncDBService::syncFinished);
            QSignalSpy told(m_core.get(), &AppCore::push);
            const VoidFuture tried = m_exchange->update();
            QVERIFY(TestSupport::waitFor(tried, 30000));
            QCOMPARE(finished.size(), 0);
            // The cashier hears of it as the start ends, before trying to pay.
            QTRY_VERIFY(std::any_of(told.cbegin(), told.cend(), [](const QList<QVariant> &push) {
                return push.at(1).toString() == kWaiting.first();
            }));
            QCOMPARE(pay(payment(true)), kWaiting);
            QCOMPARE(giveBack(returnOfA()), kWaiting);
            QCOMPARE(documents(), made);
            QCOMPARE(LedgerAcquiringService::read(ledger()).size(), charged);
            // Orders are still taken: a tea joins the order the lost hour paid, as its copy holds it open.
            QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), {{"id", kTea}, {"qty", 1}}).value(0),
                     QStringLiteral("false"));
            close();
        }
        // Started again, still on the copy: it still waits, until the back office answers.
        open(m_office->port());
        QCOMPARE(pay(payment(true)), kWaiting);
        QVERIFY(exchange());
        // The sale as paid stands; the tea came too late for it and is an open order of its own, its
        // receipt unpaid, for the cashier to settle: three rows more, nothing of the sale changed.
        const QStringList now = books();
        for (const QString &row : sold)
            QVERIFY2(now.contains(row), qPrintable(row));
        QCOMPARE(now.size(), sold.size() + 3);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                       "JOIN `order` o ON o.uuid = r.order_uuid WHERE i.menu_id = ? "
                                       "AND ifnull(i.deleted_at, 0) = 0 AND ifnull(r.is_paid, 0) = 0 "
                                       "AND ifnull(o.is_paid, 0) = 0 AND ifnull(o.is_closed, 0) = 0 AND o.uuid <> ?"),
                        {kTea, kOrder})
                     .toInt(),
                 1);
        checkNothingTwice(made, charged);
    }

    // Either terminal of the point, put back on a copy of its data folder (or of its whole home:
    // the settings and the marks beside them too) with the back office away, after it returned a
    // sale, took a payment and made a sale of its own since the copy, all heard by the other
    // terminal over the broker and none carried to the back office. Started again, it says it was
    // restored and takes no money until its rows are back from its peer: the payment, the sale and
    // the return; none of them can be paid or returned again, and once the back office is back the
    // two terminals and the office hold the same books.
    //
    // The peer passed the messages on to the back office before the restore, or not: it still gives
    // them back. A peer that answers first with rows of the terminal's it signed itself, or with one
    // of the terminal's own messages altered, writes nothing of them: the terminal's own key vouches
    // for its rows alone.
    void restoredWithTheOfficeAway_data()
    {
        QTest::addColumn<bool>("hall");
        QTest::addColumn<bool>("wholeHome");
        QTest::addColumn<bool>("officeTook");
        QTest::addColumn<bool>("forged");
        QTest::newRow("the hall's data folder") << true << false << false << false;
        QTest::newRow("the bar's data folder") << false << false << false << false;
        QTest::newRow("the hall's whole home") << true << true << false << false;
        QTest::newRow("the bar's whole home") << false << true << false << false;
        QTest::newRow("the bar's data folder, the office took its sale from the peer") << false << false << true << false;
        QTest::newRow("the hall's whole home, the office took its sale from the peer") << true << true << true << false;
        QTest::newRow("the bar's data folder, a peer forges the answer first") << false << false << false << true;
        QTest::newRow("the hall's data folder, the office took it, a peer forges the answer first")
            << true << false << true << true;
    }
    void restoredWithTheOfficeAway()
    {
        QFETCH(bool, hall);
        QFETCH(bool, wholeHome);
        QFETCH(bool, officeTook);
        QFETCH(bool, forged);
        const QString self = hall ? kHallUuid : kBarUuid;
        const QString other = hall ? kBarUuid : kHallUuid;
        // The peer's home seeded as this one is, apart.
        seedHome();
        const std::unique_ptr<QTemporaryDir> peerHome = std::move(m_home);
        seedHome();
        const QJsonObject peerConfig{{"uuid", other},
                                     {"name", hall ? "bar" : "hall"},
                                     {"master", !hall},
                                     {"main", kHallUuid},
                                     {"token", m_office->tokenFor(other)},
                                     {"office", m_office->port()},
                                     {"broker", QJsonObject{{"port", m_broker.port()},
                                                            {"login", m_broker.user()},
                                                            {"password", m_broker.password()}}},
                                     {"registers", QJsonArray::fromStringList(registers())}};
        PeerChild peer;
        QVERIFY(peer.start(peerHome->path(), peerConfig));
        QStringList told;
        openOnPoint(self, m_office->port(), &told);
        if (QTest::currentTestFailed())
            return;
        // Each one's key reaches the other through the back office.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(exchange());
            QVERIFY(peer.exchange());
        }
        QVERIFY(exchange());
        QVERIFY2(peer.connected(), peer.logTail().constData());

        // Before the copy: receipt A paid in cash, heard and carried.
        QCOMPARE(pay(paymentOf(300, 0, kReceiptA)), QStringList{});
        QVERIFY(exchange());
        const QString paidA = QStringLiteral("SELECT COUNT(*) FROM receipt WHERE uuid = '%1' AND is_paid = 1").arg(kReceiptA);
        QTRY_COMPARE_WITH_TIMEOUT(peer.rows(paidA), QStringList{QStringLiteral("1")}, 30000);
        TestSupport::settlePoolWork();
        const QString folder = wholeHome ? m_home->path() + QStringLiteral("/.qttest") : dataFolder();
        QVERIFY(DataFolderCopy::take(folder, m_copy->path(), true));

        // The forger hears the terminal's own messages on the wire.
        MqttClient wire;
        QList<QByteArray> heard;
        if (forged) {
            QVERIFY(PointBroker::connectPeer(wire, m_broker));
            connect(&wire, &MqttClient::messageReceived, this, [&heard, self](const MqttMessage &message) {
                if (message.topic == PointBroker::kPointTopic && message.payload.contains(("tr-" + self).toUtf8()))
                    heard << message.payload;
            });
        }
        // After it, the back office away: A returned, B paid, a tea sold.
        QCOMPARE(giveBack(returnOfA()), QStringList{});
        QCOMPARE(pay(paymentOf(700, 0, kReceiptB)), QStringList{});
        QStringList why;
        QVERIFY2(!sellATea(&why).isEmpty(), qPrintable(why.join(QLatin1Char('|'))));
        const QStringList payments = rows(kPayments);
        const QStringList paid = rows(kPaidReceipts);
        const QStringList orders = rows(kOrders);
        QCOMPARE(payments.size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(peer.rows(kPayments), payments, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(peer.rows(kPaidReceipts), paid, 30000);
        const int made = documents();
        close();
        const QString ownMessages = QStringLiteral("SELECT COUNT(*) FROM relayed_message WHERE sender = 'tr-%1' AND %2");
        if (officeTook) {
            // The peer passes its messages on: the back office holds the sale, the peer keeps them taken.
            QVERIFY(peer.exchange());
            const QString paymentOfB = payments.filter(kReceiptB).value(0).section(QLatin1Char('|'), 0, 0);
            QVERIFY(!m_office->row(QStringLiteral("receipt_payment"), paymentOfB).isEmpty());
            QCOMPARE(peer.rows(ownMessages.arg(self, QStringLiteral("taken_at IS NULL"))), QStringList{QStringLiteral("0")});
        }
        QVERIFY(peer.rows(ownMessages.arg(self, QStringLiteral("1"))).value(0).toInt() > 0);
        // The peer starts again meanwhile: what it heard of the terminal is kept.
        peer.stop();
        QVERIFY(peer.start(peerHome->path(), peerConfig));

        QVERIFY(DataFolderCopy::restore(m_copy->path(), folder, true));
        const TestSupport::HeldPort away;
        if (!wholeHome) {
            // Its own mark outside the copy tells it, with no peer to hear: nothing is paid meanwhile.
            QVERIFY(peer.onBroker(false));
            openOnPoint(self, away.port(), &told);
            QVERIFY(m_core->restoredCopy()->catchingUp());
            QCOMPARE(pay(paymentOf(700, 0, kReceiptB)), kWaiting);
            QCOMPARE(giveBack(returnOfA()), kWaiting);
            if (forged) {
                forgeAnswer(wire, peerHome->path(), self, other, payments, heard);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(rows(kPayments).filter(kForgedPayment), QStringList{});
                QVERIFY(rows(kPayments) != payments);
                QVERIFY(m_core->restoredCopy()->catchingUp());
                QCOMPARE(pay(paymentOf(700, 0, kReceiptB)), kWaiting);
            }
            QVERIFY(peer.onBroker(true));
        } else {
            // Its marks came back with the copy: its peer's word tells it.
            openOnPoint(self, away.port(), &told);
        }
        // Its start tries the back office, as its login does.
        const VoidFuture tried = m_exchange->update();
        QVERIFY(TestSupport::waitFor(tried, 30000));
        QTRY_VERIFY2_WITH_TIMEOUT(told.contains(RestoredCopy::waitingTitle()), qPrintable(told.join('\n')), 30000);
        // Its rows back from the peer, it pays again, but nothing of what it did since the copy.
        QTRY_VERIFY2_WITH_TIMEOUT(!m_core->restoredCopy()->catchingUp(), peer.logTail().constData(), 30000);
        QCOMPARE(rows(kPayments), payments);
        QCOMPARE(rows(kPaidReceipts), paid);
        QVERIFY(!pay(paymentOf(700, 0, kReceiptB)).isEmpty());
        QVERIFY(!giveBack(returnOfA()).isEmpty());
        QCOMPARE(documents(), made);
        QCOMPARE(rows(kPayments), payments);

        // The back office back: the three hold the same books.
        PointFiles::pointAt(*m_core->env(), m_office->port());
        QVERIFY(exchange());
        QVERIFY(peer.exchange());
        QVERIFY(exchange());
        QCOMPARE(rows(kPayments), payments);
        QCOMPARE(peer.rows(kPayments), payments);
        QCOMPARE(rows(kOrders), orders);
        QCOMPARE(peer.rows(kOrders), orders);
        for (const QString &payment : payments) {
            const QStringList fields = payment.split(QLatin1Char('|'));
            const QJsonObject there = m_office->row(QStringLiteral("receipt_payment"), fields.value(0));
            QVERIFY2(there.value(QStringLiteral("amount")).toVariant().toString() == fields.value(2),
                     qPrintable(payment + QStringLiteral(" at the back office: ")
                                + QString::fromUtf8(QJsonDocument(there).toJson(QJsonDocument::Compact))
                                + QString::number(m_office->rowCount(QStringLiteral("receipt_payment")))));
        }
        for (const QString &order : orders) {
            const QStringList fields = order.split(QLatin1Char('|'));
            const QJsonObject there = m_office->row(QStringLiteral("order"), fields.value(0));
            QCOMPARE(there.value(QStringLiteral("is_paid")).toVariant().toInt(), fields.value(1).toInt());
        }
        QCOMPARE(documents(), made);
    }

    // The office away from the copy on: the sales made after it left only on the registers and the
    // card terminal, whose documents run ahead of the copy. Started on the copy, the terminal asks
    // them, is restored, pays nothing, and names each document no record accounts for, with its
    // number, time and sum, from then on at every start until a record of it arrives.
    // A register that cannot be asked as the terminal starts is judged by nothing: no mark is kept of
    // it, no row of the register is written; asked again on its first contact, it is marked.
    void aRegisterNotAskedWritesNothing()
    {
        seedHome();
        m_hallRegister.script(QStringLiteral("LongDeviceStatus"),
                              {KassatkaStandin::Script::RegisterError, 57, QStringLiteral("Внутренняя ошибка устройства"), {}});
        const auto unscripted = qScopeGuard([this] { m_hallRegister.clearScripts(); });
        open(m_office->port());
        const QString registers = QStringLiteral("SELECT uuid, data, updated_at FROM kkt ORDER BY uuid");
        const QString marks = QStringLiteral("SELECT key FROM config WHERE key LIKE 'kkt_mark:%' ORDER BY key");
        const QString queued = QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = 'kkt'");
        const QStringList before = rows(registers);
        const int queuedBefore = scalar(queued).toInt();
        QVERIFY(TestSupport::waitFor(m_core->deviceWitness()->look(), 30000));
        Kkt::IDevice *hall = m_core->kktService()->kktByLegalEntity(kLegalEntity);
        QVERIFY(hall);
        QCOMPARE(rows(marks), QStringList{QStringLiteral("kkt_mark:") + m_core->kktService()->kktByLegalEntity(kLegalEntityB)->uuid});
        QCOMPARE(rows(registers), before);
        QCOMPARE(scalar(queued).toInt(), queuedBefore);

        m_hallRegister.clearScripts();
        m_core->deviceWitness()->contacted(hall);
        QTRY_COMPARE_WITH_TIMEOUT(rows(marks).size(), 2, 30000);
        QVERIFY(rows(marks).contains(QStringLiteral("kkt_mark:") + hall->uuid));
    }

    void devicesAheadOfTheCopy_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("Kassatka registers") << false << true;
        QTest::newRow("Kassatka registers that read no document back") << false << false;
        QTest::newRow("simulated ATOL registers") << true << true;
    }
    void devicesAheadOfTheCopy()
    {
        QFETCH(bool, simulated);
        QFETCH(bool, readsBack);
        m_simulated = simulated;
        const auto back = qScopeGuard([this] {
            m_simulated = false;
            m_hallRegister.clearScripts();
            m_barRegister.clearScripts();
        });
        seedHome();
        open(m_office->port());
        // Both registers asked as the terminal starts: the copy knows where they stood; then receipt A
        // paid and exchanged before the copy.
        QVERIFY(TestSupport::waitFor(m_core->deviceWitness()->look(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM config WHERE key LIKE 'kkt_mark:%'")).toInt(), 2);
        QCOMPARE(pay(paymentOfA()), QStringList{});
        QVERIFY(exchange());
        const QString folder = dataFolder();
        close();
        QVERIFY(DataFolderCopy::take(folder, m_copy->path(), true));
        const int copied[2]{lastDocument(0), lastDocument(1)};
        const QString highestOrder = QStringLiteral("SELECT MAX(number) FROM `order` WHERE shift_uuid = ?");
        int lostNumber = 0;
        {
            const TestSupport::HeldPort away;
            open(away.port());
            // After the copy: the rest paid and receipt A returned, each half by card.
            QCOMPARE(pay(paymentOfTheRest()), QStringList{});
            QCOMPARE(giveBack(returnOfA()), QStringList{});
            // An order opened after the copy: its number went out with it.
            QCOMPARE(dispatch(QStringLiteral("create_order")), QStringList{});
            lostNumber = scalar(highestOrder, {kShift}).toInt();
            close();
        }
        QVERIFY(lostNumber > 0);
        // A register far ahead: documents made on the hall's register elsewhere since, more than one look reads.
        const int farAhead = simulated ? 0 : DeviceWitness::kDocumentsRead + 5;
        for (int i = 0; i < farAhead; ++i) {
            ++m_hallRegister.fiscalDocNumber;
            m_hallRegister.documents.insert(m_hallRegister.fiscalDocNumber,
                                            QJsonObject{{QStringLiteral("DocumentNumber"), m_hallRegister.fiscalDocNumber},
                                                        {QStringLiteral("DocumentType"), 3},
                                                        {QStringLiteral("Date"), m_hallRegister.documents.last().value(QStringLiteral("Date"))},
                                                        {QStringLiteral("DocumentSum"), 10000.0 + i}});
        }
        const int made = documents();
        QList<LedgerAcquiringService::Entry> charged = LedgerAcquiringService::read(ledger());
        QCOMPARE(charged.size(), 3);
        const MoneyFormatter money;
        // Every register document made after the copy, each by number, time and sum; past the read,
        // counted in one line. A register that reads none back names its last one, with no time.
        QStringList aheadLines;
        QStringList unnamed;
        for (int i = 0; !readsBack && i < 2; ++i) {
            KassatkaStandin &kkt = i == 0 ? m_hallRegister : m_barRegister;
            kkt.script(QStringLiteral("FNFindDocument"),
                       {KassatkaStandin::Script::RegisterError, 55, QStringLiteral("Неизвестная команда"), {}});
            const QStringList lines = documentLines(i, copied[i]);
            if (!lines.isEmpty()) {
                aheadLines << QStringLiteral("Касса «%1»: документ №%2 на %3 ₽, время касса не сообщает")
                                  .arg(registerName(i))
                                  .arg(kkt.fiscalDocNumber)
                                  .arg(money.formatMoney(kkt.lastDocSum));
            }
            unnamed << lines.mid(0, lines.size() - 1);
        }
        for (int i = 0; readsBack && i < 2; ++i) {
            const int readTo = copied[i] + DeviceWitness::kDocumentsRead;
            aheadLines << documentLines(i, copied[i], readTo);
            unnamed << documentLines(i, readTo);
            if (lastDocument(i) > readTo) {
                aheadLines << QStringLiteral("Касса «%1»: и ещё документов: %2, №%3–№%4, сверьте их с лентой кассы")
                                  .arg(registerName(i))
                                  .arg(lastDocument(i) - readTo)
                                  .arg(readTo + 1)
                                  .arg(lastDocument(i));
            }
        }
        // The rest's sale and A's return at least, and the far register's line.
        QVERIFY2(aheadLines.size() >= (!readsBack ? 2 : simulated ? 2 : 2 + 1), qPrintable(aheadLines.join(u'\n')));
        QCOMPARE(unnamed.isEmpty(), !farAhead);
        // Both card operations after the copy, each with its time: the rest's charge and A's refund.
        const auto cardLine = [&money](const QString &what, const QString &operation, const LedgerAcquiringService::Entry &entry) {
            return QStringLiteral("%1, операция %2 от %3 на %4 ₽")
                .arg(what, operation, QDateTime::fromSecsSinceEpoch(entry.time).toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                     money.formatMoney(entry.amount));
        };
        const LedgerAcquiringService::Entry lost = charged.at(1);
        const QString refundId = charged.at(2).systemUuid + QStringLiteral("-r");
        const QStringList cardLines{cardLine(QStringLiteral("оплата картой"), lost.systemUuid, lost),
                                    cardLine(QStringLiteral("возврат на карту"), refundId, charged.at(2))};

        QVERIFY(DataFolderCopy::restore(m_copy->path(), folder, true));
        // The devices alone tell: the count of money writes kept beside the settings is gone with them.
        QVERIFY(QFile::remove(QFileInfo(RestoredCopy::defaultMarkFile()).absoluteDir().filePath(QStringLiteral("money.mark"))));
        const TestSupport::HeldPort away;
        open(away.port());
        // The exchange mark cannot tell: nothing was exchanged after the copy.
        QVERIFY(!m_core->restoredCopy()->catchingUp());
        LedgerAcquiringService cards({SellFixtures::Card});
        cards.setLedgerFile(ledger());
        DeviceWitness *witness = m_core->deviceWitness();
        witness->setAcquiringService(&cards);
        QVERIFY(TestSupport::waitFor(witness->look(), 30000));
        QVERIFY(m_core->restoredCopy()->catchingUp());
        QCOMPARE(pay(payment(true)), kWaiting);
        QCOMPARE(documents(), made);
        QCOMPARE(LedgerAcquiringService::read(ledger()).size(), charged.size());
        // Orders are taken, never under a number the copy lost.
        QVERIFY(scalar(highestOrder, {kShift}).toInt() < lostNumber);
        QCOMPARE(dispatch(QStringLiteral("create_order")), QStringList{});
        QCOMPARE(scalar(highestOrder, {kShift}).toInt(), lostNumber + 1);

        const auto named = [&](const QStringList &lines) {
            const QString text = m_core->unaccountedNotice()->text();
            return std::all_of(lines.cbegin(), lines.cend(), [&text](const QString &line) { return text.contains(line); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(named(aheadLines + cardLines), qPrintable(m_core->unaccountedNotice()->text()),
                                  30000);
        // Receipt A's documents are the copy's own: not named; nor those past the read.
        QVERIFY(!m_core->unaccountedNotice()->text().contains(
            QStringLiteral("операция %1 ").arg(charged.constFirst().systemUuid)));
        for (const QString &line : std::as_const(unnamed))
            QVERIFY2(!m_core->unaccountedNotice()->text().contains(line), qPrintable(line));
        // Asked again, a device answered in this run is not asked twice.
        const qsizetype asked = m_hallRegister.requests(QStringLiteral("LongDeviceStatus")).size();
        QVERIFY(TestSupport::waitFor(witness->look(), 30000));
        QCOMPARE(m_hallRegister.requests(QStringLiteral("LongDeviceStatus")).size(), asked);
        close();

        // A restart keeps the notice: no record accounts for the documents yet.
        open(away.port());
        m_core->unaccountedNotice()->reload();
        QTRY_VERIFY2_WITH_TIMEOUT(named(aheadLines + cardLines), qPrintable(m_core->unaccountedNotice()->text()),
                                  30000);
        // A payment of that operation accounts for it (as the office's rows bring it back): it leaves the
        // notice, the registers' documents stay.
        QVERIFY(DbTestSupport::exec(db(), QStringLiteral("UPDATE receipt_payment SET system_uuid = ? WHERE uuid = "
                                                         "(SELECT uuid FROM receipt_payment LIMIT 1)"),
                                    {lost.systemUuid}));
        m_core->unaccountedNotice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->unaccountedNotice()->text().contains(lost.systemUuid), 30000);
        QVERIFY(named(aheadLines));
    }
};

QTEST_GUILESS_MAIN(TestRestoredTerminal)
#include "tst_restoredterminal.moc"
