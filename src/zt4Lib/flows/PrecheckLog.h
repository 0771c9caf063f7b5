#pragma once

#include <QByteArray>
#include <QString>

class AppEnv;

namespace PrecheckLog {

// The info line of a pre-bill printed or cancelled ("printed", "cancel") on
// an order, with the user who did it.
void write(AppEnv *env, int orderNumber, const QString &what, const QByteArray &file);

} // namespace PrecheckLog
