#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Sync;

// A data folder put back from a copy holds the books as they stood when the copy
// was taken: the sales, returns and payments made since are at the back office
// and with the point's other terminals alone, and the registers and the card
// terminal hold their documents. Paid here again, they would be charged twice and
// leave the books.
//
// The restored files cannot tell it alone, so witnesses outside the copy count:
// - marks counted twice, in point.db (`config`) and in small files beside the
//   settings, outside the data folder, each replaced whole by rename once the
//   database holds it: the finished exchanges ("exchange_mark") and this
//   terminal's money writes ("money_writes": each batch of its own changes that
//   writes a payment, a sale's or a return's). A database behind a file is a
//   copy; one ahead of it (stopped between the two writes) is none;
// - the point's other terminals, whose heartbeats tell what they last heard of
//   this one, its money writes among it (peerHeard()): more than the database
//   holds is a copy, also when the whole home (settings and marks) was put back;
// - anything else that runs ahead of the database (foundAhead()).
// Once found, the terminal says so at once, and until its own rows are back (an
// exchange asked from the start, or a peer's answer to its catch-up of its own
// rows) payments and returns are refused; orders may still be taken. The
// exchange asks every row until one from the start finished.
//
// check() on the GUI thread at start; the rest from any thread.
class RestoredCopy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool catchingUp READ catchingUp NOTIFY catchingUpChanged FINAL)
public:
    // markFile: the exchange's mark beside the settings, by default defaultMarkFile(); the money
    // writes' mark lies beside it.
    explicit RestoredCopy(QObject *parent = nullptr, QString markFile = QString());

    static QString defaultMarkFile();
    static QString waitingTitle();
    static QString waitingText();

    // Compares the marks on the calling thread's connection. A missing file (a new
    // terminal, new settings) trusts the database.
    void check();
    // Whether the terminal runs on a copy whose rows have not come back yet.
    bool catchingUp() const { return m_catchingUp.load(); }
    // Whether the exchange asks for every row: a copy's last answer is not where its rows start.
    bool asksFromStart() const { return m_fromStart.load(); }

    // A witness outside the copy runs ahead of the database.
    void foundAhead(const QString &witness);

    // After an exchange finished whole, on its thread: the marks move on together;
    // `fromStart`: it asked for every row, so a copy has its rows back.
    void exchanged(bool fromStart);

    // GUI thread: changes of this terminal queued and committed; those that write a payment count.
    void queued(const QList<Sync> &changes);
    // The money writes the database holds, as committed; what this terminal's heartbeat tells.
    qint64 moneyWrites() const { return m_pending->committed.load(); }
    // A peer (`peer`, its sender id) last heard `writes` money writes of this terminal.
    void peerHeard(const QString &peer, qint64 writes);
    // A peer answered the catch-up of this terminal's own rows, and they are stored; `writes`: the
    // money writes its rows hold. Fewer than a witness told leave the rest to the back office.
    void rowsBack(const QString &peer, qint64 writes);

    // A payment or a return: run() once the copy caught up; before, a future failed with the
    // refusal's title and text.
    static QFuture<FlowResult> thenRun(const RestoredCopy *copy, const std::function<QFuture<FlowResult>()> &run);

Q_SIGNALS:
    // From any thread.
    void catchingUpChanged();

private:
    struct Mark
    {
        QString key;
        QString file;
    };
    static qint64 fileMark(const QString &file);
    static bool writeFileMark(const QString &file, qint64 mark);
    // Both halves of the mark, the database first; false when the database refused it.
    static bool keep(const Mark &mark, qint64 value);
    // Rows are back: the money writes' mark takes the highest count any witness told.
    void caughtUp(const QString &how);

    Mark m_exchange;
    Mark m_money;
    std::atomic<bool> m_catchingUp{false};
    std::atomic<bool> m_fromStart{false};
    // The exchange mark both hold, as the exchange's thread last wrote it (or check() read it).
    std::atomic<qint64> m_mark{0};
    // The most any witness told of the money writes.
    std::atomic<qint64> m_toldWrites{0};
    // The money writes on the pool, one at a time in the order counted; shared with those
    // writes, which may end after this object.
    struct Writes
    {
        QMutex mutex;
        // Under the mutex: the count the database holds.
        qint64 counted = 0;
        // The same, read without the mutex.
        std::atomic<qint64> committed{0};
    };
    std::shared_ptr<Writes> m_pending = std::make_shared<Writes>();
    // Each witness logged once.
    QMutex m_witnesses;
    QStringList m_logged;
};
