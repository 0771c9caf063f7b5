#include "MessageProof.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
const QByteArray kMagic = QByteArrayLiteral("zs2 ");
// How a sealed payload shows itself before it is parsed: an unsigned one costs no parse.
const QByteArray kSealMark = QByteArrayLiteral("\"seal\":\"zs2 ");
const QString kSenderPrefix = QStringLiteral("tr-");
// What a change message carries: a sealed heartbeat or confirmation moved onto the
// change messages' topic is none.
const QString kContent = QStringLiteral("content");
const QString kFrom = QStringLiteral("from");
// The seal: its fields and the base64 of 64 bytes.
constexpr qsizetype kSealBound = 256;
constexpr int kSessionBytes = 8;
// Lines about unproven messages, per minute.
constexpr int kUnprovenLinesPerMinute = 10;
// Counters heard of a heartbeat are kept at most this often; those of a change message at once.
constexpr qint64 kKeepEveryMs = 1000;
std::atomic<qint64> g_unproven{0};

QString counterFileName(const QString &self)
{
    // The sender id is the terminal's own, yet only plain characters make a file name.
    QString plain = self;
    plain.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("broker-counters-%1.json").arg(plain);
}

bool readNumber(const QByteArray &text, quint64 *value)
{
    bool ok = false;
    *value = text.toULongLong(&ok);
    return ok && !text.isEmpty() && text.at(0) != '+' && text.at(0) != '-';
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray sealedText(const QByteArray &session, quint64 counter, quint64 changes, qint64 time)
{
    return kMagic + session + ' ' + QByteArray::number(counter) + ' ' + QByteArray::number(changes) + ' '
        + QByteArray::number(time);
}
} // namespace

void MessageProof::setClock(std::function<qint64()> clock)
{
    QMutexLocker lock(&m_mutex);
    m_clock = std::move(clock);
}

void MessageProof::open(const QString &folder, const QString &self)
{
    std::shared_ptr<TerminalKey> key = TerminalKey::ofFolder(folder);
    if (!key)
        ZT_LOG(QStringLiteral("The terminal has no key: its messages prove nothing to its peers"), "MessageProof::open",
               Logger::Warning);
    QMutexLocker lock(&m_mutex);
    const QString file = QDir(folder).filePath(counterFileName(self));
    if (m_key == key && m_self == self && m_file == file)
        return;
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_key = std::move(key);
    m_self = self;
    m_file = file;
    quint64 session = 0;
    while (session == 0)
        session = QRandomGenerator::system()->generate64();
    m_session = QByteArray::number(session, 16).rightJustified(2 * kSessionBytes, '0');
    m_counter = 0;
    m_start = m_clock();
    readCounters();
}

QString MessageProof::self() const
{
    QMutexLocker lock(&m_mutex);
    return m_self;
}

bool MessageProof::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_key != nullptr;
}

void MessageProof::readCounters()
{
    m_peers.clear();
    m_changes = 0;
    m_trusted = false;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Cut short or overwritten: what it said of anyone's counters is unknown.
        ZT_LOG(QStringLiteral("The broker's counters in %1 are damaged (%2): taken as unknown")
                   .arg(m_file, error.errorString()),
               "MessageProof::readCounters", Logger::Warning);
        return;
    }
    const QJsonObject kept = document.object();
    m_trusted = true;
    m_changes = quint64(kept.value(QStringLiteral("changes")).toInteger(0));
    const QJsonObject peers = kept.value(QStringLiteral("peers")).toObject();
    for (auto it = peers.constBegin(); it != peers.constEnd(); ++it) {
        Peer peer;
        if (it.value().isObject()) {
            const QJsonObject object = it.value().toObject();
            const auto sessionOf = [](const QJsonObject &one) {
                return Session{one.value(QStringLiteral("session")).toString().toLatin1(),
                               quint64(one.value(QStringLiteral("counter")).toInteger(0)),
                               quint64(one.value(QStringLiteral("changes")).toInteger(0)),
                               quint64(one.value(QStringLiteral("change")).toInteger(0)),
                               one.value(QStringLiteral("time")).toInteger(0)};
            };
            // The members beside "sessions" are the session heard starting last, as a version that
            // knew one session per sender wrote and reads them.
            const Session last = sessionOf(object);
            for (const QJsonValue &one : object.value(QStringLiteral("sessions")).toArray()) {
                const Session session = sessionOf(one.toObject());
                if (!session.id.isEmpty() && session.id != last.id)
                    peer.sessions.append(session);
            }
            if (!last.id.isEmpty())
                peer.sessions.append(last);
            peer.changes = last.changes;
            // That version took a new session only when signed no earlier than anything heard: the
            // sessions it heard before the one kept were signed no later than its time.
            peer.floor = object.contains(QStringLiteral("sessions")) ? object.value(QStringLiteral("floor")).toInteger(0)
                                                                     : last.time;
            peer.key = QByteArray::fromBase64(object.value(QStringLiteral("key")).toString().toLatin1());
        } else {
            // An earlier version's [counter, changes, the last change message] knew no sessions:
            // only the change count still tells a gap.
            peer.changes = quint64(it.value().toArray().at(1).toInteger(0));
        }
        m_peers.insert(it.key(), peer);
    }
}

