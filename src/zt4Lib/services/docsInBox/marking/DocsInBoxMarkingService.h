#pragma once

#include "core/Futures.h"
#include "core/IService.h"
#include "shared/DocsInBoxMarkingModel.h"

#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QTimer>

#include <atomic>

class AppEnv;
class IDocsInBoxMarkingApi;
class LogicService;
class Nomenclature;
class ReceiptItem;

// Draught-beer marking through the integrator. Mirrors each marking-enabled
// legal entity's dish list into `docs_in_box_marking` and adds its draught
// list to the tap and keg tables, at run and then every marking refresh period;
// a light-alcohol line takes its dish's GTIN from the local table. Refresh
// failures only reach the log: sales go on with the rows last stored.
class DocsInBoxMarkingService : public IService
{
    Q_OBJECT
public:
    using Client = QSharedPointer<IDocsInBoxMarkingApi>;
    // Keyed by legal entity id, read in ascending order: a later entity's dish wins.
    using Clients = QMap<int, Client>;

    DocsInBoxMarkingService(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~DocsInBoxMarkingService() override;

    // Off, lines keep their marking code as they are (tests of other flows).
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Puts the GTIN of the line's dish (its nomenclature, or its recipe for a
    // nomenclature sold by recipe) into the line's marking code, writes the
    // line and queues it. Raises TextException when the dish or its GTIN is
    // unknown. Runs on the calling pool thread, from the local table alone.
    void insertGtin(const Nomenclature &nomenclature, ReceiptItem &item);

    // Start one refresh on the pool and answer its end; nobody needs to wait.
    VoidFuture selectDishes();
    VoidFuture selectDrafts();

    // The clients of the last refresh, shared with the refreshes that hold them.
    Clients clients() const;
    const QTimer *refreshTimer() const { return &m_timer; }

public Q_SLOTS:
    // Rebuilds the clients, starts the timer once in the service's life and refreshes now.
    void run() override;
    void stop() override;
    // A tick: rebuilds the clients from the configuration as it stands and refreshes.
    void startTimer();

private:
    void initApis();
    void refreshDishes(const Clients &clients);
    void refreshDrafts(const Clients &clients);
    // Keeps a refresh for the destructor to wait for.
    VoidFuture kept(const VoidFuture &refresh);

    AppEnv *m_env;
    LogicService *m_logic;
    DocsInBoxMarkingModel m_model;
    QTimer m_timer;
    bool m_timerNotStarted = true;
    // Between run() and stop(): a changed configuration refreshes at once.
    bool m_running = false;
    mutable QMutex m_clientsLock;
    // Swapped whole by a run; a refresh keeps the map it started with.
    Clients m_clients;
    std::atomic<bool> m_enabled{true};
    // The refreshes started on the GUI thread, finished ones dropped as new ones start.
    QList<VoidFuture> m_refreshes;
};
