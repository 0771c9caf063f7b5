#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class QSettings;

// The service menu's access code: four digits of an HMAC-SHA256 of a date
// ("yyyy-MM-dd", the terminal's local date) under the terminal's own key. No
// key is built in: a terminal without one keeps its service menu shut. Whoever
// supports the terminal holds the same key and derives the same code.
namespace ServiceMenuCode {

// Where the key is kept, beside the PIN salt, in the per-user settings.
inline const QString keySettingsKey = QStringLiteral("service/menu_key");

// The key as set, trimmed; empty when none is.
QByteArray key(const QSettings &settings);
// Four digits, zero-padded; empty without a key or a date.
QString codeFor(const QByteArray &key, const QDate &date);

// The "--service-code [yyyy-MM-dd]" command line: prints the code of the date
// (today by default) from these settings to the standard output and answers 0,
// or says why it cannot to the standard error and answers 1. Answers -1 when
// the arguments do not ask for a code.
int printFromArguments(const QStringList &arguments, const QSettings &settings);

} // namespace ServiceMenuCode