MessageProof::Kept MessageProof::countersToKeep()
{
    if (m_file.isEmpty())
        return {};
    const auto objectOf = [](const Session &session) {
        return QJsonObject{{QStringLiteral("session"), QString::fromLatin1(session.id)},
                           {QStringLiteral("counter"), qint64(session.counter)},
                           {QStringLiteral("changes"), qint64(session.changes)},
                           {QStringLiteral("change"), qint64(session.change)},
                           {QStringLiteral("time"), session.time}};
    };
    QJsonObject peers;
    for (auto it = m_peers.constBegin(); it != m_peers.constEnd(); ++it) {
        QJsonObject peer = it->sessions.isEmpty() ? QJsonObject{} : objectOf(it->sessions.constLast());
        QJsonArray sessions;
        for (const Session &session : it->sessions)
            sessions.append(objectOf(session));
        peer.insert(QStringLiteral("changes"), qint64(it->changes));
        peer.insert(QStringLiteral("sessions"), sessions);
        if (it->floor != 0)
            peer.insert(QStringLiteral("floor"), it->floor);
        if (!it->key.isEmpty())
            peer.insert(QStringLiteral("key"), QString::fromLatin1(it->key.toBase64()));
        peers.insert(it.key(), peer);
    }
    m_ownUnkept = false;
    m_keptClock.start();
    return {++m_generation,
            compact({{QStringLiteral("changes"), qint64(m_changes)}, {QStringLiteral("peers"), peers}}), m_file};
}

struct MessageProof::Writer
{
    // Later on the pool: a check never waits for the disk.
    static void later(const std::shared_ptr<Writer> &writer, const Kept &kept)
    {
        if (kept.file.isEmpty())
            return;
        {
            QMutexLocker lock(&writer->pendingMutex);
            writer->take(kept);
            if (std::exchange(writer->scheduled, true))
                return;
        }
        QThreadPool::globalInstance()->start([writer] { writer->flush(); });
    }

    void now(const Kept &kept)
    {
        {
            QMutexLocker lock(&pendingMutex);
            take(kept);
        }
        flush();
    }

    void flush()
    {
        Kept kept;
        {
            QMutexLocker lock(&pendingMutex);
            kept = pending;
            scheduled = false;
        }
        QMutexLocker lock(&fileMutex);
        if (kept.file.isEmpty() || kept.generation <= written)
            return;
        written = kept.generation;
        // Made for the owner first: the file put in its place keeps the permissions of the one it replaces.
        QSaveFile file(kept.file);
        if (!PrivateFiles::makeFile(kept.file) || !file.open(QIODevice::WriteOnly)
            || file.write(kept.text) != kept.text.size() || !file.commit()) {
            ZT_LOG(QStringLiteral("The broker's counters could not be kept in %1").arg(kept.file),
                   "MessageProof::Writer::flush", Logger::Warning);
        }
    }

    // Under the pending mutex.
    void take(const Kept &kept)
    {
        if (kept.generation > pending.generation)
            pending = kept;
    }

    QMutex pendingMutex;
    Kept pending;
    bool scheduled = false;
    QMutex fileMutex;
    quint64 written = 0;
};

MessageProof::MessageProof()
    : m_writer(std::make_shared<Writer>())
{
}

MessageProof::~MessageProof()
{
    m_writer->flush();
}

void MessageProof::keep()
{
    Kept kept;
    {
        QMutexLocker lock(&m_mutex);
        kept = countersToKeep();
    }
    if (!kept.file.isEmpty())
        m_writer->now(kept);
}

