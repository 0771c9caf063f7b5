#pragma once

#include "env/EnvVariable.h"
#include "records/Shift.h"
#include "records/ShiftAmount.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

class AppEnv;

// What the shift and cash flows share: amounts as the dialogs send them, the
// counted cash of a shift, and the hand-over of shift changes to the GUI
// thread, which alone writes the environment.
namespace ShiftFlowWork {

// Kopecks of a JSON amount, rounded to the nearest kopeck: the dialogs
// multiply roubles by 100, which leaves 1998.9999 for 1999 kopecks. A value
// that is not a number, or lies outside 32 bits once rounded, reads as 0.
int kopecks(const QJsonValue &value);

// Kopecks as a cashier reads them: "11 986,50 ₽", thousands grouped by a
// space, a decimal comma, whatever the locale.
QString moneyText(qint64 kopecks);

struct CashCount
{
    // One per object of the array, in array order.
    QList<ShiftAmount> amounts;
    int sum = 0;

    // The rows as the amount store takes them; they stay this count's.
    QList<ShiftAmount *> pointers();
};

// The counted cash of a shift: one amount of the type per object element
// ("legalEntityId", "amount"); other elements are skipped. Each amount gets a
// new uuid and the current time.
CashCount countCash(const QJsonArray &cash, const QString &shiftUuid, const QString &type);

// Runs change on the GUI thread and returns once it has run: a flow answers
// only after the environment holds its shifts. Waits, so only pool work calls it.
void onGuiThread(AppEnv *env, const std::function<void(AppEnv *)> &change);

// Makes the variable hold the closed shift, on the GUI thread. The variable
// ignores a shift with the uuid and update time it holds, and a close in the
// second of the last update keeps that time: then the closed record goes in
// first with a stamp one second earlier, then as it is.
void holdClosed(EnvVariable<Shift> &variable, const Shift &closed);

// A general shift takes transactions for a day from its opening.
constexpr qint64 kGeneralShiftSeconds = 86400;

// Whether the environment holding this general shift takes one heard from a
// peer or the back office in its place: its own row's changes, or an open
// shift while it holds none open (or one whose day is over). Never one open
// shift for another: a second open shift of the point is refused new orders
// instead (logged here).
bool takesHeardGeneral(const Shift &held, const Shift &heard);

// Names both open general shifts of the point, the earlier opened first, and
// which one is to be closed.
QString twoOpenGenerals(const Shift &earlier, const Shift &later);

// The same for the shift held here and one heard, when both are open general
// shifts of one day; empty otherwise.
QString twoOpenAt(const Shift &held, const Shift &heard);

// The user's names for a flow's log line, as the debug stream writes them.
QString userLine(const QString &what, AppEnv *env);

} // namespace ShiftFlowWork
