#pragma once

#include "DocsInBoxEgaisManager.h"
#include "IDocsInBoxEgaisService.h"
#include "shared/DocsInBoxEgaisClients.h"
#include "shared/DocsInBoxEgaisRepeater.h"

#include <atomic>

class AppEnv;
class DocsInBoxModel;
class LogicService;
namespace Printing {
class IPrintService;
}

// Reports the sale of strong alcohol to EGAIS through the integrator of each
// legal entity that has EGAIS enabled. Every operation is first written to the
// outbox as "pending" and then sent at once, unless an earlier operation of
// the same product (item changes) or receipt (order operations) is still
// unsent: then the repeater sends it in order. A legal entity without a client
// gets nothing written. The configuration is read at run.
class DocsInBoxEgaisService : public IDocsInBoxEgaisService
{
    Q_OBJECT
public:
    DocsInBoxEgaisService(AppEnv *env, LogicService *logic, Printing::IPrintService *print,
                          QObject *parent = nullptr);
    ~DocsInBoxEgaisService() override;

    // On the calling pool thread; return when the operations they started have
    // finished and raise their failure (TextException).
    void sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    void sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) override;

    VoidFuture addReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                              const QString &receiptUuid) override;
    VoidFuture changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                 const QString &receiptUuid) override;
    VoidFuture deleteReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                 const QString &receiptUuid) override;
    VoidFuture closeOrder(const QString &receiptUuid, const QString &kktName) override;
    VoidFuture deleteOrder(const QString &receiptUuid) override;
    VoidFuture returnOrder(const QString &receiptUuid) override;

    // The replay period the next run starts the repeater with; 0 (the
    // default) takes the configuration's.
    void setReplayPeriod(int periodMs) { m_replayPeriodMs = periodMs; }
    DocsInBoxEgaisRepeater *repeater() { return &m_repeater; }
    bool hasClient(int legalEntityId) const { return !m_clients.client(legalEntityId).isNull(); }

public Q_SLOTS:
    void run() override;
    // Stops the repeater (waiting for a run in progress) and drops the clients.
    void stop() override;

private:
    enum class ItemCall { Add, Change, Delete };

    void initApis();
    void afterCleanup(quint64 generation, const QString &failure);
    void itemOperation(ItemCall call, const Nomenclature &nomenclature, const QString &itemUuid,
                       const QString &receiptUuid);
    void closeOrderNow(const QString &receiptUuid, const QString &cashMachine);
    void deleteOrderNow(const QString &receiptUuid);
    void returnOrderNow(const QString &receiptUuid);
    void printSlip(const QString &url) const;

    AppEnv *m_env;
    DocsInBoxModel *m_outbox;
    LogicService *m_logic;
    Printing::IPrintService *m_print;
    DocsInBoxEgaisClients m_clients;
    DocsInBoxEgaisManager m_manager;
    DocsInBoxEgaisRepeater m_repeater;
    std::atomic<int> m_replayPeriodMs{0};
    // A cleanup that ends after a stop or a later run starts nothing.
    std::atomic<quint64> m_generation{0};
    bool m_demoProvided = false;
    // Between run() and stop(): a changed configuration runs it again.
    bool m_running = false;
};
