#pragma once

#include "BackofficeStandin.h"

#include <QList>
#include <QString>

// The point's broker takes its logins from a password file (hashed, as mosquitto_passwd makes it)
// and reads it again when told to reload: so a password the back office replaces stops opening
// the broker, and the session that logged in with it is dropped.
namespace BrokerPasswords {

// The file made anew from the logins ("login:password" hashed in a new file beside it, then put
// in its place); no password on a command line. False when it could not.
bool write(const QString &passwordFile, const QList<BackofficeStandin::MqttLogin> &logins);
// The broker of the pid in the file reads its password file again. False when none was told.
bool reload(const QString &pidFile);

} // namespace BrokerPasswords
