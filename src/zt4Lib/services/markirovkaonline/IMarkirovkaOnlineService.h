#pragma once

#include "MarkirovkaOnlineResponse.h"
#include "core/IService.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

// The online marking-code check as the check queue and the keg action see it.
class IMarkirovkaOnlineService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    // code is the Base64 text of the scanned bytes. Failures arrive in the
    // future: TextException, MarkOnlineException or NetworkException.
    virtual QFuture<MarkirovkaOnlineResponse> checkMarkCode(int legalEntityId, const QString &fiscalDriveNumber,
                                                            const QByteArray &code) = 0;
};
