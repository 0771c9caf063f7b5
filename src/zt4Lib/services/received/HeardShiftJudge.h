#pragma once

#include <QJsonObject>
#include <QString>

// Whether a shift row heard from a peer (a change message or a heartbeat's
// general shift) may be written. Its sender is proven, yet a terminal only
// says what it holds, which the back office may never have carried (a clock
// set wrong, a data folder put back from an old copy, a shift opened off the
// network), and a written general shift is what the terminal joins, sells in,
// stops orders for (the later of two open shifts) and advertises in its own
// heartbeats. So a heard row is written only when it is plausible:
// - no time of it lies ahead of this terminal's clock by more than the skew;
// - a general shift this terminal does not hold yet is written only on the
//   word of the point's main terminal, as the back office names it, its
//   message proven to be its own (the terminal that is not the main one holds
//   the point's shift without the back office); the back office's exchange
//   carries it otherwise. An order of it proves nothing: any proven terminal
//   can make one up beside its shift. Any other heard opening never becomes a
//   row, so it never replaces, stops or is joined instead of the shift held
//   here, and a flood of made-up shifts stores nothing.
// Rows of a shift stored here follow the received-row rules as before. Asked by
// ReceivedTables::admit() for a peer's shift rows (SenderPolicy::judgesShifts()).
namespace HeardShiftJudge {

// Two terminals' clocks may differ by this much.
constexpr qint64 kClockSkewSeconds = 300;

// Why the row is not plausible by its own times; empty when it is. now is
// this terminal's clock.
QString implausibleTimes(const QJsonObject &row, qint64 now);

// Why the row may not be written; empty when it may. storedHere: this terminal
// has a row of the shift. fromMain: the point's main terminal sent it.
QString refusal(const QJsonObject &row, bool storedHere, qint64 now, bool fromMain = false);

// Why a heard row may not close the shift stored here as `storedType`, open when `storedClosedAt`
// is 0; empty when it may. Only the main terminal closes the point's general shift (the back
// office's exchange, which keeps the books, closes it too): a proven terminal that is not the main
// one would close it for every terminal. Where no main terminal is named, none is.
QString closeRefusal(const QJsonObject &row, const QString &storedType, qint64 storedClosedAt, bool fromMain);

} // namespace HeardShiftJudge
