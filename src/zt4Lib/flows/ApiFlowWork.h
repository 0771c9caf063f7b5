#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"

#include <QJsonObject>

// The flows that answer with a back-office request of the login service.
namespace ApiFlowWork {

// success(answer) on the answer, [message, description] on a failure of the
// exception family; steps run where the answer completes, nothing waits.
template <typename Success>
QFuture<FlowResult> answer(APIFuture request, const QByteArray &file, Success success)
{
    return request.then(success).onFailed([file](const AppException &e) -> FlowResult {
        Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), file, "run", __LINE__,
                          Logger::Warning);
        return {QJSValue(e.message()), QJSValue(e.description())};
    });
}

} // namespace ApiFlowWork
