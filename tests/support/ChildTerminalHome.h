#pragma once

// The home of a terminal ("aaaa") that a test kills as a child program and then opens in its own
// process, on the point of the payment crash scenario, beside the hall terminal whose key the
// back office carried before, and a back office of the test's. For a test class to inherit
// beside QObject.
#include "services/mqtt/MessageProof.h"
#include "support/DbTestSupport.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"

#include <QJSEngine>
#include <QTemporaryDir>

#include <memory>

struct ChildTerminalHome
{
    static inline const QString kHere = QStringLiteral("aaaa");
    static inline const QString kThere = QStringLiteral("hall");

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    std::unique_ptr<SyncDbBackOffice> m_office;
    PointKeys::Peer m_hall{kThere};

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }

    // A new home and back office; false when either could not be had.
    bool makeHome()
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        return m_office->port() != 0 && m_home->isValid();
    }
    // The terminal on its point.db as it lies, nothing looked for.
    void open()
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
        m_core->env()->terminalUuid.set(kHere);
        PaymentCrashScenario::enter(*m_core);
    }
    void stop() { TerminalTurns::stop(m_core, m_js, m_callback); }
    // The hall's key, as the back office carried it.
    bool trustHall()
    {
        return SellFixtures::exec(db(), QStringLiteral("INSERT INTO config (key, value) VALUES (?, ?)"),
                                  {MessageProof::keyConfigPrefix + kThere, QString::fromLatin1(m_hall.key().toBase64())});
    }
    void leaveHome()
    {
        stop();
        m_home.reset();
        m_office.reset();
    }
};