QByteArray MessageProof::seal(const QJsonObject &object, bool change)
{
    // Signed as a reader writes what it parsed: the parse is what both sides share.
    QJsonObject plain = object;
    plain.remove(sealKey);
    const QByteArray canonical = compact(QJsonDocument::fromJson(compact(plain)).object());
    QByteArray signedText;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_key)
            return canonical;
        ++m_counter;
        if (change) {
            ++m_changes;
            m_ownUnkept = true;
        }
        signedText = sealedText(m_session, m_counter, m_changes, m_clock());
    }
    const QByteArray signature = m_key->sign(signedText + '\n' + canonical);
    const QByteArray sealMember = "\"seal\":\"" + signedText + ' ' + signature.toBase64() + '"';
    // The member goes last, inside the object's braces.
    QByteArray sealed = canonical;
    sealed.chop(1);
    if (sealed.size() > 1)
        sealed += ',';
    return sealed + sealMember + '}';
}

MessageProof::Heard MessageProof::check(const QByteArray &payload, bool change, const QString &topic)
{
    QMutexLocker judging(&m_judging);
    return judge(payload, change, topic);
}

MessageProof::Heard MessageProof::judge(const QByteArray &payload, bool change, const QString &topic)
{
    Heard heard;
    if (payload.size() > messageBound) {
        heard.why = QStringLiteral("a message of %1 bytes").arg(payload.size());
        return heard;
    }
    if (!payload.contains(kSealMark)) {
        heard.verdict = Verdict::Unsigned;
        heard.why = QStringLiteral("no signature");
        // A heartbeat is bounded by its caller and read for the device list; a change message is
        // not parsed, unless this terminal has no key: its own come back unsealed then.
        if (change && isOpen())
            return heard;
        heard.plain = QJsonDocument::fromJson(payload).object();
        heard.from = heard.plain.value(kFrom).toString();
        if (heard.from == self())
            heard.verdict = Verdict::Own;
        return heard;
    }
    QJsonObject object = QJsonDocument::fromJson(payload).object();
    heard.from = object.value(kFrom).toString();
    const QJsonValue sealValue = object.take(sealKey);
    if (!sealValue.isString()) {
        heard.verdict = Verdict::Unsigned;
        heard.why = QStringLiteral("no signature");
        if (!change)
            heard.plain = object;
        return heard;
    }
    const QByteArray sealText = sealValue.toString().toLatin1();
    Seal seal;
    if (!readSeal(sealText, &seal)) {
        heard.why = QStringLiteral("a seal that cannot be read");
        return heard;
    }
    const QString uuid = heard.from.startsWith(kSenderPrefix) ? heard.from.mid(kSenderPrefix.size()) : QString();
    QByteArray publicKey;
    QList<HeldMessages::Message> pushedOut;
    // Logged once the mutex is let go.
    const auto logPushedOut = qScopeGuard([&pushedOut] {
        for (const HeldMessages::Message &message : std::as_const(pushedOut))
            logUnproven(QStringLiteral("from tr-%1, held for want of its key, pushed out by later ones").arg(message.sender),
                        message.topic);
    });
    {
        QMutexLocker lock(&m_mutex);
        if (heard.from == m_self) {
            heard.verdict = Verdict::Own;
            // What this terminal signed is kept once it is out: not on the GUI thread that sealed it.
            if (m_ownUnkept)
                Writer::later(m_writer, countersToKeep());
            return heard;
        }
        publicKey = m_keys.value(uuid);
        if (publicKey.isEmpty()) {
            heard.awaitsKey = true;
            heard.why = QStringLiteral("from %1, whose key the back office never carried").arg(heard.from);
            // A sender without a uuid never has a key. A heartbeat is said again within seconds.
            if (change && !uuid.isEmpty())
                heard.held = m_held.hold({uuid, topic, payload}, &pushedOut);
            if (change && !heard.held)
                keepKeyless(uuid);
            // What made room for it is lost unless the back office has it.
            for (const HeldMessages::Message &message : std::as_const(pushedOut))
                keepKeyless(message.sender);
            return heard;
        }
        // Refused before the signature's work where the seal alone refuses it.
        const auto peer = m_peers.constFind(uuid);
        if (const QString refused = refusal(peer == m_peers.cend() ? nullptr : &*peer, seal, change, &heard.repeat); !refused.isEmpty()) {
            heard.why = QStringLiteral("from %1 %2").arg(heard.from, refused);
            return heard;
        }
    }
    if (!signedBy(publicKey, sealText, object)) {
        heard.why = QStringLiteral("from %1 with a wrong signature").arg(heard.from);
        return heard;
    }
    if (change && !object.contains(kContent)) {
        heard.why = QStringLiteral("from %1, no change message, heard as one").arg(heard.from);
        return heard;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Another thread may have taken it meanwhile.
        const auto found = m_peers.constFind(uuid);
        const bool known = found != m_peers.cend();
        if (const QString refused = refusal(known ? &*found : nullptr, seal, change, &heard.repeat); !refused.isEmpty()) {
            heard.why = QStringLiteral("from %1 %2").arg(heard.from, refused);
            return heard;
        }
        Peer &peer = m_peers[uuid];
        peer.key = publicKey;
        Session *session = peer.find(seal.session);
        if (session) {
            heard.missed = seal.changes > session->changes + (change ? 1 : 0);
            // A late change message lowers nothing.
            session->counter = qMax(session->counter, seal.counter);
            session->changes = qMax(session->changes, seal.changes);
            session->time = qMax(session->time, seal.time);
        } else {
            // A sender heard before starts again: what it said at the end of its last start, or
            // before it went back to a copy, may be lost unless its count goes on from the last heard.
            heard.missed = known && seal.changes != peer.changes + (change ? 1 : 0);
            peer.sessions.append({seal.session, seal.counter, seal.changes, 0, seal.time});
            session = &peer.sessions.last();
        }
        if (change)
            session->change = seal.changes;
        if (session == &peer.sessions.last())
            peer.changes = session->changes;
        peer.bound(m_clock());
        // Kept at every change message, else at most once a second: the disk is not asked at each heartbeat.
        if (change || m_ownUnkept || !m_keptClock.isValid() || m_keptClock.hasExpired(kKeepEveryMs))
            Writer::later(m_writer, countersToKeep());
    }
    heard.verdict = Verdict::Proven;
    heard.proven = ProvenMessage(heard.from, object);
    return heard;
}

