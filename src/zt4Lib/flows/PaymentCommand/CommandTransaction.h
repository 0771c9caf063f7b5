#pragma once

#include "db/SqlTransaction.h"

// Holds the rows one payment command writes together: opened on the pool
// thread that runs the command, committed by commit() or rolled back when it
// goes out of scope (a failure, a crash). The terminals and the screens hear
// of its changes only once it has committed.
using CommandTransaction = SqlTransaction;
