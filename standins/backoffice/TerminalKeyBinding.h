#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A terminal's key reaches the back office as a config row of its own exchange
// (KeyRows); the back office binds it to the terminal of the token that carried
// it and hands it on to the point's terminals as "terminal_key:<uuid>". A
// terminal can never publish a key for another, nor write the point's list.
namespace TerminalKeyBinding {

// Takes every key row out of the body's config rows; answers the config rows to
// store: the carried key bound to the token's terminal (none without a terminal
// or without a well-formed key).
QJsonArray take(QJsonObject *body, const QString &terminalUuid);

} // namespace TerminalKeyBinding
