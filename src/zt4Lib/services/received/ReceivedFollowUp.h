#pragma once

#include "records/Shift.h"
#include "services/received/ReceivedTables.h"

#include <QList>
#include <QObject>
#include <QString>

class AppEnv;

// The one step after a received answer or message was committed, on the GUI thread, for both
// roads (the back office's exchange and a peer's change message), given what was stored:
//
// - the environment's shifts follow the shift rows stored: the held shifts' own rows first (a
//   close is held closed as one made here, a newer row taken), then any other general shift
//   stored open and opened after the held one, in the order opened, taken where the held one
//   gives way to it (ShiftFlowWork::takesHeardGeneral); two open side by side are named to the
//   cashier;
// - every view of the tables whose rows changed something here is read again once, by the
//   environment's one table list (AppEnv::updateModels);
// - each such table is announced once (tableWritten) for the followers;
// - the cashier hears what the rows told (told).
//
// A road adds what is its own alone: the exchange's window, the broker road's rows passed on to
// the back office, and what its signals mean to whoever follows a close.
class ReceivedFollowUp : public QObject
{
    Q_OBJECT
public:
    explicit ReceivedFollowUp(AppEnv *env, QObject *parent = nullptr);

    void follow(const ReceivedTables::Stored &stored);

Q_SIGNALS:
    // The general shift held here opened or closed by the rows.
    void generalShiftOpened();
    void generalShiftClosed();
    // A general shift whose row carried its close, as stored closed (whether held here or not).
    void closeCarried(const Shift &closed);
    // A text for the cashier: two open general shifts, a receipt paid elsewhere, a late order.
    void told(const QString &text);
    // Rows of the table changed something here, after the commit.
    void tableWritten(const QString &table);

private:
    void takeShifts(const ReceivedTables::Stored &stored);

    AppEnv *m_env;
};
