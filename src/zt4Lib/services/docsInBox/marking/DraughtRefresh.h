#pragma once

#include "records/Keg.h"
#include "records/Tap.h"

#include <QList>

class AppEnv;

// Brings the integrator's draught list into the tap and keg stores. The list
// adds the taps and kegs it names and updates them, matched by the
// integrator's ids; every other tap and keg stays, and each keg keeps its
// volume, its used volume and its actions. What changed is queued for the
// back office. Rows with an empty id, and a keg that would be a second live
// keg on a tap, are refused one by one and logged.
namespace DraughtRefresh {

// On a pool thread. `kegs` carry the id of their tap and are filled as a new
// keg would be stored. Raises AppException when a write fails: then nothing
// of the list is stored.
void merge(AppEnv *env, const QList<Tap> &taps, const QList<Keg> &kegs);

} // namespace DraughtRefresh
