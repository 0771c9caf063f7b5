#pragma once

#include "base/IOISMResponse.h"

#include <QByteArray>
#include <QFuture>
#include <QList>

namespace Kkt {
class AbstractService;
}

// The marking check queue's way to the registers: one code checked on the
// register of a legal entity, a list accepted before a sale, and every
// register's code buffer emptied. Each request is a fresh journalled task.
class KktKmCheck
{
public:
    // The service is borrowed and must outlive the checker.
    explicit KktKmCheck(Kkt::AbstractService *service);

    // The register's verdict; the caller takes and deletes the response.
    QFuture<IOISMResponse *> check(int legalEntityId, const QByteArray &code);
    QFuture<void> acceptList(int legalEntityId, const QList<QByteArray> &codes);
    // Clears every register's buffer, then cancels any open check on each;
    // never fails because of a register.
    QFuture<void> clear();

private:
    Kkt::AbstractService *m_service;
};
