#include "ClientLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kClient = QStringLiteral("SELECT * FROM client WHERE uuid = ?");
const QString kLiveClients = QStringLiteral("SELECT * FROM client c WHERE c.deleted_at IS NULL");
const QString kDiscount = QStringLiteral(
    "SELECT d.* FROM client c INNER JOIN discount d ON d.id = c.discount_id WHERE c.uuid = ?");

} // namespace

ClientLogic::ClientLogic(const QString &clientUuid)
    : m_clientUuid(clientUuid)
{
}

QFuture<Client> ClientLogic::client() const
{
    return firstRecord<Client>(kClient, {m_clientUuid});
}

QFuture<QList<Client>> ClientLogic::clients() const
{
    return recordList<Client>(kLiveClients, {});
}

QFuture<Discount> ClientLogic::discount() const
{
    return firstRecord<Discount>(kDiscount, {m_clientUuid});
}