bool MessageProof::readSeal(const QByteArray &sealText, Seal *seal)
{
    const QList<QByteArray> fields = sealText.split(' ');
    if (sealText.size() > kSealBound || fields.size() != 6 || fields.at(0) + ' ' != kMagic
        || fields.at(1).size() != 2 * kSessionBytes || !readNumber(fields.at(2), &seal->counter)
        || !readNumber(fields.at(3), &seal->changes) || fields.at(4).isEmpty())
        return false;
    bool timeRead = false;
    seal->session = fields.at(1);
    seal->time = fields.at(4).toLongLong(&timeRead);
    return timeRead;
}

bool MessageProof::signedBy(const QByteArray &publicKey, const QByteArray &sealText, const QJsonObject &object)
{
    const QByteArray signature = QByteArray::fromBase64(sealText.mid(sealText.lastIndexOf(' ') + 1));
    return TerminalKey::verify(publicKey, sealText.left(sealText.lastIndexOf(' ')) + '\n' + compact(object), signature);
}

std::optional<ProvenMessage> MessageProof::provenOwn(const QByteArray &payload, QString *why) const
{
    const auto refused = [why](const QString &text) {
        *why = text;
        return std::nullopt;
    };
    if (payload.size() > messageBound)
        return refused(QStringLiteral("a message of %1 bytes").arg(payload.size()));
    QJsonObject object = QJsonDocument::fromJson(payload).object();
    const QString from = object.value(kFrom).toString();
    const QJsonValue sealValue = object.take(sealKey);
    std::shared_ptr<TerminalKey> key;
    {
        QMutexLocker lock(&m_mutex);
        if (from != m_self || m_self.isEmpty())
            return refused(QStringLiteral("a message of %1, not of this terminal").arg(from));
        key = m_key;
    }
    Seal seal;
    if (!key || !sealValue.isString() || !readSeal(sealValue.toString().toLatin1(), &seal))
        return refused(QStringLiteral("a message of this terminal's without a seal it can read"));
    if (!signedBy(key->publicKey(), sealValue.toString().toLatin1(), object))
        return refused(QStringLiteral("a message in this terminal's name that its key never signed"));
    if (!object.value(kContent).isObject())
        return refused(QStringLiteral("no change message of this terminal's"));
    return ProvenMessage(from, object);
}

