#pragma once

#include "KeyRows.h"
#include "TerminalKey.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// What proves a message between the terminals of a point, whoever holds the
// broker's login: each message is signed by its sender's own key over its
// exact bytes, with its sender and a counter, as
//     "zs1 " <signature, base64> " " <from> " " <counter> " " <changes> "\n" <JSON>
// where the signature covers everything after its own field. The counter grows
// with every message a sender signs, so a message heard again is known;
// `changes` counts its change messages, so one the broker dropped is missed.
// A change message is known by its own number among them, the rest by the
// counter: heartbeats leave unacknowledged and may overtake a change message,
// which is still new when it comes.
// A sender's key is taken only from the back-office exchange, which binds it to
// the terminal whose token carried it (config rows "terminal_key:<uuid>").
//
// The last counters heard are kept in a file of the data folder, so a restart
// takes no replay either. seal() is the GUI thread's; check() and setKeys() are
// safe from any thread.
class MessageProof
{
public:
    // A message above this is refused before it is parsed.
    static constexpr qsizetype messageBound = 8 * 1024 * 1024;
    // The config row that carries this terminal's key to the back office, and the
    // prefix of the rows by which the back office hands the point's keys on.
    static inline const QString ownKeyConfigKey = KeyRows::ownKey;
    static inline const QString keyConfigPrefix = KeyRows::prefix;

    // The key of the folder and the counters kept there for the terminal `self`
    // ("tr-<uuid>"); again when the terminal's uuid changed.
    void open(const QString &folder, const QString &self);
    QString self() const;
    bool isOpen() const;

    // The message's bytes as they leave; a change message counts as one.
    QByteArray seal(const QByteArray &json, bool change);

    enum class Verdict {
        Proven,
        // The terminal's own message coming back.
        Own,
        // No seal at all: another device of the point, or anyone.
        Unsigned,
        // A seal that proves nothing: wrong, replayed, of a sender the back office never carried.
        Unproven,
    };
    struct Heard
    {
        Verdict verdict = Verdict::Unproven;
        QString from;
        QJsonObject object;
        QString why;
        // The sender's counts show change messages missed.
        bool missed = false;
    };
    // The message judged; a proven one is parsed and its "from" is its seal's.
    Heard check(const QByteArray &payload, bool change);

    // The JSON a sealed message carries (the payload itself when unsealed), for a reader that
    // needs no proof of it, such as a log or a test.
    static QByteArray jsonOf(const QByteArray &payload);

    // A read of the point's keys begun now: its keys count unless those of a read begun later
    // were set first (two reads may end in any order).
    quint64 keyRead();
    // The point's keys: terminal uuid to its 32 raw bytes; a message of any other sender is
    // unproven. True when a change message was dropped for want of one of them: what it said
    // may be lost.
    bool setKeys(const QHash<QString, QByteArray> &keys, quint64 read);
    // The keys as of now.
    bool setKeys(const QHash<QString, QByteArray> &keys) { return setKeys(keys, keyRead()); }
    int keyCount() const;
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
    struct Last
    {
        // The highest heard, of any message.
        quint64 counter = 0;
        quint64 changes = 0;
        // The number of the last change message heard.
        quint64 change = 0;
    };
    static bool heardBefore(const Last &last, quint64 counter, quint64 changes, bool change);
    // Under the mutex.
    void keepKeyless(const QString &uuid);
    void readCounters();
    // Under the mutex.
    void keepCounters();

    mutable QMutex m_mutex;
    std::shared_ptr<TerminalKey> m_key;
    QString m_self;
    QString m_file;
    // Kept open: each message rewrites it in place, without opening it again.
    std::unique_ptr<QFile> m_counters;
    quint64 m_counter = 0;
    quint64 m_ceiling = 0;
    quint64 m_changes = 0;
    QHash<QString, QByteArray> m_keys;
    quint64 m_keyReads = 0;
    quint64 m_keysOfRead = 0;
    // Senders whose change messages were dropped for want of their keys; once past the bound
    // (a flood of made-up senders), every key that comes later asks for the catch-up.
    QSet<QString> m_keyless;
    bool m_keylessPastBound = false;
    static constexpr qsizetype kKeylessBound = 64;
    QHash<QString, Last> m_last;
    // Since the counters were last written for a message that was no change message.
    QElapsedTimer m_keptClock;
    static constexpr qint64 kKeepEveryMs = 1000;
};
