#pragma once

#include "core/Futures.h"
#include "records/ChzLog.h"

class ChzLogModel;

// Writes one marking check answer into `chz_logs`, then resets the log model
// on its own thread. A second row with a stored request id is refused (the
// write fails); an answer without request id identifies nothing and writes no
// row. Callable from any thread.
class ChzLogInsert
{
public:
    static VoidFuture insert(ChzLogModel *model, const ChzLog &log);
};
