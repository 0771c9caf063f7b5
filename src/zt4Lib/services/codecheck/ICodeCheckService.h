#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QByteArray>
#include <QList>

// The marking check queue as the fiscal sale sees it.
class ICodeCheckService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    // Has the register of the legal entity accept the sale's codes.
    virtual VoidFuture acceptKmList(int legalEntityId, const QList<QByteArray> &codes) = 0;
};
