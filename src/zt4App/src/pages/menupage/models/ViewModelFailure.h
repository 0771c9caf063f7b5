#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QByteArray>

// The lists that answer their load with a future end it like the other lists
// end their reloads: a failed load is a warning in the log, the future ends
// normally and the rows stay as they were.
namespace ViewModelFailure {

inline VoidFuture logged(VoidFuture load, const QByteArray &file, const QByteArray &function, int line)
{
    return load.onFailed([file, function, line](const AppException &exception) {
        Logger::debugInfo(AsyncSQLQuery::failureText(exception), file, function, line, Logger::Warning);
    });
}

} // namespace ViewModelFailure
