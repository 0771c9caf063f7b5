#include "services/mqtt/MessageProof.h"
#include "services/mqtt/TerminalKey.h"
#include "support/MigratedPointDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// A terminal's key and the seal of its messages: the key is made once and
// kept for the owner alone; a sealed message is the plain object with its seal
// as one more member, proven to a terminal that holds the sender's key, once; a
// changed byte, another key, another's name, a message heard before (also after
// a restart, also by a receiver whose counters are gone) or an oversized one
// proves nothing; a skipped change message is noticed; a terminal whose counters
// went back, or whose clock was set any way, is heard at once; a sender under a new
// key is known afresh.
class TestMessageProof : public QObject
{
    Q_OBJECT

    // Each test's own: what one leaves in its counters is no other's.
    std::unique_ptr<QTemporaryDir> m_senderFolder;
    std::unique_ptr<QTemporaryDir> m_receiverFolder;
    std::unique_ptr<MessageProof> m_sender;
    std::unique_ptr<MessageProof> m_receiver;

    static QJsonObject change(const QString &from = QStringLiteral("tr-aaaa"))
    {
        return {{"from", from}, {"content", QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "o"}}}}}}};
    }

    static QJsonObject heartbeat() { return {{"from", "tr-aaaa"}, {"type", "terminal"}, {"uuid", "aaaa"}}; }

    static QByteArray senderKey(const QString &folder) { return TerminalKey::ofFolder(folder)->publicKey(); }

    // A seal of the right form that nobody signed, for a flood of made-up senders.
    static QByteArray forged(const QString &from, qint64 time)
    {
        QJsonObject object = change(from);
        object.insert(MessageProof::sealKey, QStringLiteral("zs2 00000000000000aa 1 1 %1 AAAA").arg(time));
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    void restartReceiver()
    {
        // Gone first, as a stopped terminal is: what it heard is written by then.
        m_receiver.reset();
        m_receiver = std::make_unique<MessageProof>();
        m_receiver->open(m_receiverFolder->path(), QStringLiteral("tr-bbbb"));
        m_receiver->setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder->path())->publicKey()}});
    }

    static QString countersOf(const QString &folder, const QString &self)
    {
        return QDir(folder).filePath(QStringLiteral("broker-counters-%1.json").arg(self));
    }

    // The folder's files replaced by the copy's.
    static bool putBack(const QString &copy, const QString &folder)
    {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (!QFile::remove(QDir(folder).filePath(name)))
                return false;
        }
        return copyFiles(copy, folder);
    }

    static bool copyFiles(const QString &from, const QString &to)
    {
        for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(QDir(to).filePath(name));
            if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        m_senderFolder = std::make_unique<QTemporaryDir>();
        m_receiverFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_senderFolder->isValid() && m_receiverFolder->isValid());
        m_sender = std::make_unique<MessageProof>();
        m_sender->open(m_senderFolder->path(), QStringLiteral("tr-aaaa"));
        restartReceiver();
    }

    void theKeyIsMadeOnceForTheOwnerAlone()
    {
        const QString path = m_senderFolder->filePath(TerminalKey::fileName);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(path) & QFile::ReadOwner);
        const QByteArray publicKey = TerminalKey::ofFolder(m_senderFolder->path())->publicKey();
        QCOMPARE(publicKey.size(), TerminalKey::publicKeySize);
        QVERIFY(!QFile(path).open(QIODevice::ReadOnly) || !QFile(path).readAll().contains(publicKey.toBase64()));
        // Another folder, another key.
        QVERIFY(TerminalKey::ofFolder(m_receiverFolder->path())->publicKey() != publicKey);
    }

    void aSealedMessageIsProvenOnce()
    {
        const QByteArray sealed = m_sender->seal(change(), true);
        const MessageProof::Heard heard = m_receiver->check(sealed, true);
        QCOMPARE(heard.verdict, MessageProof::Verdict::Proven);
        QCOMPARE(heard.proven->from(), QStringLiteral("tr-aaaa"));
        QCOMPARE(heard.proven->object(), change());
        // Any reader parses the payload as it is: the message's members and the seal beside them.
        QJsonParseError error;
        QJsonObject plain = QJsonDocument::fromJson(sealed, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(plain.take(MessageProof::sealKey).toString().startsWith(QStringLiteral("zs2 ")));
        QCOMPARE(plain, change());
        QCOMPARE(m_receiver->check(sealed, true).verdict, MessageProof::Verdict::Unproven);
        // Restarted, the receiver still knows it heard it.
        restartReceiver();
        QCOMPARE(m_receiver->check(sealed, true).verdict, MessageProof::Verdict::Unproven);
        // Restarted, the sender goes on past what it signed before.
        m_sender = std::make_unique<MessageProof>();
        m_sender->open(m_senderFolder->path(), QStringLiteral("tr-aaaa"));
        QCOMPARE(m_receiver->check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }

    void whatProvesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("verdict");
        QTest::newRow("no seal") << 0 << int(MessageProof::Verdict::Unsigned);
        QTest::newRow("a byte changed") << 1 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("a key the back office never carried") << 2 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("signed in another's name") << 3 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("above the bound") << 4 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("a seal that cannot be read") << 5 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("its own") << 6 << int(MessageProof::Verdict::Own);
        QTest::newRow("a seal moved onto another message") << 7 << int(MessageProof::Verdict::Unproven);
        QTest::newRow("a member added after sealing") << 8 << int(MessageProof::Verdict::Unproven);
    }

    void whatProvesNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, verdict);
        QTemporaryDir strangerFolder;
        MessageProof stranger;
        stranger.open(strangerFolder.path(), QStringLiteral("tr-aaaa"));
        QByteArray payload;
        switch (kind) {
        case 0: payload = QJsonDocument(change()).toJson(QJsonDocument::Compact); break;
        case 1:
            payload = m_sender->seal(change(), true);
            payload.replace("\"o\"", "\"p\"");
            break;
        case 2: payload = stranger.seal(change(), true); break;
        case 3: payload = m_sender->seal(change(QStringLiteral("tr-cccc")), true); break;
        case 4: {
            QJsonObject big = change();
            big.insert("comment", QString(MessageProof::messageBound, u'x'));
            payload = m_sender->seal(big, true);
            break;
        }
        case 5: {
            QJsonObject unreadable = change();
            unreadable.insert(MessageProof::sealKey, QStringLiteral("zs2 ") + QString(300, u'x'));
            payload = QJsonDocument(unreadable).toJson(QJsonDocument::Compact);
            break;
        }
        case 6: payload = m_receiver->seal(change(QStringLiteral("tr-bbbb")), true); break;
        case 7: {
            QJsonObject other = change();
            other.insert("content", QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "p"}}}}});
            other.insert(MessageProof::sealKey, QJsonDocument::fromJson(m_sender->seal(change(), true))
                                                    .object()
                                                    .value(MessageProof::sealKey));
            payload = QJsonDocument(other).toJson(QJsonDocument::Compact);
            break;
        }
        case 8: {
            QJsonObject added = QJsonDocument::fromJson(m_sender->seal(change(), true)).object();
            added.insert("message_uuid", "m");
            payload = QJsonDocument(added).toJson(QJsonDocument::Compact);
            break;
        }
        }
        QCOMPARE(int(m_receiver->check(payload, true).verdict), verdict);
        // Nothing of it is taken for the sender's: its next message is proven.
        QCOMPARE(m_receiver->check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }

    // A terminal made anew under its uuid (a new data folder, a new key, counting from the start
    // again, its clock behind the old one's) is heard as soon as the back office carries its new
    // key: what was heard under the old key is forgotten (the counters keep none of its sessions)
    // and its peer asks what the old one may have said last; the old key's messages prove nothing
    // any more. A key row gone and the same key back forgets nothing: a replay is still refused.
    void aKeyChangeForgetsWhatWasHeardOfTheOldKey_data()
    {
        QTest::addColumn<bool>("anew");
        QTest::newRow("another key") << true;
        QTest::newRow("the key row gone, the same key back") << false;
    }

    void aKeyChangeForgetsWhatWasHeardOfTheOldKey()
    {
        QFETCH(bool, anew);
        // Folders of its own: the counters it leaves behind are no other test's.
        QTemporaryDir first, second, receiverFolder;
        QVERIFY(first.isValid() && second.isValid() && receiverFolder.isValid());
        qint64 now = 1800000000000;
        MessageProof sender;
        sender.setClock([&now] { return now + 30 * 60 * 1000; });
        sender.open(first.path(), QStringLiteral("tr-aaaa"));
        MessageProof receiver;
        receiver.setClock([&now] { return now; });
        receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        const QByteArray oldKey = TerminalKey::ofFolder(first.path())->publicKey();
        receiver.setKeys({{QStringLiteral("aaaa"), oldKey}});
        QByteArray old;
        for (int i = 0; i < 3; ++i) {
            old = sender.seal(change(), true);
            QCOMPARE(receiver.check(old, true).verdict, MessageProof::Verdict::Proven);
        }
        const QByteArray session = QJsonDocument::fromJson(old).object().value(MessageProof::sealKey).toString().split(u' ').at(1).toLatin1();
        receiver.keep();
        const auto kept = [&] {
            QFile file(countersOf(receiverFolder.path(), QStringLiteral("tr-bbbb")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(kept().contains(session));

        MessageProof remade;
        remade.setClock([&now] { return now; });
        remade.open(second.path(), QStringLiteral("tr-aaaa"));
        const MessageProof::KeysSet gone = receiver.setKeys({});
        QVERIFY(!gone.lost);
        // Said under the old key while no key of the sender is here: held, then judged by the key that comes.
        QVERIFY(receiver.check(sender.seal(change(), true), true).held);
        const MessageProof::KeysSet set =
            receiver.setKeys({{QStringLiteral("aaaa"), anew ? TerminalKey::ofFolder(second.path())->publicKey() : oldKey}});
        QCOMPARE(set.lost, anew);
        QCOMPARE(set.held.size(), 1);
        QCOMPARE(set.held.at(0).heard.verdict, anew ? MessageProof::Verdict::Unproven : MessageProof::Verdict::Proven);
        receiver.keep();
        QCOMPARE(kept().contains(session), !anew);
        QCOMPARE(receiver.check(old, true).verdict, MessageProof::Verdict::Unproven);
        MessageProof &speaker = anew ? remade : sender;
        const MessageProof::Heard heard = receiver.check(speaker.seal(change(), true), true);
        QCOMPARE(heard.verdict, MessageProof::Verdict::Proven);
        // Known afresh, its count is no gap; the catch-up was asked by the key's change.
        QVERIFY(!heard.missed);
    }

    // No setting of a sender's clock silences it: its starts are told apart by their sessions, not
    // ordered by its clock. Its next heartbeat and change messages are taken at once, and every
    // message it said before is still refused when replayed: by the receiver that heard it,
    // restarted or not, and by one whose counters are lost, once the lead of the clock that
    // signed it has passed (before that, such a receiver cannot tell it from a fresh one). That
    // receiver hears a sender whose clock is behind its own once that clock has passed its start.
    void noClockSettingSilencesASender_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("byAKeyHolder");
        const qint64 minute = 60 * 1000;
        QTest::newRow("59 minutes ahead, set right and restarted") << 59 * minute << qint64(0) << true << false;
        QTest::newRow("59 minutes ahead, set right while running") << 59 * minute << qint64(0) << false << false;
        QTest::newRow("set back 300 s while running") << qint64(0) << -5 * minute << false << false;
        QTest::newRow("set back 300 s and restarted") << qint64(0) << -5 * minute << true << false;
        QTest::newRow("a message signed an hour ahead by a holder of its key, then a start")
            << MessageProof::ageBoundMs - 1000 << qint64(0) << true << true;
    }

    void noClockSettingSilencesASender()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(bool, restarted);
        QFETCH(bool, byAKeyHolder);
        QTemporaryDir senderFolder, holderFolder, receiverFolder;
        QVERIFY(senderFolder.isValid() && holderFolder.isValid() && receiverFolder.isValid());
        qint64 now = 1800000000000;
        qint64 offset = before;
        const auto senderClock = [&] { return now + offset; };
        const auto started = [&](const QString &folder, const QString &self, std::function<qint64()> clock) {
            auto proof = std::make_unique<MessageProof>();
            proof->setClock(std::move(clock));
            proof->open(folder, self);
            proof->setKeys({{QStringLiteral("aaaa"), senderKey(senderFolder.path())}});
            return proof;
        };
        auto sender = started(senderFolder.path(), QStringLiteral("tr-aaaa"), senderClock);
        // A receiver that ran before: counters it trusts, with nothing of the sender.
        QFile counters(countersOf(receiverFolder.path(), QStringLiteral("tr-bbbb")));
        QVERIFY(counters.open(QIODevice::WriteOnly) && counters.write("{}") == 2);
        counters.close();
        auto receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"), [&now] { return now; });
        QList<QByteArray> said;
        const auto heard = [&](MessageProof &proof, bool change) {
            now += 1000;
            said << proof.seal(change ? TestMessageProof::change() : heartbeat(), change);
            return receiver->check(said.last(), change);
        };
        if (byAKeyHolder) {
            // Its key copied into another's folder, signing under a session of its own.
            QVERIFY(QFile::copy(QDir(senderFolder.path()).filePath(TerminalKey::fileName),
                                QDir(holderFolder.path()).filePath(TerminalKey::fileName)));
            auto holder = started(holderFolder.path(), QStringLiteral("tr-aaaa"), senderClock);
            QCOMPARE(heard(*holder, true).verdict, MessageProof::Verdict::Proven);
        } else {
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(heard(*sender, true).verdict, MessageProof::Verdict::Proven);
                QCOMPARE(heard(*sender, false).verdict, MessageProof::Verdict::Proven);
            }
        }

        offset = after;
        if (restarted) {
            sender->keep();
            sender = started(senderFolder.path(), QStringLiteral("tr-aaaa"), senderClock);
        }
        for (int i = 0; i < 5; ++i) {
            const MessageProof::Heard beat = heard(*sender, false);
            QVERIFY2(beat.verdict == MessageProof::Verdict::Proven, qPrintable(beat.why));
            const MessageProof::Heard changed = heard(*sender, true);
            QVERIFY2(changed.verdict == MessageProof::Verdict::Proven, qPrintable(changed.why));
            // A key holder's start counted changes of its own: the sender's next start shows the gap.
            QCOMPARE(beat.missed || changed.missed, byAKeyHolder && i == 0);
        }

        const auto replaysRefused = [&] {
            for (const QByteArray &payload : std::as_const(said)) {
                for (const bool change : {true, false}) {
                    if (receiver->check(payload, change).verdict != MessageProof::Verdict::Unproven)
                        return false;
                }
            }
            return true;
        };
        QVERIFY(replaysRefused());
        receiver.reset();
        receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"), [&now] { return now; });
        QVERIFY(replaysRefused());
        receiver.reset();
        QVERIFY(QFile::remove(countersOf(receiverFolder.path(), QStringLiteral("tr-bbbb"))));
        now += qMax(before, after) + 1000;
        receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"), [&now] { return now; });
        QVERIFY(replaysRefused());
        // And the sender is heard all the same, once its clock, if behind, has passed that receiver's start.
        now += qMax(qint64(0), -after) + 1000;
        QCOMPARE(receiver->check(sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }

    // What is remembered of a sender's sessions stays within its bound: a terminal started again
    // and again (a crash loop), its clock right or ahead, is heard at each start, and every message
    // it said before is refused when replayed, also of the sessions let go.
    void theSessionsHeardStayWithinTheirBound_data()
    {
        QTest::addColumn<qint64>("lead");
        QTest::newRow("a crash loop") << qint64(0);
        QTest::newRow("a crash loop, the clock 59 minutes ahead") << qint64(59 * 60 * 1000);
    }

    void theSessionsHeardStayWithinTheirBound()
    {
        QFETCH(qint64, lead);
        QTemporaryDir senderFolder, receiverFolder;
        QVERIFY(senderFolder.isValid() && receiverFolder.isValid());
        qint64 now = 1800000000000;
        MessageProof receiver;
        receiver.setClock([&now] { return now; });
        receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        receiver.setKeys({{QStringLiteral("aaaa"), senderKey(senderFolder.path())}});
        QList<QByteArray> said;
        for (int i = 0; i < 3 * MessageProof::sessionBound; ++i) {
            now += 100;
            MessageProof start;
            start.setClock([&now, lead] { return now + lead; });
            start.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
            said << start.seal(change(), true) << start.seal(heartbeat(), false);
            QCOMPARE(receiver.check(said.at(said.size() - 2), true).verdict, MessageProof::Verdict::Proven);
            QCOMPARE(receiver.check(said.last(), false).verdict, MessageProof::Verdict::Proven);
        }
        receiver.keep();
        QFile kept(countersOf(receiverFolder.path(), QStringLiteral("tr-bbbb")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QJsonObject peer = QJsonDocument::fromJson(kept.readAll()).object().value("peers").toObject().value("aaaa").toObject();
        QCOMPARE(peer.value("sessions").toArray().size(), MessageProof::sessionBound);
        for (const QByteArray &payload : std::as_const(said))
            QCOMPARE(receiver.check(payload, true).verdict, MessageProof::Verdict::Unproven);
        MessageProof genuine;
        now += 1000;
        genuine.setClock([&now, lead] { return now + lead; });
        genuine.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
        for (int i = 0; i < 3; ++i) {
            now += 1000;
            const MessageProof::Heard heard = receiver.check(genuine.seal(change(), true), true);
            QVERIFY2(heard.verdict == MessageProof::Verdict::Proven, qPrintable(heard.why));
        }
    }

    // A change message the broker dropped shows in the next message's counts, a heartbeat's too.
    void aDroppedChangeMessageIsNoticed()
    {
        QVERIFY(!m_receiver->check(m_sender->seal(change(), true), true).missed);
        m_sender->seal(change(), true);
        QVERIFY(m_receiver->check(m_sender->seal(change(), false), false).missed);
        QVERIFY(!m_receiver->check(m_sender->seal(change(), true), true).missed);
        // A lost heartbeat misses nothing.
        m_sender->seal(change(), false);
        QVERIFY(!m_receiver->check(m_sender->seal(change(), true), true).missed);
    }

    // Heartbeats leave unacknowledged and may overtake a change message: the change message
    // heard after a heartbeat signed later is still new, also to a receiver restarted between
    // them. A replay stays refused, and so is a heartbeat moved onto the change messages' topic.
    void aChangeMessageLateBehindAHeartbeatIsHeard()
    {
        const QByteArray late = m_sender->seal(change(), true);
        const QByteArray beat = m_sender->seal(heartbeat(), false);
        QCOMPARE(m_receiver->check(beat, false).verdict, MessageProof::Verdict::Proven);
        QCOMPARE(m_receiver->check(late, true).verdict, MessageProof::Verdict::Proven);
        QCOMPARE(m_receiver->check(late, true).verdict, MessageProof::Verdict::Unproven);
        QCOMPARE(m_receiver->check(beat, false).verdict, MessageProof::Verdict::Unproven);
        const QByteArray nextBeat = m_sender->seal(heartbeat(), false);
        QCOMPARE(m_receiver->check(nextBeat, true).verdict, MessageProof::Verdict::Unproven);

        // The heartbeat heard by a receiver started afresh, whose first message is kept at once.
        const QByteArray lateAgain = m_sender->seal(change(), true);
        const QByteArray beatAgain = m_sender->seal(heartbeat(), false);
        restartReceiver();
        QCOMPARE(m_receiver->check(beatAgain, false).verdict, MessageProof::Verdict::Proven);
        restartReceiver();
        QCOMPARE(m_receiver->check(lateAgain, true).verdict, MessageProof::Verdict::Proven);
        restartReceiver();
        QCOMPARE(m_receiver->check(lateAgain, true).verdict, MessageProof::Verdict::Unproven);
        QCOMPARE(m_receiver->check(late, true).verdict, MessageProof::Verdict::Unproven);
    }

    // Counters kept by an earlier version (the last counter and change count of each sender, no
    // session; or one session of each sender) are read: the sender's next change message is taken
    // and tells no gap, and an earlier one is refused. Of one session kept, the sessions heard
    // before it were signed no later than it: a start never heard signed earlier is refused, one
    // signed later taken.
    void countersKeptInTheEarlierFormAreRead_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("no session") << false;
        QTest::newRow("one session of each sender") << true;
    }

    void countersKeptInTheEarlierFormAreRead()
    {
        QFETCH(bool, session);
        QTemporaryDir folder, senderFolder;
        QVERIFY(folder.isValid() && senderFolder.isValid());
        MessageProof sender;
        sender.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
        const QByteArray first = sender.seal(change(), true);
        const QByteArray next = sender.seal(change(), true);
        const QStringList seal = QJsonDocument::fromJson(first).object().value(MessageProof::sealKey).toString().split(u' ');
        {
            QFile kept(folder.filePath(QStringLiteral("broker-counters-tr-bbbb.json")));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            // The sender's first message: counter 1, one change message.
            if (session) {
                kept.write(QStringLiteral(R"({"changes":0,"peers":{"aaaa":{"session":"%1","counter":1,"changes":1,"change":1,"time":%2}}})")
                               .arg(seal.at(1), seal.at(4))
                               .toUtf8());
            } else {
                kept.write(R"({"reserved":0,"changes":0,"peers":{"aaaa":[1,1]}})");
            }
        }
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        receiver.setKeys({{QStringLiteral("aaaa"), senderKey(senderFolder.path())}});
        if (session)
            QCOMPARE(receiver.check(first, true).verdict, MessageProof::Verdict::Unproven);
        const MessageProof::Heard fresh = receiver.check(next, true);
        QCOMPARE(fresh.verdict, MessageProof::Verdict::Proven);
        QVERIFY(!fresh.missed);
        QCOMPARE(receiver.check(first, true).verdict, MessageProof::Verdict::Unproven);
        if (!session)
            return;
        const qint64 kept = seal.at(4).toLongLong();
        for (const qint64 signedAt : {kept - 1000, kept + 1000}) {
            MessageProof start;
            start.setClock([signedAt] { return signedAt; });
            start.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
            QCOMPARE(receiver.check(start.seal(change(), true), true).verdict,
                     signedAt < kept ? MessageProof::Verdict::Unproven : MessageProof::Verdict::Proven);
        }
    }

    // A change message heard before its sender's key was loaded, or carried, is held and judged
    // once that key is set: proven as if heard then, in the order heard, and a replay of it is
    // refused after; a heartbeat is not held. A change message dropped for want of its sender's
    // key (pushed out of the held ones by a flood of made-up senders) asks for a catch-up once
    // that key is set, once; a sender whose key does not come asks nothing.
    void aChangeHeardBeforeItsSendersKeyIsJudgedWhenTheKeyComes_data()
    {
        QTest::addColumn<int>("madeUp");
        QTest::newRow("alone") << 0;
        QTest::newRow("behind a flood of made-up senders") << 5000;
    }

    void aChangeHeardBeforeItsSendersKeyIsJudgedWhenTheKeyComes()
    {
        QFETCH(int, madeUp);
        QTemporaryDir folder, strangerFolder;
        QVERIFY(folder.isValid() && strangerFolder.isValid());
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        MessageProof stranger;
        stranger.open(strangerFolder.path(), QStringLiteral("tr-cccc"));
        const QHash<QString, QByteArray> sender{
            {QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder->path())->publicKey()}};
        QHash<QString, QByteArray> both = sender;
        both.insert(QStringLiteral("cccc"), TerminalKey::ofFolder(strangerFolder.path())->publicKey());

        // Before any key: a heartbeat is neither held nor asks anything.
        const MessageProof::Heard beat = receiver.check(m_sender->seal(heartbeat(), false), false);
        QCOMPARE(beat.verdict, MessageProof::Verdict::Unproven);
        QVERIFY(beat.awaitsKey && !beat.held);
        QCOMPARE(receiver.heldCount(), 0);
        const MessageProof::KeysSet none = receiver.setKeys({});
        QVERIFY(!none.lost && none.held.isEmpty());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < madeUp; ++i)
            QCOMPARE(receiver.check(forged(QStringLiteral("tr-f%1").arg(i), now), true).verdict,
                     MessageProof::Verdict::Unproven);
        QJsonObject second = change();
        second.insert("content", QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "o2"}}}}});
        const QByteArray first = m_sender->seal(change(), true);
        for (const QByteArray &said : {first, m_sender->seal(second, true)}) {
            const MessageProof::Heard held = receiver.check(said, true, QStringLiteral("demo/point/5"));
            QCOMPARE(held.verdict, MessageProof::Verdict::Unproven);
            QVERIFY(held.awaitsKey && held.held && !held.proven);
        }
        QVERIFY(receiver.check(stranger.seal(change(QStringLiteral("tr-cccc")), true), true).held);

        MessageProof::KeysSet set = receiver.setKeys(sender);
        QCOMPARE(set.lost, madeUp > 0);
        QCOMPARE(set.held.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(set.held.at(i).heard.verdict, MessageProof::Verdict::Proven);
            QCOMPARE(set.held.at(i).heard.proven->object(), i == 0 ? change() : second);
            QCOMPARE(set.held.at(i).topic, QStringLiteral("demo/point/5"));
            QVERIFY(!set.held.at(i).heard.missed);
        }
        QCOMPARE(set.held.at(0).payload, first);
        // Taken once; the sender is heard now, a replay refused.
        set = receiver.setKeys(sender);
        QVERIFY(!set.lost && set.held.isEmpty());
        QCOMPARE(receiver.check(first, true).verdict, MessageProof::Verdict::Unproven);
        const MessageProof::Heard fresh = receiver.check(m_sender->seal(change(), true), true);
        QCOMPARE(fresh.verdict, MessageProof::Verdict::Proven);
        QVERIFY(!fresh.missed);
        // The other's key comes later: its message waited for it.
        set = receiver.setKeys(both);
        QCOMPARE(set.lost, madeUp > 0);
        QCOMPARE(set.held.size(), 1);
        QCOMPARE(set.held.at(0).heard.verdict, MessageProof::Verdict::Proven);
        QCOMPARE(set.held.at(0).heard.proven->from(), QStringLiteral("tr-cccc"));
        QVERIFY(!receiver.setKeys(both).lost);
        QCOMPARE(receiver.heldCount(), madeUp > 0 ? HeldMessages::countBound - 3 : 0);
    }

    // Held, a message is judged by the same rules as one heard now: a seal its sender's key does
    // not prove (another's key in its name, the message altered, a seal nobody signed) or signed
    // longer ago than the bound by then proves nothing and is not held again; one whose sender's key
    // never comes stays held, proving nothing.
    void aHeldMessageNeverProvenMovesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("signed in the sender's name by another key") << "impostor";
        QTest::newRow("altered") << "altered";
        QTest::newRow("a seal nobody signed") << "forged";
        QTest::newRow("signed longer ago than the bound by the time the key comes") << "old";
        QTest::newRow("its sender's key never comes") << "keyless";
    }

    void aHeldMessageNeverProvenMovesNothing()
    {
        QFETCH(QString, how);
        QTemporaryDir folder, impostorFolder;
        QVERIFY(folder.isValid() && impostorFolder.isValid());
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        MessageProof receiver;
        receiver.setClock([&now] { return now; });
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        MessageProof impostor;
        impostor.open(impostorFolder.path(), QStringLiteral("tr-aaaa"));
        QByteArray payload = m_sender->seal(change(), true);
        if (how == QLatin1String("impostor")) {
            payload = impostor.seal(change(), true);
        } else if (how == QLatin1String("altered")) {
            payload.replace("\"o\"", "\"x\"");
        } else if (how == QLatin1String("forged")) {
            payload = forged(QStringLiteral("tr-aaaa"), now);
        }
        QVERIFY(receiver.check(payload, true).held);
        if (how == QLatin1String("old"))
            now += MessageProof::ageBoundMs + 1000;
        const MessageProof::KeysSet set = receiver.setKeys(
            {{how == QLatin1String("keyless") ? QStringLiteral("cccc") : QStringLiteral("aaaa"), senderKey(m_senderFolder->path())}});
        QVERIFY(!set.lost);
        QCOMPARE(receiver.heldCount(), how == QLatin1String("keyless") ? 1 : 0);
        for (const MessageProof::Judged &judged : set.held) {
            QCOMPARE(judged.heard.verdict, MessageProof::Verdict::Unproven);
            QVERIFY(!judged.heard.held && !judged.heard.proven);
        }
        QCOMPARE(set.held.size(), how == QLatin1String("keyless") ? 0 : 1);
    }

    // What is held stays within its bounds whatever floods it: made-up senders (the count in all),
    // one sender's name (its own count: another sender's message stays), large messages (the bytes).
    // The oldest go first: the real sender's message before the flood is lost, and asks for a
    // catch-up when its key comes, the one after it is taken.
    void theHeldStayWithinTheirBounds_data()
    {
        QTest::addColumn<QString>("flood");
        QTest::addColumn<QStringList>("proven");
        QTest::newRow("made-up senders") << "senders" << QStringList{"tr-aaaa"};
        QTest::newRow("the sender's name") << "name" << QStringList{"tr-cccc", "tr-aaaa"};
        QTest::newRow("large messages") << "large" << QStringList{"tr-aaaa"};
    }

    void theHeldStayWithinTheirBounds()
    {
        QFETCH(QString, flood);
        QFETCH(QStringList, proven);
        QTemporaryDir folder, strangerFolder;
        QVERIFY(folder.isValid() && strangerFolder.isValid());
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        MessageProof stranger;
        stranger.open(strangerFolder.path(), QStringLiteral("tr-cccc"));
        QVERIFY(receiver.check(stranger.seal(change(QStringLiteral("tr-cccc")), true), true).held);
        QVERIFY(receiver.check(m_sender->seal(change(), true), true).held);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString padding(6 * 1024 * 1024, QLatin1Char('x'));
        const int count = flood == QLatin1String("large") ? 6 : 3 * HeldMessages::countBound;
        for (int i = 0; i < count; ++i) {
            QJsonObject object = change(flood == QLatin1String("name") ? QStringLiteral("tr-aaaa") : QStringLiteral("tr-f%1").arg(i));
            if (flood == QLatin1String("large"))
                object.insert("padding", padding);
            object.insert(MessageProof::sealKey, QStringLiteral("zs2 00000000000000aa %1 %1 %2 AAAA").arg(i + 1).arg(now));
            QVERIFY(receiver.check(QJsonDocument(object).toJson(QJsonDocument::Compact), true).awaitsKey);
            QVERIFY(receiver.heldCount() <= HeldMessages::countBound);
            QVERIFY(receiver.heldBytes() <= HeldMessages::byteBound);
        }
        QVERIFY(receiver.check(m_sender->seal(change(), true), true).held);
        const MessageProof::KeysSet set = receiver.setKeys(
            {{QStringLiteral("aaaa"), senderKey(m_senderFolder->path())},
             {QStringLiteral("cccc"), TerminalKey::ofFolder(strangerFolder.path())->publicKey()}});
        QVERIFY(set.lost);
        QStringList taken;
        for (const MessageProof::Judged &judged : set.held) {
            if (judged.heard.verdict == MessageProof::Verdict::Proven)
                taken << judged.heard.proven->from();
        }
        QCOMPARE(taken, proven);
        if (flood == QLatin1String("name"))
            QCOMPARE(set.held.size(), HeldMessages::senderCountBound + 1);
    }

    // Two reads of the keys may end out of order: the keys of the later one stand.
    void anEarlierKeyReadEndingLastChangesNothing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        const quint64 earlier = receiver.keyRead();
        const quint64 later = receiver.keyRead();
        receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder->path())->publicKey()}}, later);
        receiver.setKeys({}, earlier);
        QCOMPARE(receiver.keyCount(), 1);
        QCOMPARE(receiver.check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }
    // A terminal put back to a copy of its data folder (taken while it ran or once it had
    // stopped), or whose counters file alone was put back, cut short by a power cut or lost, is
    // heard at once: its next change message is taken, its peer asks for what it may have
    // missed, and its new messages are still heard once only.
    void aTerminalWhoseCountersWentBackIsHeardAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its data folder copied while it ran") << "running";
        QTest::newRow("its data folder copied once it had stopped") << "stopped";
        QTest::newRow("its counters file alone put back") << "counters";
        QTest::newRow("its counters file cut short") << "cut";
        QTest::newRow("its counters file lost") << "lost";
    }

    void aTerminalWhoseCountersWentBackIsHeardAtOnce()
    {
        QFETCH(QString, how);
        QTemporaryDir folder, copy, receiverFolder;
        QVERIFY(folder.isValid() && copy.isValid() && receiverFolder.isValid());
        const QString counters = countersOf(folder.path(), QStringLiteral("tr-aaaa"));
        auto sender = std::make_unique<MessageProof>();
        sender->open(folder.path(), QStringLiteral("tr-aaaa"));
        MessageProof receiver;
        receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        receiver.setKeys({{QStringLiteral("aaaa"), senderKey(folder.path())}});
        const auto said = [&](MessageProof &proof) { return receiver.check(proof.seal(change(), true), true); };
        QCOMPARE(said(*sender).verdict, MessageProof::Verdict::Proven);
        if (how == QLatin1String("running"))
            QVERIFY(copyFiles(folder.path(), copy.path()));
        sender->keep();
        if (how == QLatin1String("stopped") || how == QLatin1String("counters"))
            QVERIFY(copyFiles(folder.path(), copy.path()));
        for (int i = 0; i < 17; ++i)
            QCOMPARE(said(*sender).verdict, MessageProof::Verdict::Proven);
        sender->keep();
        sender.reset();
        if (how == QLatin1String("running") || how == QLatin1String("stopped")) {
            QVERIFY(putBack(copy.path(), folder.path()));
        } else if (how == QLatin1String("counters")) {
            QVERIFY(QFile::remove(counters) && QFile::copy(countersOf(copy.path(), QStringLiteral("tr-aaaa")), counters));
        } else if (how == QLatin1String("cut")) {
            QFile file(counters);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(file.size() / 2));
        } else {
            QVERIFY(QFile::remove(counters));
        }

        sender = std::make_unique<MessageProof>();
        sender->open(folder.path(), QStringLiteral("tr-aaaa"));
        const QByteArray next = sender->seal(change(), true);
        const MessageProof::Heard heard = receiver.check(next, true);
        QCOMPARE(heard.verdict, MessageProof::Verdict::Proven);
        QVERIFY(heard.missed);
        for (int i = 0; i < 17; ++i) {
            const MessageProof::Heard later = said(*sender);
            QCOMPARE(later.verdict, MessageProof::Verdict::Proven);
            QVERIFY(!later.missed);
        }
        QCOMPARE(receiver.check(next, true).verdict, MessageProof::Verdict::Unproven);
    }

    // A message heard once and replayed later is refused: by the receiver that heard it,
    // restarted or not, by one whose counters file was deleted or damaged since (the damage
    // logged; deleted, also once the sender's heartbeat told it the session), and once its
    // sender has started again; and by a receiver new to its sender once
    // it is older than the bound. The sender's next message is taken all the same.
    void aMessageReplayedLaterIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("to the receiver that heard it") << "heard";
        QTest::newRow("to that receiver restarted") << "restarted";
        QTest::newRow("to that receiver with its counters file deleted") << "deleted";
        QTest::newRow("to that receiver with its counters file deleted, the sender's heartbeat heard first")
            << "deleted, a heartbeat first";
        QTest::newRow("to that receiver with its counters file damaged") << "damaged";
        QTest::newRow("once its sender has started again") << "sender";
        QTest::newRow("older than the bound, to a receiver new to its sender") << "old";
    }

    void aMessageReplayedLaterIsRefused()
    {
        QFETCH(QString, how);
        QTemporaryDir senderFolder, receiverFolder;
        QVERIFY(senderFolder.isValid() && receiverFolder.isValid());
        qint64 now = 1800000000000;
        const auto clock = [&now] { return now; };
        const auto started = [&](const QString &folder, const QString &self) {
            auto proof = std::make_unique<MessageProof>();
            proof->setClock(clock);
            proof->open(folder, self);
            proof->setKeys({{QStringLiteral("aaaa"), senderKey(senderFolder.path())}});
            return proof;
        };
        auto sender = started(senderFolder.path(), QStringLiteral("tr-aaaa"));
        const QString counters = countersOf(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        if (how == QLatin1String("old")) {
            // Counters it trusts, with nothing of the sender.
            QFile file(counters);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{}") == 2);
        }
        auto receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        const QByteArray captured = sender->seal(change(), true);
        now += 1000;
        if (how != QLatin1String("old"))
            QCOMPARE(receiver->check(captured, true).verdict, MessageProof::Verdict::Proven);
        now += 60000;

        TestSupport::LogCapture log;
        if (how == QLatin1String("restarted")) {
            receiver.reset();
            receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        } else if (how.startsWith(QLatin1String("deleted"))) {
            receiver.reset();
            QVERIFY(QFile::remove(counters));
            receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"));
            // The session is told by the heartbeat, not what of it was heard before.
            if (how != QLatin1String("deleted"))
                QCOMPARE(receiver->check(sender->seal(heartbeat(), false), false).verdict, MessageProof::Verdict::Proven);
        } else if (how == QLatin1String("damaged")) {
            receiver.reset();
            QFile file(counters);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(file.size() - 3));
            file.close();
            receiver = started(receiverFolder.path(), QStringLiteral("tr-bbbb"));
            bool told = false;
            for (const auto &line : log.lines(Logger::Warning))
                told = told || line.text.contains(QStringLiteral("damaged"));
            QVERIFY(told);
        } else if (how == QLatin1String("sender")) {
            sender = started(senderFolder.path(), QStringLiteral("tr-aaaa"));
            QCOMPARE(receiver->check(sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
        } else if (how == QLatin1String("old")) {
            now += MessageProof::ageBoundMs;
        }
        QCOMPARE(receiver->check(captured, true).verdict, MessageProof::Verdict::Unproven);
        QCOMPARE(receiver->check(sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }
};

QTEST_GUILESS_MAIN(TestMessageProof)
#include "tst_messageproof.moc"
