#include "MessageProof.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
const QByteArray kMagic = QByteArrayLiteral("zs1 ");
const QString kSenderPrefix = QStringLiteral("tr-");
// What a change message carries: a sealed heartbeat or confirmation moved onto the
// change messages' topic is none.
const QString kContent = QStringLiteral("content");
// Counters reserved at a time: the file is written once per this many messages,
// and a restart goes on past them.
constexpr quint64 kReserved = 1000;
// The seal's line before the JSON: signature, sender, two counters.
constexpr qsizetype kHeaderBound = 256;
// Lines about unproven messages, per minute.
constexpr int kUnprovenLinesPerMinute = 10;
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
} // namespace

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
    m_key = std::move(key);
    m_self = self;
    m_file = file;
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
    m_last.clear();
    QFile file(m_file);
    QJsonObject kept;
    if (file.open(QIODevice::ReadOnly))
        kept = QJsonDocument::fromJson(file.readAll()).object();
    // Past every counter reserved before: nothing signed earlier is ever newer.
    m_counter = quint64(kept.value(QStringLiteral("reserved")).toInteger(0));
    m_changes = quint64(kept.value(QStringLiteral("changes")).toInteger(0));
    m_ceiling = m_counter;
    const QJsonObject peers = kept.value(QStringLiteral("peers")).toObject();
    for (auto it = peers.constBegin(); it != peers.constEnd(); ++it) {
        // [counter, changes, the last change message]; kept before without the last, which was at
        // most the changes then.
        const QJsonArray kept = it.value().toArray();
        const quint64 changes = quint64(kept.at(1).toInteger(0));
        m_last.insert(it.key(), {quint64(kept.at(0).toInteger(0)), changes,
                                 kept.size() > 2 ? quint64(kept.at(2).toInteger(0)) : changes});
    }
}

void MessageProof::keepCounters()
{
    if (m_file.isEmpty())
        return;
    QJsonObject peers;
    for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
        peers.insert(it.key(), QJsonArray{qint64(it->counter), qint64(it->changes), qint64(it->change)});
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("reserved"), qint64(m_ceiling)},
                                                      {QStringLiteral("changes"), qint64(m_changes)},
                                                      {QStringLiteral("peers"), peers}})
                                .toJson(QJsonDocument::Compact);
    if (!m_counters || m_counters->fileName() != m_file) {
        m_counters = std::make_unique<QFile>(m_file);
        if (!PrivateFiles::makeFile(m_file) || !m_counters->open(QIODevice::ReadWrite))
            m_counters.reset();
    }
    if (!m_counters || !m_counters->seek(0) || m_counters->write(text) != text.size() || !m_counters->resize(text.size())
        || !m_counters->flush()) {
        ZT_LOG(QStringLiteral("The broker's counters could not be kept in %1").arg(m_file), "MessageProof::keepCounters",
               Logger::Warning);
    }
}

QByteArray MessageProof::seal(const QByteArray &json, bool change)
{
    QMutexLocker lock(&m_mutex);
    if (!m_key)
        return json;
    ++m_counter;
    if (change)
        ++m_changes;
    // The change count kept at every change message: a restart tells its peers of no gap.
    if (m_counter >= m_ceiling || change) {
        if (m_counter >= m_ceiling)
            m_ceiling = m_counter + kReserved;
        keepCounters();
    }
    QByteArray signedBytes = m_self.toUtf8();
    signedBytes += ' ' + QByteArray::number(m_counter) + ' ' + QByteArray::number(m_changes) + '\n';
    signedBytes += json;
    const QByteArray signature = m_key->sign(signedBytes);
    return kMagic + signature.toBase64() + ' ' + signedBytes;
}

