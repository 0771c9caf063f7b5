// Terminal to terminal: a line stored and queued on one terminal, timed
// until it is stored in a second terminal's database, both terminals on a
// real mosquitto on 127.0.0.1 (the one the tests start), each with its own
// point database (the second terminal is this program again, in a process
// and home folder of its own). The exchange holds changes back for its 1.5 s
// debounce; what comes after it is set against its peer: the broker's own
// round trip (a publication through the same broker to a subscriber) plus
// one SQLite write of the same row in a fresh file. The exchange meets its
// steps after a second and a half of idling, when a disk sync and a wake-up
// cost more than back to back; so the peer is measured both ways: each step
// once per round, 0.75 s after the line arrived (the second terminal makes
// the write), and back to back. Goal: what comes after the debounce within
// 3x the peer met as the exchange meets it. Beside it, what proving the
// message costs (the sender's seal, the receiver's check, each median of
// 2000, its counters kept in the data folder): within a tenth of the time
// after the debounce.

#include "BenchBroker.h"
#include "BenchSupport.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "records/ReceiptItem.h"
#include "services/db/DBService.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 15;
constexpr int kWarmUp = 2;
constexpr int kPeerRounds = 51;
constexpr int kDebounceMs = 1500;
constexpr int kPointId = 5;
const QString kDomain = QStringLiteral("bench");
const QString kPeerArgument = QStringLiteral("--second-terminal");

// The monotonic clock both processes read.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MqttConfig mqttConfig(quint16 port, const QString &login, const QString &password)
{
    return MqttConfig(QJsonObject{{"enabled", true},
                                  {"host", "127.0.0.1"},
                                  {"port", port},
                                  {"login", login},
                                  {"password", password},
                                  {"offline_check_timeout", 300}});
}

// One terminal of the point: its database, environment and exchange.
struct Terminal
{
    Terminal(const QString &uuid, bool master, const MqttConfig &config)
    {
        database.run();
        env.terminalUuid.set(uuid);
        env.domain.set(kDomain);
        env.modelsLoading = false;
        env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}}));
        env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", "Касса " + uuid}, {"is_master", master}}));
        env.mqttConfig.set(config);
        exchange = std::make_unique<MqttSyncDBService>(&env, &logic);
    }

    // Connects; false when the broker did not take the login within 10 s.
    bool connect()
    {
        exchange->run();
        QDeadlineTimer deadline(10000);
        while (!exchange->isConnected() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return exchange->isConnected();
    }

    DBService database;
    AppEnv env;
    LogicService logic{&env};
    std::unique_ptr<MqttSyncDBService> exchange;
};

ReceiptItem line(int n)
{
    ReceiptItem item;
    item.set_uuid(QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    item.set_receipt_uuid(QStringLiteral("r0000000-0000-4000-8000-000000000001"));
    item.set_menu_id(10);
    item.set_menu_price(25000);
    item.set_price(25000);
    item.set_total(25000);
    item.set_quantity(1);
    item.set_status(QStringLiteral("pending"));
    item.set_created_at(1700000000 + n);
    item.set_updated_at(1700000000 + n);
    return item;
}

// One write of a line in a fresh file with the migrated receipt_item table,
// committed on its own.
// The medians of sealing the message on one terminal and checking it on another.
struct ProofCost
{
    qint64 sealNs = 0;
    qint64 checkNs = 0;
    bool proven = true;
};

ProofCost proofCost(const QJsonObject &message)
{
    constexpr int kProofRounds = 2000;
    QTemporaryDir senderFolder;
    QTemporaryDir receiverFolder;
    MessageProof sender;
    MessageProof receiver;
    sender.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
    receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
    receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(senderFolder.path())->publicKey()}});
    QList<qint64> seals;
    QList<qint64> checks;
    ProofCost cost;
    for (int i = 0; i < kProofRounds; ++i) {
        const qint64 start = nowNs();
        const QByteArray sealed = sender.seal(message, true);
        const qint64 sealedAt = nowNs();
        const MessageProof::Heard heard = receiver.check(sealed, true);
        const qint64 checkedAt = nowNs();
        seals << sealedAt - start;
        checks << checkedAt - sealedAt;
        cost.proven = cost.proven && heard.verdict == MessageProof::Verdict::Proven;
    }
    cost.sealNs = medianNs(seals);
    cost.checkNs = medianNs(checks);
    return cost;
}

