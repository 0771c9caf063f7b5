#pragma once

#include <QMetaObject>

#include <functional>

class AppEnv;
class QObject;

// A device row is this terminal's by the user id the back office gave it. A
// first start learns that id with its first exchange, after the registries
// loaded: a registry follows the id and loads again once it changes.
namespace TerminalUser {

// The back office has named this terminal: a device added now is its own.
// Before that a row would carry no owner and every terminal would take it.
bool known(int userId);

// Calls reload, in context, whenever the terminal's id differs from the one
// held. Connect once per service.
QMetaObject::Connection follow(AppEnv *env, QObject *context, std::function<int()> held,
                               std::function<void()> reload);

} // namespace TerminalUser
