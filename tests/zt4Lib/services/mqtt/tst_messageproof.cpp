#include "services/mqtt/MessageProof.h"
#include "services/mqtt/TerminalKey.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// A terminal's key and the seal of its messages: the key is made once and
// kept for the owner alone; a sealed message is proven to a terminal that
// holds the sender's key, once; a changed byte, another key, another's name,
// a message heard before (also after a restart) or an oversized one proves
// nothing; a skipped change message is noticed.
class TestMessageProof : public QObject
{
    Q_OBJECT

    QTemporaryDir m_senderFolder;
    QTemporaryDir m_receiverFolder;
    std::unique_ptr<MessageProof> m_sender;
    std::unique_ptr<MessageProof> m_receiver;

    static QByteArray change(const QString &from = QStringLiteral("tr-aaaa"))
    {
        return QJsonDocument(QJsonObject{{"from", from}, {"content", QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "o"}}}}}}})
            .toJson(QJsonDocument::Compact);
    }

    static QByteArray heartbeat()
    {
        return QJsonDocument(QJsonObject{{"from", "tr-aaaa"}, {"type", "terminal"}, {"uuid", "aaaa"}})
            .toJson(QJsonDocument::Compact);
    }

    void restartReceiver()
    {
        m_receiver = std::make_unique<MessageProof>();
        m_receiver->open(m_receiverFolder.path(), QStringLiteral("tr-bbbb"));
        m_receiver->setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder.path())->publicKey()}});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_senderFolder.isValid() && m_receiverFolder.isValid());
        m_sender = std::make_unique<MessageProof>();
        m_sender->open(m_senderFolder.path(), QStringLiteral("tr-aaaa"));
        restartReceiver();
    }

    void theKeyIsMadeOnceForTheOwnerAlone()
    {
        const QString path = m_senderFolder.filePath(TerminalKey::fileName);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(path) & QFile::ReadOwner);
        const QByteArray publicKey = TerminalKey::ofFolder(m_senderFolder.path())->publicKey();
        QCOMPARE(publicKey.size(), TerminalKey::publicKeySize);
        QVERIFY(!QFile(path).open(QIODevice::ReadOnly) || !QFile(path).readAll().contains(publicKey.toBase64()));
        // Another folder, another key.
        QVERIFY(TerminalKey::ofFolder(m_receiverFolder.path())->publicKey() != publicKey);
    }

    void aSealedMessageIsProvenOnce()
    {
        const QByteArray sealed = m_sender->seal(change(), true);
        const MessageProof::Heard heard = m_receiver->check(sealed, true);
        QCOMPARE(heard.verdict, MessageProof::Verdict::Proven);
        QCOMPARE(heard.from, QStringLiteral("tr-aaaa"));
        QCOMPARE(heard.object, QJsonDocument::fromJson(change()).object());
        QCOMPARE(MessageProof::jsonOf(sealed), change());
        QCOMPARE(m_receiver->check(sealed, true).verdict, MessageProof::Verdict::Unproven);
        // Restarted, the receiver still knows it heard it.
        restartReceiver();
        QCOMPARE(m_receiver->check(sealed, true).verdict, MessageProof::Verdict::Unproven);
        // Restarted, the sender goes on past what it signed before.
        m_sender = std::make_unique<MessageProof>();
        m_sender->open(m_senderFolder.path(), QStringLiteral("tr-aaaa"));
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
        case 0: payload = change(); break;
        case 1:
            payload = m_sender->seal(change(), true);
            payload.replace("\"o\"", "\"p\"");
            break;
        case 2: payload = stranger.seal(change(), true); break;
        case 3: payload = m_sender->seal(change(QStringLiteral("tr-cccc")), true); break;
        case 4: payload = m_sender->seal(QByteArray(MessageProof::messageBound, ' ') + change(), true); break;
        case 5: payload = "zs1 " + QByteArray(300, 'x') + "\n{}"; break;
        case 6: payload = m_receiver->seal(change(QStringLiteral("tr-bbbb")), true); break;
        }
        QCOMPARE(int(m_receiver->check(payload, true).verdict), verdict);
        // Nothing of it is taken for the sender's: its next message is proven.
        QCOMPARE(m_receiver->check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }

    // A change message the broker dropped shows in the next message's counts, a heartbeat's too.
    // A terminal made anew under its uuid (a new data folder, a new key, counting from the start
    // again) is heard as soon as the back office carries its new key; the old key's messages
    // prove nothing any more.
    void aTerminalMadeAnewIsHeardAgain()
    {
        // Folders of its own: the counters it leaves behind are no other test's.
        QTemporaryDir first, anew, receiverFolder;
        QVERIFY(first.isValid() && anew.isValid() && receiverFolder.isValid());
        MessageProof sender;
        sender.open(first.path(), QStringLiteral("tr-aaaa"));
        MessageProof receiver;
        receiver.open(receiverFolder.path(), QStringLiteral("tr-bbbb"));
        receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(first.path())->publicKey()}});
        QByteArray old;
        for (int i = 0; i < 3; ++i) {
            old = sender.seal(change(), true);
            QCOMPARE(receiver.check(old, true).verdict, MessageProof::Verdict::Proven);
        }
        MessageProof remade;
        remade.open(anew.path(), QStringLiteral("tr-aaaa"));
        receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(anew.path())->publicKey()}});
        QCOMPARE(receiver.check(remade.seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
        QCOMPARE(receiver.check(old, true).verdict, MessageProof::Verdict::Unproven);
    }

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

    // Counters kept by an earlier version (the last counter and change count of each sender)
    // still refuse what was heard before them.
    void countersKeptInTheEarlierFormRefuseReplays()
    {
        QTemporaryDir folder, senderFolder;
        QVERIFY(folder.isValid() && senderFolder.isValid());
        MessageProof sender;
        sender.open(senderFolder.path(), QStringLiteral("tr-aaaa"));
        const QByteArray heard = sender.seal(change(), true);
        const QByteArray next = sender.seal(change(), true);
        {
            QFile kept(folder.filePath(QStringLiteral("broker-counters-tr-bbbb.json")));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            // The sender's first message: counter 1, one change message.
            kept.write(R"({"reserved":0,"changes":0,"peers":{"aaaa":[1,1]}})");
        }
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(senderFolder.path())->publicKey()}});
        QCOMPARE(receiver.check(heard, true).verdict, MessageProof::Verdict::Unproven);
        const MessageProof::Heard fresh = receiver.check(next, true);
        QCOMPARE(fresh.verdict, MessageProof::Verdict::Proven);
        QVERIFY(!fresh.missed);
    }

    // A change message dropped only because its sender's key was not loaded yet, or not carried
    // yet, asks for a catch-up once that key is set; a heartbeat, or a sender whose key does not
    // come, asks nothing. A flood of made-up senders does not grow without bound, nor hide the
    // real one.
    void aChangeHeardBeforeItsSendersKeyAsksForACatchUp_data()
    {
        QTest::addColumn<int>("madeUp");
        QTest::newRow("alone") << 0;
        QTest::newRow("behind a flood of made-up senders") << 5000;
    }

    void aChangeHeardBeforeItsSendersKeyAsksForACatchUp()
    {
        QFETCH(int, madeUp);
        QTemporaryDir folder, strangerFolder;
        QVERIFY(folder.isValid() && strangerFolder.isValid());
        MessageProof receiver;
        receiver.open(folder.path(), QStringLiteral("tr-bbbb"));
        MessageProof stranger;
        stranger.open(strangerFolder.path(), QStringLiteral("tr-cccc"));
        const QHash<QString, QByteArray> sender{
            {QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder.path())->publicKey()}};
        QHash<QString, QByteArray> both = sender;
        both.insert(QStringLiteral("cccc"), TerminalKey::ofFolder(strangerFolder.path())->publicKey());

        // Before any key: a heartbeat alone asks nothing.
        QCOMPARE(receiver.check(m_sender->seal(heartbeat(), false), false).verdict, MessageProof::Verdict::Unproven);
        QVERIFY(!receiver.setKeys({}));
        for (int i = 0; i < madeUp; ++i) {
            MessageProof::Heard forged = receiver.check(
                "zs1 AAAA tr-f" + QByteArray::number(i) + " 1 1\n" + change(QStringLiteral("tr-f%1").arg(i)), true);
            QCOMPARE(forged.verdict, MessageProof::Verdict::Unproven);
        }
        QCOMPARE(receiver.check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Unproven);
        QCOMPARE(receiver.check(stranger.seal(change(QStringLiteral("tr-cccc")), true), true).verdict,
                 MessageProof::Verdict::Unproven);
        QVERIFY(receiver.setKeys(sender));
        // Asked once; the sender is heard now.
        QVERIFY(!receiver.setKeys(sender));
        QCOMPARE(receiver.check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
        // The other's key comes later.
        QVERIFY(receiver.setKeys(both));
        QVERIFY(!receiver.setKeys(both));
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
        receiver.setKeys({{QStringLiteral("aaaa"), TerminalKey::ofFolder(m_senderFolder.path())->publicKey()}}, later);
        receiver.setKeys({}, earlier);
        QCOMPARE(receiver.keyCount(), 1);
        QCOMPARE(receiver.check(m_sender->seal(change(), true), true).verdict, MessageProof::Verdict::Proven);
    }
};

QTEST_GUILESS_MAIN(TestMessageProof)
#include "tst_messageproof.moc"
