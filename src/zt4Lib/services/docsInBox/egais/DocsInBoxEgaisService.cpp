#include "DocsInBoxEgaisService.h"

#include "core/Logger.h"

DocsInBoxEgaisService::DocsInBoxEgaisService(QObject *parent) : IDocsInBoxEgaisService(parent) {}

void DocsInBoxEgaisService::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool DocsInBoxEgaisService::isEnabled() const
{
    return m_enabled;
}

void DocsInBoxEgaisService::sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items)
{
    if (!m_enabled)
        return;
    QStringList receiptUuids;
    for (const Receipt &receipt : receipts)
        receiptUuids << receipt.uuid;
    QStringList itemUuids;
    for (const ReceiptItem &item : items)
        itemUuids << item.uuid;
    Logger::debugInfo(QStringLiteral("egais report of %1 receipts, %2 items").arg(receipts.size()).arg(items.size()),
                      ZT_FILE, "sendDxbxInfoForReceipts", __LINE__, Logger::Info);
    Q_EMIT reported(receiptUuids, itemUuids);
}
