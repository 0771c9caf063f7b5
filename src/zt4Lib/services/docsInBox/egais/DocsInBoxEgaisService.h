#pragma once

#include "IDocsInBoxEgaisService.h"

#include <atomic>

class AppEnv;

// The EGAIS side of the integrator as far as the terminal keeps it today: each
// report becomes one entry of the integrator outbox (`docs_in_box`), left for
// the exchange with the integrator to send. Reporting is switched off until
// that exchange is in place; while it is off, every call does nothing.
class DocsInBoxEgaisService : public IDocsInBoxEgaisService
{
    Q_OBJECT
public:
    explicit DocsInBoxEgaisService(AppEnv *env, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    void sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    VoidFuture deleteOrder(const QString &receiptUuid) override;
    void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) override;
    VoidFuture changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                 const QString &receiptUuid) override;
    // The terminal has no exchange with the integrator yet: a legal entity
    // with an integrator entry is refused outright rather than sold as if
    // reported; one without an entry needs no report at all.
    VoidFuture closeOrder(const QString &receiptUuid, const QString &kktName) override;
    VoidFuture returnOrder(const QString &receiptUuid) override;

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    // Writes one outbox entry on the calling thread; raises the database failure.
    void record(const QString &operation, const QString &receiptUuid, int nomenclatureId,
                const QString &itemUuid) const;

    // Raises the refusal when the receipt's legal entity reports to EGAIS.
    void refuseReported(const QString &receiptUuid) const;

    AppEnv *m_env;
    std::atomic<bool> m_enabled{false};
};
