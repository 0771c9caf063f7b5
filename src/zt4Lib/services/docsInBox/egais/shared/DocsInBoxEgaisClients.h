#pragma once

#include <QHash>
#include <QMutex>
#include <QSharedPointer>

class IDocsInBoxEgaisApi;

// The integrator clients of the legal entities with EGAIS enabled, keyed by
// legal entity id. Handed out as shared handles, so a client stays alive for an
// operation or a run that took it even after the table was emptied or refilled.
class DocsInBoxEgaisClients
{
public:
    using Client = QSharedPointer<IDocsInBoxEgaisApi>;

    Client client(int legalEntityId) const;
    bool isEmpty() const;
    void insert(int legalEntityId, Client client);
    void clear();

private:
    mutable QMutex m_mutex;
    QHash<int, Client> m_clients;
};
