#pragma once

#include <QString>

// Named places where a payment or a flow's writes may be cut short by a
// power cut. They do nothing unless the environment variable ZT4_CRASH_POINT
// names the place:
// then the process kills itself at once with SIGKILL, so a test can check
// what a real crash there leaves in the database. "place#n" names the n-th
// time the place is reached.
//
// ZT4_DISK_FULL_AT names a place from which on the payment's writes fail as
// on a full disk, until the process ends, so a test can check what a disk
// filling up in the middle of a payment leaves.
namespace CrashPoint {

inline constexpr const char *kVariable = "ZT4_CRASH_POINT";
inline constexpr const char *kDiskFullVariable = "ZT4_DISK_FULL_AT";

// Kills the process when the variable names this place; fills the disk when
// the other one does.
void hit(const QString &name);

// Whether a write must fail as on a full disk.
bool diskFull();

} // namespace CrashPoint
