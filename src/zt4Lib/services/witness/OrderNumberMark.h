#pragma once

#include <QString>

// The highest order number this terminal gave in a shift, kept beside the settings, outside the
// data folder. A database put back from a copy lacks the orders made since; while the terminal is
// restored, a new order is numbered past the mark, so it never takes a number that went out on a
// ticket, a pre-bill or a receipt after the copy. Any thread; a file replaced whole by rename.
namespace OrderNumberMark {

// The file; by default beside the settings.
QString file();
// The mark of the shift; 0 when the file holds another shift's or none.
int floorOf(const QString &shiftUuid);
// The number went to an order of the shift.
void gave(const QString &shiftUuid, int number);

} // namespace OrderNumberMark