QString MessageProof::refusal(const Peer *peer, const Seal &seal, bool change, bool *repeat) const
{
    const qint64 now = m_clock();
    if (seal.time < now - ageBoundMs)
        return QStringLiteral("signed %1 s ago").arg((now - seal.time) / 1000);
    if (seal.time > now + ageBoundMs)
        return QStringLiteral("signed %1 s ahead of this terminal's clock").arg((seal.time - now) / 1000);
    if (const Session *session = peer ? peer->find(seal.session) : nullptr) {
        // Change messages keep their order among themselves, and each counts one more.
        const bool before = change ? seal.changes <= session->change : seal.counter <= session->counter;
        *repeat = before;
        if (before)
            return QStringLiteral("heard before (counter %1, last %2)").arg(seal.counter).arg(session->counter);
        // Untrusted counters and no change message of the session heard since this start: a heartbeat
        // told the session, not which of its change messages came before.
        if (change && !m_trusted && session->change == 0 && seal.time < m_start)
            return QStringLiteral("signed before this terminal started, its counters unknown");
        return QString();
    }
    // A session let go past the bound is told by nothing but its time.
    if (peer && seal.time <= peer->floor)
        return QStringLiteral("signed in a start not heard, no later than one let go past the bound");
    // Nothing trusted tells what was heard before this start: what was signed before it may be a replay.
    if (!m_trusted && seal.time < m_start)
        return QStringLiteral("signed before this terminal started, its counters unknown");
    return QString();
}

MessageProof::Session *MessageProof::Peer::find(const QByteArray &id)
{
    const auto found = std::find_if(sessions.begin(), sessions.end(), [&id](const Session &one) { return one.id == id; });
    return found == sessions.end() ? nullptr : &*found;
}

const MessageProof::Session *MessageProof::Peer::find(const QByteArray &id) const
{
    return const_cast<Peer *>(this)->find(id);
}

void MessageProof::Peer::bound(qint64 now)
{
    while (sessions.size() > sessionBound) {
        // What no message may be any more goes first; else the one signed earliest, the one just
        // heard among them: the floor stays below every session kept, so no clock of the sender's
        // raises it past its next start.
        auto gone = std::find_if(sessions.begin(), sessions.end(),
                                 [now](const Session &one) { return one.time < now - ageBoundMs; });
        if (gone == sessions.end())
            gone = std::min_element(sessions.begin(), sessions.end(),
                                    [](const Session &a, const Session &b) { return a.time < b.time; });
        floor = qMax(floor, gone->time);
        sessions.erase(gone);
    }
}

void MessageProof::keepKeyless(const QString &uuid)
{
    if (uuid.isEmpty() || m_keyless.contains(uuid))
        return;
    if (m_keyless.size() < kKeylessBound)
        m_keyless.insert(uuid);
    else
        m_keylessPastBound = true;
}

quint64 MessageProof::keyRead()
{
    QMutexLocker lock(&m_mutex);
    return ++m_keyReads;
}

MessageProof::KeysSet MessageProof::setKeys(const QHash<QString, QByteArray> &keys, quint64 read)
{
    // No message is checked under the new keys before those held for them are judged.
    QMutexLocker judging(&m_judging);
    KeysSet set;
    QList<HeldMessages::Message> again;
    QStringList rekeyed;
    {
        QMutexLocker lock(&m_mutex);
        if (read < m_keysOfRead)
            return set;
        m_keysOfRead = read;
        for (auto it = m_keyless.begin(); it != m_keyless.end();) {
            if (keys.contains(*it)) {
                set.lost = true;
                it = m_keyless.erase(it);
            } else {
                ++it;
            }
        }
        // Which senders were left unnamed is unknown: each key that comes may be one's.
        for (auto it = keys.constBegin(); m_keylessPastBound && !set.lost && it != keys.constEnd(); ++it)
            set.lost = !m_keys.contains(it.key());
        // A sender under another key is another terminal: what was heard under the old one is forgotten
        // (the old key's messages prove nothing now), and what the old one said last may be lost. A row
        // gone forgets nothing: the same key coming back must not open its heard sessions to replays.
        for (auto it = m_peers.begin(); it != m_peers.end();) {
            const auto key = keys.constFind(it.key());
            if (!it->key.isEmpty() && key != keys.cend() && *key != it->key) {
                rekeyed.append(it.key());
                it = m_peers.erase(it);
            } else {
                ++it;
            }
        }
        set.lost = set.lost || !rekeyed.isEmpty();
        if (!rekeyed.isEmpty())
            Writer::later(m_writer, countersToKeep());
        m_keys = keys;
        again = m_held.take([&keys](const QString &sender) { return keys.contains(sender); });
    }
    for (const QString &uuid : std::as_const(rekeyed))
        ZT_LOG(QStringLiteral("tr-%1 has a new key: what was heard of it under the old one is forgotten").arg(uuid),
               "MessageProof::setKeys", Logger::Info);
    for (const HeldMessages::Message &message : std::as_const(again))
        set.held.append({message.topic, message.payload, judge(message.payload, true, message.topic)});
    return set;
}

