#pragma once

#include <QString>

// Query object about one client.
// A value that holds only its key.
class ClientLogic
{
public:
    explicit ClientLogic(const QString &clientUuid);

    QString clientUuid() const { return m_clientUuid; }

private:
    QString m_clientUuid;
};
