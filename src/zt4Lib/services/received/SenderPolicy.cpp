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

SenderPolicy SenderPolicy::peer(const QString &named, bool main)
{
    // Only a message whose seal proved its sender reaches the received rows: the name is that sender's.
    SenderPolicy policy(Sender::Peer, named.isEmpty() ? QStringLiteral("an unnamed peer") : QStringLiteral("peer %1").arg(named));
    static const QString prefix = QStringLiteral("tr-");
    if (named.startsWith(prefix))
        policy.m_terminal = named.mid(prefix.size());
    policy.m_main = main;
    return policy;
}

bool SenderPolicy::takesOnlyNotOlder(const QString &table) const
{
    if (m_sender == Sender::Peer)
        return true;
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

bool SenderPolicy::relaysEveryTerminalsPayments() const
{
    return m_sender == Sender::BackOffice;
}

bool SenderPolicy::vouchesForPaidTotal() const
{
    return m_sender == Sender::BackOffice;
}

bool SenderPolicy::keepsStoredRows(const QString &table) const
{
    return m_sender == Sender::Peer && (table == QLatin1String("shift_transaction") || table == QLatin1String("receipt_fiscal"));
}

const QStringList &SenderPolicy::ownedByBackOffice(const QString &table) const
{
    static const QStringList none;
    static const QStringList balances{QStringLiteral("bonus_balance"), QStringLiteral("discount_id")};
    return m_sender == Sender::Peer && table == QLatin1String("client") ? balances : none;
}

const QStringList &SenderPolicy::neverLowered(const QString &table) const
{
    static const QStringList none;
    static const QStringList poured{QStringLiteral("used_quantity")};
    return m_sender == Sender::Peer && table == QLatin1String("keg") ? poured : none;
}
