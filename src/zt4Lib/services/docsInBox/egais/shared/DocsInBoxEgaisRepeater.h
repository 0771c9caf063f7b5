#pragma once

#include "services/docsInBox/egais/DocsInBox.h"

#include <QFuture>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

class DocsInBoxEgaisClients;
class DocsInBoxEgaisManager;
class IDocsInBoxEgaisApi;
class LogicService;
class Nomenclature;

// Replays the unsent outbox rows of the last day, oldest first, through the
// executor, each with its legal entity's client. A row waits while an earlier
// row of its product (item changes and removals) or of its receipt (order
// operations) is unsent. Runs never overlap: a tick while a run is busy does
// nothing.
class DocsInBoxEgaisRepeater : public QObject
{
    Q_OBJECT
public:
    DocsInBoxEgaisRepeater(DocsInBoxEgaisManager *manager, LogicService *logic, DocsInBoxEgaisClients *clients,
                           QObject *parent = nullptr);
    ~DocsInBoxEgaisRepeater() override;

    // (Re)starts the period on the repeater's thread; the first run follows one period later.
    void start(int periodMs);
    // No further run starts; waits for a run in progress (the GUI thread keeps
    // its events going meanwhile, for the writes the run waits on).
    void stop();

    bool isActive() const { return m_timer.isActive(); }
    // The latest run handed to the pool (finished when none ran yet).
    QFuture<void> currentRun();

public Q_SLOTS:
    // Hands one run to the pool and returns at once.
    void sendInfoRepeat();

private:
    void runOnce();
    void handOver(const DocsInBox &row);
    void waitForRun();

    void addReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row, const Nomenclature &nomenclature);
    void changeReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row, const Nomenclature &nomenclature);
    void deleteReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row, const Nomenclature &nomenclature);
    void closeOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);
    void deleteOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);
    void returnOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);

    // Whether no earlier unsent row of the row's product / receipt holds it back.
    bool productFree(const DocsInBox &row, const Nomenclature &nomenclature) const;
    bool receiptFree(const DocsInBox &row) const;

    QTimer m_timer;
    DocsInBoxEgaisManager *m_manager;
    LogicService *m_logic;
    DocsInBoxEgaisClients *m_clients;
    const QMap<QString, int> m_operations;
    std::atomic<bool> m_busy{false};
    // Set by stop: a run in progress ends after its current row.
    std::atomic<bool> m_stopped{false};
    QMutex m_runMutex;
    QFuture<void> m_run;
};