int MessageProof::heldCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_held.count();
}

qsizetype MessageProof::heldBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_held.bytes();
}

QJsonObject MessageProof::lastHeard(qsizetype bound) const
{
    QMutexLocker lock(&m_mutex);
    // Of each sender, its session signed latest.
    QList<QPair<qint64, QString>> latest;
    QHash<QString, const Session *> newest;
    for (auto it = m_peers.constBegin(); it != m_peers.constEnd(); ++it) {
        const Session *found = nullptr;
        for (const Session &session : it->sessions) {
            if (!found || session.time > found->time)
                found = &session;
        }
        if (!found)
            continue;
        newest.insert(it.key(), found);
        latest.append({found->time, it.key()});
    }
    std::sort(latest.begin(), latest.end(), std::greater<>());
    QJsonObject heard;
    for (const auto &[time, sender] : latest.mid(0, bound)) {
        const Session *last = newest.value(sender);
        heard.insert(sender, QJsonObject{{QStringLiteral("session"), QString::fromLatin1(last->id)},
                                         {QStringLiteral("counter"), qint64(last->counter)},
                                         {QStringLiteral("changes"), qint64(last->changes)},
                                         {QStringLiteral("time"), last->time}});
    }
    return heard;
}

int MessageProof::keyCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_keys.size());
}

QHash<QString, QByteArray> MessageProof::keysOfConfigRows(const QList<QPair<QString, QString>> &rows)
{
    QHash<QString, QByteArray> keys;
    for (const auto &[name, value] : rows) {
        if (!name.startsWith(keyConfigPrefix))
            continue;
        const QByteArray key = QByteArray::fromBase64(value.trimmed().toLatin1());
        if (key.size() == TerminalKey::publicKeySize)
            keys.insert(name.mid(keyConfigPrefix.size()), key);
    }
    return keys;
}

QJsonObject MessageProof::keyRow(const QByteArray &publicKey)
{
    return {{QStringLiteral("key"), ownKeyConfigKey}, {QStringLiteral("value"), QString::fromLatin1(publicKey.toBase64())}};
}

bool MessageProof::carriesKey(const QJsonArray &configRows, const QString &terminalUuid, const QByteArray &publicKey)
{
    const QString name = keyConfigPrefix + terminalUuid;
    const QString value = QString::fromLatin1(publicKey.toBase64());
    for (const QJsonValue &row : configRows) {
        if (row[QStringLiteral("key")].toString() == name && row[QStringLiteral("value")].toString() == value)
            return true;
    }
    return false;
}

bool MessageProof::carriesKeyRowOf(const QJsonArray &configRows, const QString &terminalUuid)
{
    const QString name = keyConfigPrefix + terminalUuid;
    return std::any_of(configRows.begin(), configRows.end(),
                       [&name](const QJsonValue &row) { return row[QStringLiteral("key")].toString() == name; });
}

qint64 MessageProof::unprovenCount()
{
    return g_unproven.load();
}

void MessageProof::logUnproven(const QString &why, const QString &topic)
{
    ++g_unproven;
    static std::mutex mutex;
    static QElapsedTimer window;
    static int lines = 0;
    static qint64 dropped = 0;
    qint64 before = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!window.isValid() || window.elapsed() > 60000) {
            before = dropped;
            dropped = 0;
            lines = 0;
            window.start();
        }
        if (lines >= kUnprovenLinesPerMinute) {
            ++dropped;
            return;
        }
        ++lines;
    }
    if (before > 0)
        ZT_LOG(QStringLiteral("%1 more unproven messages dropped unlogged").arg(before), "MessageProof", Logger::Warning);
    ZT_LOG(QStringLiteral("unproven message on %1 dropped: %2").arg(topic.left(200), why.left(300)), "MessageProof",
           Logger::Warning);
}