MessageProof::Heard MessageProof::check(const QByteArray &payload, bool change)
{
    Heard heard;
    if (payload.size() > messageBound) {
        heard.why = QStringLiteral("a message of %1 bytes").arg(payload.size());
        return heard;
    }
    if (!payload.startsWith(kMagic)) {
        heard.verdict = Verdict::Unsigned;
        heard.why = QStringLiteral("no signature");
        return heard;
    }
    const qsizetype lineEnd = payload.indexOf('\n');
    const qsizetype signatureEnd = payload.indexOf(' ', kMagic.size());
    if (lineEnd < 0 || lineEnd > kHeaderBound || signatureEnd < 0 || signatureEnd > lineEnd) {
        heard.why = QStringLiteral("a seal that cannot be read");
        return heard;
    }
    const QByteArrayView header(payload.constData() + signatureEnd + 1, lineEnd - signatureEnd - 1);
    const QList<QByteArray> fields = header.toByteArray().split(' ');
    quint64 counter = 0;
    quint64 changes = 0;
    if (fields.size() != 3 || !readNumber(fields.at(1), &counter) || !readNumber(fields.at(2), &changes)) {
        heard.why = QStringLiteral("a seal that cannot be read");
        return heard;
    }
    heard.from = QString::fromUtf8(fields.at(0));
    const QString uuid = heard.from.startsWith(kSenderPrefix) ? heard.from.mid(kSenderPrefix.size()) : QString();
    QByteArray publicKey;
    {
        QMutexLocker lock(&m_mutex);
        if (heard.from == m_self) {
            heard.verdict = Verdict::Own;
            return heard;
        }
        publicKey = m_keys.value(uuid);
        if (publicKey.isEmpty()) {
            if (change)
                keepKeyless(uuid);
            heard.why = QStringLiteral("from %1, whose key the back office never carried").arg(heard.from);
            return heard;
        }
        if (const auto last = m_last.constFind(uuid);
            last != m_last.cend() && heardBefore(*last, counter, changes, change)) {
            heard.why = QStringLiteral("from %1 heard before (counter %2, last %3)").arg(heard.from).arg(counter).arg(last->counter);
            return heard;
        }
    }
    const QByteArray signature = QByteArray::fromBase64(
        QByteArray::fromRawData(payload.constData() + kMagic.size(), signatureEnd - kMagic.size()));
    const QByteArray signedBytes = QByteArray::fromRawData(payload.constData() + signatureEnd + 1,
                                                           payload.size() - signatureEnd - 1);
    if (!TerminalKey::verify(publicKey, signedBytes, signature)) {
        heard.why = QStringLiteral("from %1 with a wrong signature").arg(heard.from);
        return heard;
    }
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.constData() + lineEnd + 1, payload.size() - lineEnd - 1))
            .object();
    if (object.value(QStringLiteral("from")).toString() != heard.from) {
        heard.why = QStringLiteral("signed by %1 in another's name").arg(heard.from);
        return heard;
    }
    if (change && !object.contains(kContent)) {
        heard.why = QStringLiteral("from %1, no change message, heard as one").arg(heard.from);
        return heard;
    }
    QMutexLocker lock(&m_mutex);
    // Another thread may have taken it meanwhile.
    Last &last = m_last[uuid];
    if (heardBefore(last, counter, changes, change)) {
        heard.why = QStringLiteral("from %1 heard before").arg(heard.from);
        return heard;
    }
    const bool known = last.counter != 0;
    heard.missed = known && (change ? changes > last.changes + 1 : changes > last.changes);
    // A late change message lowers nothing.
    last.counter = qMax(last.counter, counter);
    last.changes = qMax(last.changes, changes);
    if (change)
        last.change = changes;
    // Kept at every change message, else at most once a second: each heartbeat would write the
    // file while the GUI thread's seal waits for the lock.
    if (change || !m_keptClock.isValid() || m_keptClock.hasExpired(kKeepEveryMs)) {
        keepCounters();
        m_keptClock.start();
    }
    heard.verdict = Verdict::Proven;
    heard.object = object;
    return heard;
}

QByteArray MessageProof::jsonOf(const QByteArray &payload)
{
    if (!payload.startsWith(kMagic))
        return payload;
    const qsizetype lineEnd = payload.indexOf('\n');
    return lineEnd < 0 ? QByteArray() : payload.mid(lineEnd + 1);
}

bool MessageProof::heardBefore(const Last &last, quint64 counter, quint64 changes, bool change)
{
    // Change messages keep their order among themselves, and each counts one more.
    return change ? changes <= last.change : counter <= last.counter;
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

bool MessageProof::setKeys(const QHash<QString, QByteArray> &keys, quint64 read)
{
    QMutexLocker lock(&m_mutex);
    if (read < m_keysOfRead)
        return false;
    m_keysOfRead = read;
    bool lost = false;
    for (auto it = m_keyless.begin(); it != m_keyless.end();) {
        if (keys.contains(*it)) {
            lost = true;
            it = m_keyless.erase(it);
        } else {
            ++it;
        }
    }
    // Which senders were left unnamed is unknown: each key that comes may be one's.
    for (auto it = keys.constBegin(); m_keylessPastBound && !lost && it != keys.constEnd(); ++it)
        lost = !m_keys.contains(it.key());
    // A terminal made anew under its uuid counts from the start again: what its old key
    // signed cannot pass the new one, so its last counter guards nothing any more.
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        const auto held = m_keys.constFind(it.key());
        if (held != m_keys.cend() && *held != it.value())
            m_last.remove(it.key());
    }
    m_keys = keys;
    return lost;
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
