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
// An open or a close stopped halfway leaves some registers done: a register
// that refuses the task but already reports the shift wanted counts as done,
// so the same open or close can be run again to the end.
namespace ShiftRegisterFanOut {

// Sends the task to the register of every valid legal entity of the
// environment's list (the row count is read again at every turn) and waits for
// every answer. A register that answered with a refusal is asked its shift:
// when it reports doneState ("opened", "closed"; empty asks nothing) the
// refusal is no failure. When any register failed, raises a TextException
// with the title and one line per failure: the register's name (the legal
// entity's without a register), ": ", then "message" and "description", each
// line ending in "\n". Registers that succeeded are not compensated. Waits,
// so only pool work calls it. With registeredOnly, a legal entity without a
// register here is left out instead of failing. With askFirst, each register
// is asked its shift before the task, and one that reports doneState already
// gets no task.
void exec(AppEnv *env, Kkt::AbstractService *kkt, const QSharedPointer<Kkt::ITask> &task, const QString &title,
          const QString &doneState, bool registeredOnly = false, bool askFirst = false);

} // namespace ShiftRegisterFanOut
