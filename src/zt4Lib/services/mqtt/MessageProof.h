#pragma once

#include "HeldMessages.h"
#include "KeyRows.h"
#include "ProvenMessage.h"
#include "TerminalKey.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What proves a message between the terminals of a point, whoever holds the
// broker's login. The message stays the plain JSON object every device of the
// point reads; one more member, "seal", holds
//     "zs2 " <session> " " <counter> " " <changes> " " <time> " " <signature, base64>
// and the sender's own key signs the text before the signature, a line feed, and
// the object without "seal" written compact with its keys sorted (as Qt writes a
// parsed object). The sender is the object's "from".
//
// No counter kept in a file decides whether a message is new: each start signs
// under a fresh random session, counting from 1, with its clock's time (ms since
// the epoch). A receiver remembers the sessions it heard of each sender (at most
// `sessionBound`), and takes
// - within a session it heard: what is past the counter heard (a change message
//   past the last change message heard: a heartbeat may overtake one), and without
//   counters it can trust, no change message signed before its own start until one
//   of the session is heard;
// - a session it never heard: at once, whatever the sender's clock said in its other
//   sessions, unless signed no later than the latest signed time of a session it let
//   go past the bound, or, without counters it can trust (lost, damaged, never
//   written), signed before its own start;
// and nothing signed more than `ageBoundMs` before or after its own clock. The signed
// time orders nothing else: a clock set right, set back, or a message signed ahead by
// anyone holding the key silences no later start. A terminal restored from a copy,
// given a new key or its counters lost is heard at once under its new session; a
// message replayed later is refused by its session and counter, or as too old.
// A sender's key that changes (the back office's row) forgets what was heard of it:
// the new key's messages are judged as a newcomer's; a row gone forgets nothing.
// `changes` counts the sender's change messages over its starts: a gap within a
// session, or a new session not going on from the last count heard, tells that
// change messages may have been missed.
//
// A sender's key is taken only from the back-office exchange, which binds it to
// the terminal whose token carried it (config rows "terminal_key:<uuid>"). A
// change message with a seal that can be read, of a sender whose key has not
// come yet, is held (HeldMessages) and judged again when the key comes, before
// any message checked after it: what the sender said over the broker while the
// back office was away is not lost. Nothing held counts before it is proven. The
// counters heard are kept in a file of the data folder, written whole by rename.
// seal() is the GUI thread's; check() and setKeys() are safe from any thread.
class MessageProof
{
public:
    MessageProof();
    // What is still to be written of the counters is written first.
    ~MessageProof();

    // A message above this is refused before it is parsed.
    static constexpr qsizetype messageBound = 8 * 1024 * 1024;
    // The config row that carries this terminal's key to the back office, and the
    // prefix of the rows by which the back office hands the point's keys on.
    static inline const QString ownKeyConfigKey = KeyRows::ownKey;
    static inline const QString keyConfigPrefix = KeyRows::prefix;

    // Signed times are at most this far from the receiver's clock.
    static constexpr qint64 ageBoundMs = 60 * 60 * 1000;
    // The sessions remembered of one sender: a terminal starting again and again (a crash loop)
    // or a key holder making sessions up cannot grow the counters without end.
    static constexpr int sessionBound = 64;
    // The member that holds the seal.
    static inline const QString sealKey = QStringLiteral("seal");

    // The key of the folder and the counters kept there for the terminal `self`
    // ("tr-<uuid>"), under a new session; again when the terminal's uuid changed.
    void open(const QString &folder, const QString &self);
    // Milliseconds since the epoch; the system's clock unless a test hands one in before open().
    void setClock(std::function<qint64()> clock);
    QString self() const;
    bool isOpen() const;

    // The message's bytes as they leave: the object written compact, sealed when the terminal
    // has a key; a change message counts as one.
    QByteArray seal(const QJsonObject &object, bool change);
    // The counters written now, what this terminal signed so far with them (else they are
    // written on the pool as messages are heard, its own coming back among them).
    void keep();

    enum class Verdict {
        Proven,
        // The terminal's own message coming back.
        Own,
        // No seal at all: another device of the point, or anyone.
        Unsigned,
        // A seal that proves nothing: wrong, replayed, too old, of a sender the back office never carried.
        Unproven,
    };
    struct Heard
    {
        Verdict verdict = Verdict::Unproven;
        // The sender the message names, proven or not; empty when it could not be read.
        QString from;
        QString why;
        // The sender's counts show change messages missed.
        bool missed = false;
        // Refused as heard before within the sender's session: nothing it says is new here.
        bool repeat = false;
        // Refused for want of the sender's key: held, or else a catch-up is asked once the key comes.
        bool awaitsKey = false;
        // A change message held to be judged again once its sender's key comes.
        bool held = false;
        // Set when proven.
        std::optional<ProvenMessage> proven;
        // An unsigned heartbeat's members, for the device list.
        QJsonObject plain;
    };
    // The message judged; `topic`, where it was heard, comes back with it if it is held.
    Heard check(const QByteArray &payload, bool change, const QString &topic = QString());

    // One of this terminal's own change messages, as a peer kept it and gave it back to a terminal put
    // back on a copy: proven when its seal is this terminal's key's over it, whatever its age or session
    // (its rows are judged by the received rows' own rules, as any of its own). Else `why` says why not.
    std::optional<ProvenMessage> provenOwn(const QByteArray &payload, QString *why) const;

