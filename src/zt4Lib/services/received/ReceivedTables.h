#pragma once

#include "records/Shift.h"
#include "services/received/ReceivedRowCheck.h"
#include "services/received/SenderPolicy.h"
#include "services/received/StoredRows.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppEnv;
class LogicService;
class MathCoreService;

// The one road of the rows another writer sends, the back office's answer or
// a peer terminal's change message: each row is checked (ReceivedRowCheck),
// the sender's writer writes what is admitted, the kegs whose actions arrived
// are counted and queued anew, a receipt open here that the sender paid
// leaves its late lines (PaidElsewhere), what was added to an order after
// its payment becomes an order of its own (LateOrders), and the orders the rows touched are
// recalculated (PeerRecalculation). Where the senders differ, the policy
// names the choice.
//
// One object per answer or message, on the pool thread that writes it:
// store() writes it whole, in one transaction, by the one writer of received
// rows (ReceivedRowWriter). A kill at any point, or a failure that ends the
// transaction, leaves none of it; the caller asks it again (the exchange's
// window stays, the broker road asks a catch-up). A row its table cannot take
// keeps only itself out, and a failed finish() step is logged: the rest is
// committed. What follows the commit is the road's ReceivedFollowUp. The steps store() takes, in this order: begin() and end()
// around each table's write, admit() for each of its rows, finish() once
// after the last table.
class ReceivedTables
{
public:
    enum class Verdict {
        // The check keeps the row out.
        Refuse,
        // The stored row keeps its version: a change of this terminal waits
        // for it, or the table's rows stay as made.
        KeepStored,
        // The stored row is newer (ReceivedAge): it stays.
        Older,
        // Written over whatever is stored: the age is judged here, once.
        Write,
    };
    static bool writes(Verdict verdict) { return verdict == Verdict::Write; }

    // `tables`: the whole answer or message (arrays by table name), whose
    // claims that a receipt or an order open here was settled are judged by
    // what it carries, and which the check reads ahead where a row is weighed
    // against others. Without the engine (logic or math null), nothing is
    // recalculated.
    ReceivedTables(SenderPolicy policy, const QJsonObject &tables, AppEnv *env, LogicService *logic = nullptr,
                   MathCoreService *math = nullptr);

    const SenderPolicy &policy() const { return m_policy; }

    struct Table
    {
        QString name;
        QJsonArray received;
        // The rows admitted and written, whether or not they changed the table.
        QJsonArray written;
        QJsonArray changed;
    };
    // What a road adds to the write, each called on the writing thread inside its transaction.
    struct Hooks
    {
        // The rows of the table with a change of this terminal still waiting in the queue.
        std::function<QSet<QString>(QSqlDatabase &db, const QString &table)> waiting;
        // Before a table's rows are written.
        std::function<void(const QString &table)> before;
        // After a table's rows are written; what it tells others waits for
        // the commit (SqlTransaction::afterCommit).
        std::function<void(const Table &table)> after;
    };
    struct Stored
    {
        // The tables that had rows, in the order written.
        QList<Table> tables;
        // What the user hears of (finish()).
        QStringList told;
        // The shift rows written, as stored once written: the environment's shifts follow them.
        QList<Shift> shifts;
    };
    // The tables of `order` that the message holds, in that order, then
    // finish(), in one transaction on the calling thread's connection; a
    // table the schema lacks is passed over. Throws the failure that rolled
    // it back: nothing of the message is stored, nobody is told of any of it.
    // The terminal's own writes go first: a writer of this terminal that waits
    // for the lock meanwhile has it at once, as the message's transaction is
    // rolled back whole and the message written again after it, judged anew
    // (WriteTurn). After kLetGoAtMost such turns the message keeps the lock,
    // and the writers wait their turn behind it; only where the message waits
    // for a flow's key (an order it recalculates) it still lets go, as the
    // writer waiting may hold that key.
    Stored store(const QStringList &order, const Hooks &hooks = {});

    static constexpr int kLetGoAtMost = 5;

private:
    // How many rows are written between two looks for a writer waiting.
    static constexpr qsizetype kRowsBetweenLooks = 32;

