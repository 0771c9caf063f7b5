#pragma once

#include "records/Client.h"
#include "records/Discount.h"

#include <QFuture>
#include <QList>
#include <QString>

// Reads the loyalty clients. A value that holds only its key; every call runs
// one SELECT (see QueryAnswers.h for threads and failures).
class ClientLogic
{
public:
    explicit ClientLogic(const QString &clientUuid);

    QString clientUuid() const { return m_clientUuid; }

    // The client row, soft-deleted or not.
    QFuture<Client> client() const;
    // Every live client, inactive ones included. The key is not used.
    QFuture<QList<Client>> clients() const;
    // The client's discount whatever its state; callers read its own flags.
    QFuture<Discount> discount() const;

private:
    QString m_clientUuid;
};
