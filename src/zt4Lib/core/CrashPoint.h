#pragma once

#include <QString>

// Named places where a payment or a flow's writes may be cut short by a
// power cut. They do nothing unless the environment variable ZT4_CRASH_POINT
// names the place:
// then the process kills itself at once with SIGKILL, so a test can check
// what a real crash there leaves in the database.
namespace CrashPoint {

inline constexpr const char *kVariable = "ZT4_CRASH_POINT";

// Kills the process when the variable names this place.
void hit(const QString &name);

} // namespace CrashPoint
