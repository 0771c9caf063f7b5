#pragma once

#include <QString>

// How a terminal's key travels on the back-office exchange: this terminal sends
// its own as the config row `ownKey`; the back office binds it to the terminal
// of the token that carried it and hands the point's keys on as config rows
// `prefix` + terminal uuid, the value the key's 32 bytes in base64. Header only:
// the back-office stand-in reads it too.
namespace KeyRows {
inline const QString ownKey = QStringLiteral("terminal_key");
inline const QString prefix = QStringLiteral("terminal_key:");
} // namespace KeyRows
