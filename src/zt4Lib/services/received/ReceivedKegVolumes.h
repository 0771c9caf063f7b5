#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>

class AppEnv;

// Keg actions another terminal made (over the point's broker or through the
// back office) change this terminal's count of their kegs' used volumes, which
// the database keeps. A keg whose count they changed is stored and queued with
// the time of the change, so the back office and the point's other terminal
// hold what this terminal counts; the back office keeps the newest keg row, and
// once both terminals have heard each other's actions both send the same
// figure. A keg hearing again what it counted already queues nothing. A keg the
// integrator accounts (marking through it) is left to it, as the flows leave it.
// Pool work only, on the caller's connection.
namespace ReceivedKegVolumes {

// The used volumes, as stored, of the kegs the received actions ("keg_action"
// rows) belong to; read before the actions are written. Empty when nothing could be read.
QHash<QString, double> before(const QJsonArray &actions);

// Stores and queues the kegs whose used volume is no longer the one read
// before; answers how many. A failure is logged and leaves the rest.
int queueChanged(AppEnv *env, const QHash<QString, double> &before);

} // namespace ReceivedKegVolumes
