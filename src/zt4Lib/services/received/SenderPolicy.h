#pragma once

#include <QString>
#include <QStringList>

// Who sent a received table, and every choice in which what the back office
// sends and what another terminal of the point sends are written differently.
// Each difference between the two roads is one named choice here, read where
// the rows are checked and written (ReceivedTables and the two writers).
class SenderPolicy
{
public:
    enum class Sender { BackOffice, Peer };

    static SenderPolicy backOffice();
    // A terminal of the point, named as its message's seal proved it (ProvenMessage;
    // empty: unnamed). main: the sender is the point's main terminal.
    static SenderPolicy peer(const QString &named = QString(), bool main = false);

    Sender sender() const { return m_sender; }
    // The sender as the log names it.
    const QString &label() const { return m_label; }
    // The uuid of the terminal a peer's message names (`tr-<uuid>`); empty for
    // the back office, which carries every terminal's rows. A payment a peer
    // sends is that terminal's own: another's it never relays.
    const QString &terminal() const { return m_terminal; }

    // Whether a received row of the table is written only over a stored row
    // that is not newer (an equal age is taken); otherwise every row is taken
    // whatever its age. The back office holds the reference tables: its rows
    // of them win. A peer's rows win only by age. The age is judged once, by
    // ReceivedTables::admit() under ReceivedAge's rule.
    bool takesOnlyNotOlder(const QString &table) const;
    // Whether a shift row is judged by HeardShiftJudge before its age: the back
    // office's carrying is what proves a shift, a peer's row is only plausible.
    bool judgesShifts() const { return m_sender == Sender::Peer; }
    // Whether a stored general shift other than the one held here is kept as
    // stored, unless none is held open and the row is a general shift's: a
    // peer's word on another general shift would reopen or rename the
    // point's shift under this terminal. The back office keeps every shift's books.
    bool rewritesOnlyHeldGeneralShift() const { return m_sender == Sender::Peer; }
    // Whether the sender's word alone vouches for a general shift this terminal
    // does not hold: the point's main terminal's, its message proven, does.
    bool vouchesForShifts() const { return m_main; }
    // Whether a stored row of the table is never rewritten by a received one:
    // a cash movement, as a register's fiscal record, is made once and another terminal never remakes it. The
    // back office keeps the books: its id, processing time, changes and
    // removals of a movement are taken.
    bool keepsStoredRows(const QString &table) const;
    // The columns of the table whose values only the back office gives (a
    // guest's bonus balance and discount programme): another sender's row
    // leaves them as stored.
    const QStringList &ownedByBackOffice(const QString &table) const;
    // The columns of the table that the sender's row never lowers (a keg's
    // used volume only grows by what is poured): a lower value stays as stored.
    const QStringList &neverLowered(const QString &table) const;
    // Whether a stored row with a change of this terminal still waiting in the
    // queue keeps its version: the back office's answer holds that row as it
    // was before the change reached it. A peer's row is newer news.
    bool keepsRowsWithWaitingChanges() const;
    // Whether the orders recalculated are those of the rows that changed a
    // table only: the back office's answer also repeats this terminal's own
    // rows as it sent them. A peer's message is its news, all of it.
    bool recalculatesChangedRowsOnly() const;
    // Whether the rows of a receipt the sender claims paid may hold this
    // terminal's own lines as it holds them, which the payer may never have
    // had: the back office's answer repeats what it holds, a late line of
    // this terminal's beside the payer's. A peer's message carries the
    // payer's own rows alone.
    bool repeatsOwnRows() const;
    // Whether the sender relays the payments of every terminal of the point:
    // the back office does. A peer sends its own alone: a new payment it
    // brings of another terminal counts for nothing and is kept out.
    bool relaysEveryTerminalsPayments() const;
    // Whether the paid total of a receipt the sender claims paid is the
    // payer's word on what its payments cover: the back office keeps one
    // version of a paid receipt, the payer's. A peer's total is weighed
    // against the lines its message carries.
    bool vouchesForPaidTotal() const;
    // Whether the documents the rows wrote are marked as heard, so that this terminal's first
    // change of one goes out whole (HeardRows): the back office may hold nothing of a peer's row
    // yet, and takes a newer row of changed columns alone before its maker's whole one.
    bool marksRowsHeard() const { return m_sender == Sender::Peer; }

private:
    SenderPolicy(Sender sender, QString label);

    Sender m_sender;
    QString m_label;
    QString m_terminal;
    bool m_main = false;
};
