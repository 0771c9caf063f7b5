#include "SenderPolicy.h"

#include "records/Order.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <utility>

SenderPolicy::SenderPolicy(Sender sender, QString label) : m_sender(sender), m_label(std::move(label)) {}

SenderPolicy SenderPolicy::backOffice()
{
    return SenderPolicy(Sender::BackOffice, QStringLiteral("the back office"));
}

SenderPolicy SenderPolicy::peer(const QString &named)
{
    return SenderPolicy(Sender::Peer, named.isEmpty() ? QStringLiteral("a peer") : named);
}

bool SenderPolicy::takesOnlyNotOlder(const QString &table) const
{
    if (m_sender == Sender::Peer)
        return table != QLatin1String("shift_transaction");
    return table == Order::staticTableName || table == Receipt::staticTableName
        || table == ReceiptItem::staticTableName || table == ReceiptItemRecipeChange::staticTableName
        || table == QLatin1String("keg_action");
}

bool SenderPolicy::keepsRowsWithWaitingChanges() const
{
    return m_sender == Sender::BackOffice;
}

bool SenderPolicy::recalculatesChangedRowsOnly() const
{
    return m_sender == Sender::BackOffice;
}

bool SenderPolicy::repeatsOwnRows() const
{
    return m_sender == Sender::BackOffice;
}
