#pragma once

#include "StatusResponse.h"
#include "core/IService.h"

#include <QByteArray>
#include <QFuture>

// The local marking modules as the check queue sees them.
class IMarkirovkaOfflineService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    // The module's verdict on the identification part of a code; without a
    // module for the legal entity, the empty verdict.
    virtual QFuture<MarkirovkaOfflineResponse> checkCisCode(const QByteArray &code, int legalEntityId) = 0;
    // True when a module client exists for the legal entity.
    virtual bool isEnableByLegalEnityId(int legalEntityId) const = 0;
};
