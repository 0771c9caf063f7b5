#pragma once

#include "services/kkt/base/ITask.h"

#include <QSharedPointer>
#include <QString>

class AppEnv;

namespace Kkt {
class AbstractService;
}

// One register task sent to the register of every legal entity at once, as
// the shift flows open and close their fiscal shifts. Every register is asked,
// whatever another one answers; the failures are read only once all have
// answered, so the user sees each register's reason, in the order they came.
namespace ShiftRegisterFanOut {

// Sends the task to the register of every valid legal entity of the
// environment's list (the row count is read again at every turn) and waits for
// every answer. When any register failed, raises a TextException with the
// title and one line per failure ("message" then "description", each line
// ending in "\n"). Registers that succeeded are not compensated. Waits, so
// only pool work calls it.
void exec(AppEnv *env, Kkt::AbstractService *kkt, const QSharedPointer<Kkt::ITask> &task, const QString &title);

} // namespace ShiftRegisterFanOut
