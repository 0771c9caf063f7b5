#pragma once

#include <QString>
#include <QStringList>

// The secret by which the back office knows this device: the fingerprint of its token and
// registration requests. Unlike the terminal uuid, which every message between the terminals
// carries, nobody learns it from the wire: it is made once from the system's random source and
// kept in a file of the data folder that only the owner reads, beside the terminal's key. The
// owner registers it at the back office, which then binds the device to its terminal. Never logged.
namespace TerminalFingerprint {

inline const QString fileName = QStringLiteral("terminal.fingerprint");
// The member of the token and registration requests that carries it, beside the terminal's own
// "uuid": a back office that knows it checks it, one that does not ignores it.
inline const QString requestMember = QStringLiteral("device_secret");

// The folder's fingerprint, made and written there (0600, a new file synced and renamed) when the
// file is missing; a file that holds no well-formed one is logged and kept aside under a name of
// its own (never written over) before a new one is made, which the owner registers anew. Empty
// when none could be made. Safe from any thread.
QString ofFolder(const QString &folder);
// The files kept aside as damaged since last asked, for the user to be told once.
QStringList takeKeptAside();
// The data folder's, where point.db lives.
QString ofDataFolder();

// The owner's registration of this device at the back office: appends "FINGERPRINT TERMINAL_UUID"
// to the file (made 0600), where the demo back office reads its registered terminals. False when
// it could not.
bool writeEnrollment(const QString &file, const QString &terminalUuid);

} // namespace TerminalFingerprint
