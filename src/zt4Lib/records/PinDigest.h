#pragma once

#include <QString>

// The stored form of a user's login PIN: a salted one-way digest, so the
// point database never holds the code itself. Format:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
class PinDigest
{
public:
    // Kept low enough that checking a typed PIN against every user of a point
    // stays well under a second.
    static constexpr int defaultIterations = 10000;

    // The stored form of a received PIN, with a fresh random salt; an empty
    // PIN stays empty (a user without a PIN cannot log in).
    static QString digest(const QString &pin, int iterations = defaultIterations);
    // Whether a typed code is the PIN behind a stored digest; compares in
    // constant time. An empty or malformed stored value never matches.
    static bool matches(const QString &typedPin, const QString &stored);
};
