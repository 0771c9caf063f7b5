#pragma once

#include "IDocsInBoxEgaisService.h"

#include <QStringList>

#include <atomic>

// The integrator's EGAIS service as far as the order flows need it. The
// exchange with the integrator is not built yet: while switched off (the
// default) a report is dropped; switched on, it is announced through
// `reported` with the receipts' and items' uuids, for whoever sends it on.
class DocsInBoxEgaisService : public IDocsInBoxEgaisService
{
    Q_OBJECT
public:
    explicit DocsInBoxEgaisService(QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const;

    void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) override;

Q_SIGNALS:
    void reported(const QStringList &receiptUuids, const QStringList &itemUuids);

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    std::atomic<bool> m_enabled{false};
};
