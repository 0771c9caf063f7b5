#include "ClientLogic.h"

ClientLogic::ClientLogic(const QString &clientUuid)
    : m_clientUuid(clientUuid)
{
}
