#pragma once

#include <QString>

// Masks credentials in a log text before it is printed, stored or uploaded:
// bearer and basic tokens; the values of password, token, secret, API key,
// PIN and authorization fields written as JSON members (raw or quoted by the
// debug stream), headers, query items, key=value pairs or a name followed by
// a quoted value, or a value the debug stream printed before its name; a PIN
// written as a number after its name; and the password in a URL's user info.
class SecretScrubber
{
public:
    static inline const QString mask = QStringLiteral("***");

    static QString scrub(const QString &text);
    // Cheap test that decides whether scrub() has anything to look at.
    static bool mayHoldSecret(const QString &text);
};
