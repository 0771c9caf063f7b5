#pragma once

#include <QString>

// The secret by which the back office knows this device: the fingerprint of its token and
// registration requests. Unlike the terminal uuid, which every message between the terminals
// carries, nobody learns it from the wire: it is made once from the system's random source and
// kept in a file of the data folder that only the owner reads, beside the terminal's key. The
// owner registers it at the back office, which then binds the device to its terminal. Never logged.
namespace TerminalFingerprint {

inline const QString fileName = QStringLiteral("terminal.fingerprint");

// The folder's fingerprint, made and written there (0600) when the file is missing or holds none;
// empty when none could be made. Safe from any thread.
QString ofFolder(const QString &folder);
// The data folder's, where point.db lives.
QString ofDataFolder();

// The owner's registration of this device at the back office: appends "FINGERPRINT TERMINAL_UUID"
// to the file (made 0600), where the demo back office reads its registered terminals. False when
// it could not.
bool writeEnrollment(const QString &file, const QString &terminalUuid);

} // namespace TerminalFingerprint
