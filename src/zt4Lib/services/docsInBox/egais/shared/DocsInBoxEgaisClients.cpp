#include "DocsInBoxEgaisClients.h"

#include "services/docsInBox/egais/IDocsInBoxEgaisApi.h"

#include <QMutexLocker>

DocsInBoxEgaisClients::Client DocsInBoxEgaisClients::client(int legalEntityId) const
{
    QMutexLocker lock(&m_mutex);
    return m_clients.value(legalEntityId);
}

bool DocsInBoxEgaisClients::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_clients.isEmpty();
}

void DocsInBoxEgaisClients::insert(int legalEntityId, Client client)
{
    QMutexLocker lock(&m_mutex);
    m_clients.insert(legalEntityId, std::move(client));
}

void DocsInBoxEgaisClients::clear()
{
    QHash<int, Client> dropped;
    {
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_clients);
    }
}