    // store(), letting the lock go to a waiting writer at most `letGo` more
    // times between its rows; always where it waits for a flow's key
    // (WriteTurn::waitingForOwnLock), which that writer may hold.
    Stored store(const QStringList &order, const Hooks &hooks, int letGo);
    // One try of the whole message in one transaction, `outermost` when it is
    // no caller's; throws WriteTurn::LetGo (all of it rolled back) where it
    // gives way to a waiting writer.
    Stored storeOnce(const QStringList &order, const Hooks &hooks, bool outermost, bool mayLetGo);
    // Before a table's rows are written; `columns`: the table's.
    void begin(const QString &table, const QStringList &columns, const QJsonArray &rows);
    // One row of the table, before the writer sees it; `waitingHere` holds the uuids of the table's rows
    // with a change of this terminal still waiting in the queue. The row
    // loses the columns its sender may not give (SenderPolicy::ownedByBackOffice).
    // A peer's shift row is judged by HeardShiftJudge first.
    // The policy's rule of age is applied here for both roads: the payer's
    // rows of a receipt paid elsewhere, and an order row that closes an order
    // its receipts prove paid, are taken whatever their age.
    Verdict admit(const QString &table, QJsonObject &row, const QSet<QString> &waitingHere = {});
    // After the table was written: `written` holds the rows that changed it.
    // The rows written are announced once they are committed, the same way
    // for both roads: the orders and receipts they name by their store's
    // keyed signal. The views of the tables follow in the road's step after the
    // commit (ReceivedFollowUp).
    void end(const QString &table, const QJsonArray &received, const QJsonArray &written);
    // After the last table: answers what the user hears of: the orders whose
    // receipts, paid elsewhere, lost a line here, those whose settling was
    // refused, and the receipts paid here and elsewhere too. A failure of
    // either step is logged and leaves the written rows as they are.
    QStringList finish();

    // The stored row as the message's rows so far left it (StoredRows), its `updated_at` and the
    // columns the policy guards among its columns; none where nothing is stored.
    std::optional<QJsonObject> stored(const QString &table, const QString &uuid) { return m_stored.row(table, uuid); }
    Verdict judgedByAge(const QString &table, QJsonObject &row, bool whateverAge);
    // The rule of age would keep the row out: a stored row of its uuid is newer.
    bool olderThanStored(const QString &table, const QJsonObject &row);
    void announce(const QString &table, const QJsonArray &written) const;
    static QList<Shift> storedShifts(const QJsonArray &written);
    // A peer's row of a stored general shift other than the one held here (SenderPolicy::rewritesOnlyHeldGeneralShift()).
    bool rewritesOtherGeneralShift(const QJsonObject &row);
    // A new line of a receipt settled here goes to the receipt LateOrders derives for it.
    void redirectLateLine(const QString &table, QJsonObject &row);
    // An order row kept out (older than the stored one, a change of this terminal waits for it,
    // or the check refuses the rest of it) that carries a printed number not known here, or a
    // lower one, still brings that number: a guest holds it on paper. The row is cut to its uuid
    // and that number.
    bool bringsPrintedNumber(const QString &table, QJsonObject &row);
    // After the order rows are written: an order holding a printed number that its row did not
    // carry (another number, no printed number) or that an older row brought goes out again, so
    // the row's sender and whoever took the row (the back office) take the printed number too.
    // So does one whose sender's latest row here was kept out under another number: the back
    // office takes a payer's row whatever its age, number and all.
    void sendPrintedNumbersAnew(const QJsonArray &received, const QJsonArray &written);

    SenderPolicy m_policy;
    QJsonObject m_tables;
    AppEnv *m_env;
    LogicService *m_logic;
    MathCoreService *m_math;
    // What the rule of age, the merge and the check weigh a row against, as the writer leaves it.
    StoredRows m_stored;
    ReceivedRowCheck m_check;
    // The stored used volumes of the kegs whose actions the current table brings.
    QHash<QString, double> m_kegsBefore;
    // The orders whose printed number an older row brought (bringsPrintedNumber()).
    QSet<QString> m_printedBrought;
    // The lines redirected from each settled receipt, by its uuid.
    QHash<QString, QSet<QString>> m_lateLines;
    // The rows whose orders are recalculated, by table.
    QJsonObject m_recalculated;
};