class PeerWriter
{
public:
    PeerWriter(const QSqlDatabase &point, const QString &file, const QString &name)
        : m_name(name)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        m_db.setDatabaseName(file);
        if (!m_db.open())
            return;
        QSqlQuery schema(point);
        if (!schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'receipt_item' AND sql IS NOT "
                                        "NULL ORDER BY type = 'index', rowid")))
            return;
        while (schema.next()) {
            QSqlQuery create(m_db);
            if (!create.exec(schema.value(0).toString()))
                return;
        }
        // A base time listed among the properties is one column, its first value.
        QStringList columns;
        const QStringList all = line(0).columns();
        for (int i = 0; i < all.size(); ++i) {
            if (!columns.contains(all.at(i))) {
                columns << all.at(i);
                m_kept << i;
            }
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_insert = QSqlQuery(m_db);
        m_ready = m_insert.prepare(QStringLiteral("INSERT INTO receipt_item (%1) VALUES (%2)")
                                       .arg(columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
    }

    ~PeerWriter()
    {
        m_insert = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Nanoseconds for line n's write; -1 on failure.
    qint64 writeNs(int n)
    {
        if (!m_ready)
            return -1;
        const QVariantList row = line(n).toRow();
        const qint64 start = nowNs();
        for (int i = 0; i < m_kept.size(); ++i)
            m_insert.bindValue(i, row.at(m_kept.at(i)));
        if (!m_insert.exec())
            return -1;
        return nowNs() - start;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
    QSqlQuery m_insert;
    QList<int> m_kept;
    bool m_ready = false;
};

constexpr int kIdlePeerMs = 750;

// The second terminal: reports on stdout the moment each received line is
// stored (its store announces it on the thread that committed it).
int secondTerminal(const QStringList &arguments)
{
    if (arguments.size() < 7)
        return 2;
    Terminal terminal(QStringLiteral("bbbb"), false,
                      mqttConfig(quint16(arguments.at(2).toUInt()), arguments.at(3), arguments.at(4)));
    // Its key to the back office, both terminals' back, as its exchange does.
    if (!PointKeys::exchange(terminal.env, terminal.exchange.get(), quint16(arguments.at(5).toUInt()), arguments.at(6), 2))
        return 1;
    // The peer's write as the exchange meets it: once per line, after the same idling.
    PeerWriter peer(terminal.database.connection(),
                    QFileInfo(terminal.database.connection().databaseName()).absolutePath()
                        + QStringLiteral("/peer.db"),
                    QStringLiteral("peer"));
    int peerRow = 0;
    QTimer peerTimer;
    peerTimer.setSingleShot(true);
    peerTimer.setTimerType(Qt::PreciseTimer);
    peerTimer.setInterval(kIdlePeerMs);
    QObject::connect(&peerTimer, &QTimer::timeout, [&] {
        std::printf("peer %lld\n", static_cast<long long>(peer.writeNs(5000 + peerRow++)));
        std::fflush(stdout);
    });
    QObject::connect(
        &terminal.env.receiptItemModel, &ReceiptItemModel::modelReset, &terminal.env.receiptItemModel,
        [] {
            std::printf("stored %lld\n", static_cast<long long>(nowNs()));
            std::fflush(stdout);
        },
        Qt::DirectConnection);
    QObject::connect(&terminal.env.receiptItemModel, &ReceiptItemModel::modelReset, &peerTimer,
                     qOverload<>(&QTimer::start), Qt::QueuedConnection);
    if (!terminal.connect())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // Until the first terminal closes the pipe.
    QSocketNotifier closed(0, QSocketNotifier::Read);
    QObject::connect(&closed, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    return QCoreApplication::exec();
}

// Waits with the event loop running until done() holds or the bound passes.
template <typename Done>
bool waitFor(Done done, int boundMs = 30000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// The broker's round trip: a publication from one client to another
// subscribed to its topic, at the exchange's QoS.
class BrokerProbe
{
public:
    bool connect(const TestSupport::MosquittoBroker &broker)
    {
        for (MqttClient *client : {&m_sender, &m_receiver}) {
            client->setPort(broker.port());
            client->setUsername(broker.user());
            client->setPassword(broker.password());
            client->connectToHost();
        }
        if (!waitFor([&] {
                return m_sender.state() == MqttClient::State::Connected
                    && m_receiver.state() == MqttClient::State::Connected;
            }))
            return false;
        m_receiver.subscribe(m_topic, 1);
        // Each publication carries its number, so a late one is never taken for another.
        QObject::connect(&m_receiver, &MqttClient::messageReceived, [this](const MqttMessage &message) {
            m_received.insert(message.payload.left(message.payload.indexOf(' ')).toInt(), nowNs());
        });
        // Until the subscription holds.
        int probe = -1;
        return waitFor([&] {
            if (m_received.isEmpty())
                m_sender.publish(m_topic, payload(probe--), 1);
            return !m_received.isEmpty();
        });
    }

    void setBytes(int bytes) { m_bytes = bytes; }

    // Nanoseconds for one publication to arrive; -1 when it did not within the bound.
    qint64 roundTripNs()
    {
        const int number = m_next++;
        const qint64 sent = nowNs();
        m_sender.publish(m_topic, payload(number), 1);
        if (!waitFor([&] { return m_received.contains(number); }))
            return -1;
        return m_received.value(number) - sent;
    }

private:
    QByteArray payload(int number) const
    {
        QByteArray text = QByteArray::number(number) + ' ';
        return text + QByteArray(qMax(0, m_bytes - int(text.size())), 'x');
    }

    MqttClient m_sender;
    MqttClient m_receiver;
    const QString m_topic = QStringLiteral("bench/peer");
    QHash<int, qint64> m_received;
    int m_bytes = 0;
    int m_next = 0;
};

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    if (app.arguments().value(1) == kPeerArgument)
        return secondTerminal(app.arguments());

    TestSupport::MosquittoBroker broker;
    if (!startBenchBroker(broker))
        return 1;
    const MqttConfig config = mqttConfig(broker.port(), broker.user(), broker.password());
    Terminal first(QStringLiteral("aaaa"), true, config);
    // The terminals learn each other's keys from the back office, as they do at a point.
    SyncDbBackOffice office;
    if (!PointKeys::exchange(first.env, first.exchange.get(), office.port(), office.tokenFor(QStringLiteral("aaaa")), 1)) {
        std::fprintf(stderr, "the first terminal's key did not reach the back office\n");
        return 1;
    }
    if (!first.connect()) {
        std::fprintf(stderr, "the first terminal cannot connect\n");
        return 1;
    }

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QList<qint64> stored;
    QList<qint64> idleWrites;
    bool ready = false;
    QObject::connect(&second, &QProcess::readyReadStandardOutput, [&] {
        while (second.canReadLine()) {
            const QByteArray text = second.readLine().trimmed();
            if (text == "ready")
                ready = true;
            else if (text.startsWith("stored "))
                stored << text.mid(7).toLongLong();
            else if (text.startsWith("peer "))
                idleWrites << text.mid(5).toLongLong();
        }
    });
    second.start(QCoreApplication::applicationFilePath(),
                 {kPeerArgument, QString::number(broker.port()), broker.user(), broker.password(),
                  QString::number(office.port()), office.tokenFor(QStringLiteral("bbbb"))});
    if (!waitFor([&] { return ready; })
        || !PointKeys::exchange(first.env, first.exchange.get(), office.port(), office.tokenFor(QStringLiteral("aaaa")), 2)) {
        std::fprintf(stderr, "the second terminal did not connect\n");
        return 1;
    }

    // A plain client on the point's topic: the moment the message passes the broker splits the time in two.
    MqttClient observer;
    observer.setPort(broker.port());
    observer.setUsername(broker.user());
    observer.setPassword(broker.password());
    observer.connectToHost();
    if (!waitFor([&] { return observer.state() == MqttClient::State::Connected; })
        || !observer.subscribe(kDomain + QStringLiteral("/point/") + QString::number(kPointId), 1)) {
        std::fprintf(stderr, "the observer cannot connect\n");
        return 1;
    }
    qint64 observed = 0;
    QObject::connect(&observer, &MqttClient::messageReceived, [&] { observed = nowNs(); });
    // The moment the first terminal's queue announces a change: its debounce starts then.
    qint64 announced = 0;
    QObject::connect(&first.env.syncModel, &SyncModel::inserted, [&] { announced = nowNs(); });
    // The message the exchange sends for one line, for the probe's payload.
    const QJsonObject message{{"content", QJsonObject{{"receipt_item", QJsonArray{line(0).changedToJson()}}}},
                              {"from", QStringLiteral("tr-aaaa")}};
    BrokerProbe probe;
    // As sealed, its signature and counters with it.
    PointKeys::Peer sizer(QStringLiteral("aaaa"));
    probe.setBytes(int(sizer.seal(message).size()));
    if (!probe.connect(broker)) {
        std::fprintf(stderr, "the broker probe cannot connect\n");
        return 1;
    }
    QList<qint64> afterDebounce;
    QList<qint64> sending;
    QList<qint64> receiving;
    QList<qint64> idleRoundTrips;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        const ReceiptItem item = line(round);
        const qsizetype storedBefore = stored.size();
        announced = 0;
        observed = 0;
        AppEnv *env = &first.env;
        const VoidFuture written = SqlTransaction::together([env, item] {
            env->receiptItemModel.insert(item).waitForFinished();
            env->syncModel.insertV2(QList<ReceiptItem>{item}).waitForFinished();
        });
        if (!waitInLoop(written)
            || !waitFor([&] { return stored.size() > storedBefore && announced != 0 && observed != 0; })) {
            std::fprintf(stderr, "round %d: the line did not reach the second terminal\n", round);
            return 1;
        }
        if (round >= kWarmUp) {
            const qint64 debounceEnd = announced + qint64(kDebounceMs) * 1000000;
            afterDebounce << stored.at(storedBefore) - debounceEnd;
            sending << observed - debounceEnd;
            receiving << stored.at(storedBefore) - observed;
        }
        // The broker's round trip after idling as the exchange meets it; the
        // second terminal's peer write falls in this pause, 0.75 s after the line.
        bool paused = false;
        QTimer::singleShot(2 * kIdlePeerMs, Qt::PreciseTimer, [&] { paused = true; });
        if (!waitFor([&] { return paused; })) {
            std::fprintf(stderr, "round %d: the pause did not end\n", round);
            return 1;
        }
        const qint64 roundTrip = probe.roundTripNs();
        if (roundTrip < 0) {
            std::fprintf(stderr, "round %d: the probe did not come back\n", round);
            return 1;
        }
        if (round >= kWarmUp)
            idleRoundTrips << roundTrip;
    }
    // The second terminal's last peer write is long done: it came before the last pause ended.
    second.closeWriteChannel();
    second.waitForFinished(10000);
    if (idleWrites.size() != kWarmUp + kRounds || idleWrites.contains(-1)) {
        std::fprintf(stderr, "the second terminal's peer writes failed\n");
        return 1;
    }
    idleWrites = idleWrites.mid(kWarmUp);

    // The same peer back to back.
    QList<qint64> roundTrips;
    QList<qint64> writes;
    {
        PeerWriter writer(first.database.connection(), home.home.filePath(QStringLiteral("peer.db")),
                          QStringLiteral("peer"));
        for (int round = 0; round < kPeerRounds; ++round) {
            roundTrips << probe.roundTripNs();
            writes << writer.writeNs(1000 + round);
        }
    }
    if (roundTrips.contains(-1) || writes.contains(-1)) {
        std::fprintf(stderr, "cannot measure the peer\n");
        return 1;
    }
    const qint64 after = medianNs(afterDebounce);
    std::sort(afterDebounce.begin(), afterDebounce.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const qint64 idlePeer = medianNs(idleRoundTrips) + medianNs(idleWrites);
    const qint64 peer = medianNs(roundTrips) + medianNs(writes);
    std::printf("a line from one terminal to another's database, median of %d\n", kRounds);
    std::printf("after the %d ms debounce: %8.2f ms (fastest %.2f, slowest %.2f)\n", kDebounceMs, ms(after),
                ms(afterDebounce.first()), ms(afterDebounce.last()));
    std::printf("  to the broker (the debounce's end, the message sent): %.2f ms\n", ms(medianNs(sending)));
    std::printf("  from the broker to the second terminal's database:    %.2f ms\n", ms(medianNs(receiving)));
    std::printf("peer as the exchange meets it (once a round, after idling): broker round trip %.2f ms + one SQLite "
                "write %.2f ms = %.2f ms\n",
                ms(medianNs(idleRoundTrips)), ms(medianNs(idleWrites)), ms(idlePeer));
    std::printf("peer back to back (%d in a row): broker round trip %.2f ms + one SQLite write %.2f ms = %.2f ms\n",
                kPeerRounds, ms(medianNs(roundTrips)), ms(medianNs(writes)), ms(peer));
    std::printf("ratio after the debounce / peer as met: %.2f\n", double(after) / double(idlePeer));
    std::printf("ratio after the debounce / peer back to back: %.2f\n", double(after) / double(peer));
    benchGoal(double(after) / double(idlePeer) <= 3.0, QStringLiteral("within 3x of the peer as met"),
              benchFigure(double(after) / double(idlePeer), "x"));
    const ProofCost proof = proofCost(message);
    if (!proof.proven) {
        std::fprintf(stderr, "a sealed message was not proven\n");
        return 1;
    }
    const qint64 proving = proof.sealNs + proof.checkNs;
    std::printf("proving the message: sealing %.3f ms + checking %.3f ms = %.3f ms, %.1f %% of the time after the "
                "debounce\n",
                ms(proof.sealNs), ms(proof.checkNs), ms(proving), 100.0 * double(proving) / double(after));
    benchGoal(double(proving) <= 0.1 * double(after), QStringLiteral("proving a message within 10 % of the time after the debounce"),
              benchFigure(100.0 * double(proving) / double(after), "%", 1));
    return benchVerdict();
}
