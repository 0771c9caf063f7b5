#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A terminal's key reaches the back office as a config row of its own exchange
// (KeyRows); the back office binds it to the terminal of the token that carried
// it and hands it on to the point's terminals as "terminal_key:<uuid>". A
// terminal can never publish a key for another, nor write the point's list.
namespace TerminalKeyBinding {

// The config row's key under which a terminal's key is bound.
QString rowKey(const QString &terminalUuid);

// Takes every key row out of the body's config rows; answers the config rows to
// store: the carried key bound to the token's terminal (none without a terminal,
// without a well-formed key, or when `bound`, the key bound to it now, is another,
// or when the sender may bind none (!mayBind) and it is not the bound one:
// *refused then tells so).
QJsonArray take(QJsonObject *body, const QString &terminalUuid, const QString &bound, bool *refused, bool mayBind = true);

} // namespace TerminalKeyBinding
