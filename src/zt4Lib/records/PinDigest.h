#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The stored form of a user's login PIN: a salted one-way digest, so the
// point database never holds the code itself. Format:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
//
// The terminal digests every PIN with one salt of its own, kept in the
// application settings, so a login digests the typed code once and compares
// that one value with every user's. Values with another salt or count (an
// older digest, a database moved from another terminal) still verify one by
// one; the login then rewrites them into the terminal's form.
class PinDigest
{
public:
    // A login digests the typed code once: about 15 ms in a Release build.
    static constexpr int defaultIterations = 10000;
    // The most a stored value may ask for: one bad row must not make every
    // login slow.
    static constexpr int maxIterations = 100000;
    // Where the terminal keeps its salt (hex), created on first use.
    static inline const QString saltSettingsKey = QStringLiteral("login/pin_salt");

    // The stored form of a PIN on this terminal; an empty PIN stays empty (a
    // user without a PIN cannot log in).
    static QString digest(const QString &pin, int iterations = defaultIterations);
    static QString digestWithSalt(const QString &pin, const QByteArray &salt, int iterations = defaultIterations);
    // Whether a typed code is the PIN behind a stored digest; compares in
    // constant time. An empty or malformed stored value never matches, and
    // neither does a code stored as it is.
    static bool matches(const QString &typedPin, const QString &stored);
    // Whether a stored value is a digest of this form (of any salt or count).
    static bool isDigest(const QString &stored);
    // The terminal's salt: read from the settings, or made and kept there the
    // first time.
    static QByteArray terminalSalt();
    // How many codes this process has digested: each is about 15 ms of a core.
    static qint64 derivations();

    // One login attempt: the typed code is digested once for every salt and
    // count it meets, normally just the terminal's.
    class Attempt
    {
    public:
        enum Verdict {
            NoMatch,
            // The stored value is in the terminal's form.
            Match,
            // It matched in an older form (a clear code from an earlier version, or
            // another salt or count): store digest() instead.
            MatchNeedsRewrite,
        };

        explicit Attempt(const QString &typedPin);
        Verdict check(const QString &stored);
        // The terminal form of the typed code, for a rewrite.
        QString terminalForm();

    private:
        QByteArray derived(const QByteArray &salt, int iterations);

        QString m_pin;
        QByteArray m_salt;
        QHash<QByteArray, QByteArray> m_derived;
        QByteArray m_clearHash;
    };
};