    // A read of the point's keys begun now: its keys count unless those of a read begun later
    // were set first (two reads may end in any order).
    quint64 keyRead();
    // A held change message judged again.
    struct Judged
    {
        QString topic;
        QByteArray payload;
        Heard heard;
    };
    struct KeysSet
    {
        // A change message was dropped, not held, for want of one of the keys, or a sender heard before
        // came under another key: what it said may be lost.
        bool lost = false;
        // The change messages held for want of the keys that came, judged as if heard now, in the order heard.
        QList<Judged> held;
    };
    // The point's keys: terminal uuid to its 32 raw bytes; a message of any other sender is
    // unproven, a change message of it held.
    KeysSet setKeys(const QHash<QString, QByteArray> &keys, quint64 read);
    // The keys as of now.
    KeysSet setKeys(const QHash<QString, QByteArray> &keys) { return setKeys(keys, keyRead()); }
    int keyCount() const;
    // What was last heard of each proven sender, the latest `bound` of them: its terminal uuid to
    // {"session", "counter", "changes", "time"}, as a heartbeat tells it back.
    QJsonObject lastHeard(qsizetype bound) const;
    // What waits for its sender's key.
    int heldCount() const;
    qsizetype heldBytes() const;
    // The keys of config rows "terminal_key:<uuid>" (values base64).
    static QHash<QString, QByteArray> keysOfConfigRows(const QList<QPair<QString, QString>> &rows);
    // The config row that carries the key to the back office.
    static QJsonObject keyRow(const QByteArray &publicKey);
    // Whether the back office's config rows hand the key on as the terminal's.
    static bool carriesKey(const QJsonArray &configRows, const QString &terminalUuid, const QByteArray &publicKey);
    // Whether they hand on a key row of the terminal at all, whatever its key.
    static bool carriesKeyRowOf(const QJsonArray &configRows, const QString &terminalUuid);

    // One line per unproven message, and no more than a few a minute: a flood
    // cannot fill the log.
    static void logUnproven(const QString &why, const QString &topic);
    // Every unproven message dropped in this process, logged or not.
    static qint64 unprovenCount();

private:
    struct Seal
    {
        QByteArray session;
        quint64 counter = 0;
        quint64 changes = 0;
        qint64 time = 0;
    };
    // One start of a sender, as heard.
    struct Session
    {
        QByteArray id;
        // The highest heard in the session, of any message.
        quint64 counter = 0;
        quint64 changes = 0;
        // The number of the last change message heard in the session.
        quint64 change = 0;
        // The latest signed time heard in the session.
        qint64 time = 0;
    };
    // What was heard of a sender under its key.
    struct Peer
    {
        // Oldest heard first; the last is the session heard starting last.
        QList<Session> sessions;
        // The change count of the session heard starting last (a file of an earlier version
        // kept it alone): a new session not going on from it may have lost the end of that one.
        quint64 changes = 0;
        // The latest signed time of a session let go past the bound: a session never heard,
        // signed no later, may be that one replayed.
        qint64 floor = 0;
        // The key it was heard under; empty when kept by an earlier version.
        QByteArray key;
        Session *find(const QByteArray &id);
        const Session *find(const QByteArray &id) const;
        // Under the bound again, the expired first, else the one signed earliest.
        void bound(qint64 now);
    };
    static bool readSeal(const QByteArray &sealText, Seal *seal);
    // Whether the seal's signature is the key's over the object (its seal taken out).
    static bool signedBy(const QByteArray &publicKey, const QByteArray &sealText, const QJsonObject &object);
    // check() under the judging mutex.
    Heard judge(const QByteArray &payload, bool change, const QString &topic);
    // Why the seal is not new to what was heard of its sender; empty when it is. Under the mutex.
    QString refusal(const Peer *peer, const Seal &seal, bool change, bool *repeat) const;
    // Under the mutex.
    void keepKeyless(const QString &uuid);
    void readCounters();
    // The counters' text under the mutex, written outside it: a write waits for the disk.
    struct Kept
    {
        quint64 generation = 0;
        QByteArray text;
        QString file;
    };
    Kept countersToKeep();
    // Writes the counters on the pool, the latest text only, or at once.
    struct Writer;

    // One message judged at a time, held ones among them: what was heard first is judged first.
    // Taken before m_mutex; seal() never waits for it.
    QMutex m_judging;
    mutable QMutex m_mutex;
    std::shared_ptr<TerminalKey> m_key;
    std::function<qint64()> m_clock;
    QString m_self;
    QString m_file;
    QByteArray m_session;
    // When this start opened the counters, and whether they were read whole.
    qint64 m_start = 0;
    bool m_trusted = false;
    quint64 m_counter = 0;
    quint64 m_changes = 0;
    // Own change messages signed since the counters were last kept.
    bool m_ownUnkept = false;
    quint64 m_generation = 0;
    // Shared with its writes on the pool, which may end after this object.
    std::shared_ptr<Writer> m_writer;
    QHash<QString, QByteArray> m_keys;
    quint64 m_keyReads = 0;
    quint64 m_keysOfRead = 0;
    HeldMessages m_held;
    // Senders whose change messages were dropped, not held, for want of their keys; once past the bound
    // (a flood of made-up senders), every key that comes later asks for the catch-up.
    QSet<QString> m_keyless;
    bool m_keylessPastBound = false;
    static constexpr qsizetype kKeylessBound = 64;
    QHash<QString, Peer> m_peers;
    // Since the counters were last kept.
    QElapsedTimer m_keptClock;
};
