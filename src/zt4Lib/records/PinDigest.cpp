#include "PinDigest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

#include <atomic>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
const QChar kSeparator = QLatin1Char('$');
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

struct Stored
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::atomic<qint64> g_derivations{0};

QByteArray derive(const QString &pin, const QByteArray &salt, int iterations)
{
    ++g_derivations;
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt, iterations,
                                              quint64(kHashBytes));
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// A digest of ours, or nothing: a wrong scheme, count, salt or hash length is refused.
bool parse(const QString &stored, Stored &out)
{
    const QStringList parts = stored.split(kSeparator);
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts.at(1).toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > PinDigest::maxIterations)
        return false;
    out.salt = QByteArray::fromHex(parts.at(2).toLatin1());
    out.hash = QByteArray::fromHex(parts.at(3).toLatin1());
    return !out.salt.isEmpty() && out.hash.size() == kHashBytes;
}

QString format(int iterations, const QByteArray &salt, const QByteArray &hash)
{
    return QStringList({kScheme, QString::number(iterations), QString::fromLatin1(salt.toHex()),
                        QString::fromLatin1(hash.toHex())})
        .join(kSeparator);
}

QByteArray makeSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return salt;
}

} // namespace

QByteArray PinDigest::terminalSalt()
{
    // Made once per terminal; a thread-safe static, so two first logins agree.
    static const QByteArray salt = [] {
        QSettings settings;
        QByteArray kept = QByteArray::fromHex(settings.value(saltSettingsKey).toString().toLatin1());
        if (kept.size() == kSaltBytes)
            return kept;
        kept = makeSalt();
        settings.setValue(saltSettingsKey, QString::fromLatin1(kept.toHex()));
        settings.sync();
        // Should the settings not keep it, the digests made with it still carry
        // it and verify; the next start rewrites them with its own salt.
        return kept;
    }();
    return salt;
}

qint64 PinDigest::derivations()
{
    return g_derivations.load();
}

QString PinDigest::digestWithSalt(const QString &pin, const QByteArray &salt, int iterations)
{
    if (pin.isEmpty() || salt.isEmpty())
        return {};
    if (iterations < 1 || iterations > maxIterations)
        iterations = defaultIterations;
    return format(iterations, salt, derive(pin, salt, iterations));
}

QString PinDigest::digest(const QString &pin, int iterations)
{
    return digestWithSalt(pin, terminalSalt(), iterations);
}

bool PinDigest::isDigest(const QString &stored)
{
    Stored parsed;
    return parse(stored, parsed);
}

bool PinDigest::matches(const QString &typedPin, const QString &stored)
{
    if (typedPin.isEmpty() || stored.isEmpty())
        return false;
    Stored value;
    if (!parse(stored, value))
        return false;
    return equalInConstantTime(derive(typedPin, value.salt, value.iterations), value.hash);
}

PinDigest::Attempt::Attempt(const QString &typedPin)
    : m_pin(typedPin), m_salt(terminalSalt())
{
}

QByteArray PinDigest::Attempt::derived(const QByteArray &salt, int iterations)
{
    const QByteArray key = QByteArray::number(iterations) + '$' + salt;
    auto found = m_derived.constFind(key);
    if (found == m_derived.cend())
        found = m_derived.insert(key, derive(m_pin, salt, iterations));
    return *found;
}

PinDigest::Attempt::Verdict PinDigest::Attempt::check(const QString &stored)
{
    if (m_pin.isEmpty() || stored.isEmpty())
        return NoMatch;
    if (!stored.contains(kSeparator)) {
        // A code an earlier version stored as it came. Both sides are hashed
        // first, so the comparison takes the same time whatever they hold.
        if (m_clearHash.isEmpty())
            m_clearHash = QCryptographicHash::hash(m_pin.toUtf8(), QCryptographicHash::Sha256);
        const QByteArray storedHash = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
        return equalInConstantTime(m_clearHash, storedHash) ? MatchNeedsRewrite : NoMatch;
    }
    Stored value;
    if (!parse(stored, value))
        return NoMatch;
    if (!equalInConstantTime(derived(value.salt, value.iterations), value.hash))
        return NoMatch;
    return value.salt == m_salt && value.iterations == defaultIterations ? Match : MatchNeedsRewrite;
}

QString PinDigest::Attempt::terminalForm()
{
    if (m_pin.isEmpty())
        return {};
    return format(defaultIterations, m_salt, derived(m_salt, defaultIterations));
}
