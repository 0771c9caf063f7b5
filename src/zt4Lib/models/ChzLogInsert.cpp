#include "ChzLogInsert.h"

#include "ChzLogModel.h"
#include "core/Logger.h"
#include "repositories/EntityRepo.h"

#include <QPointer>

VoidFuture ChzLogInsert::insert(ChzLogModel *model, const ChzLog &log)
{
    if (!log.isValid()) {
        // An empty answer would otherwise take the empty key and refuse every later empty answer.
        ZT_LOG(QStringLiteral("no request id: nothing to log"), "insert", Logger::Debug);
        return QtFuture::makeReadyFuture();
    }
    QPointer<ChzLogModel> guard(model);
    return EntityRepo::insert(&log).then([guard] {
        ZT_SCOPE("operator()");
        if (guard)
            guard->update();
    });
}
