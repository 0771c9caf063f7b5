#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

class AppEnv;

// Two terminals of the point that open orders while apart, or in the same
// moment, draw one number. Once both orders are here, each terminal judges
// them by what is stored: an open one whose number nothing printed (no
// pre-bill, kitchen ticket or receipt) takes the shift's next number, beside
// one that holds it (printed, paid or closed) or beside an earlier one (by
// creation time, then uuid); one that holds its number keeps it. Both
// terminals apply the same rule to the same orders, so the one that moves
// moves on its own terminal, the change queued as any edit of it; its cashier
// is told, and the other's in the same words once the new number arrives.
// Where both are printed, both keep their numbers and each cashier is told.
// One order printed apart under two numbers keeps the lower everywhere; the
// cashier whose paper carries the higher is told, once.
// A number printed on any terminal travels with the order (its printed
// number), so every terminal counts it printed and none moves it.
// Lives on the GUI thread; the work runs on the pool.
class HeardOrderNumbers : public QObject
{
    Q_OBJECT
public:
    explicit HeardOrderNumbers(AppEnv *env, QObject *parent = nullptr);

    // Whose order moved and whose keeps the number, as this terminal sees them: each cashier reads
    // the same move named from its side.
    static QString movedText(int from, int to, bool movedHere, bool heldHere);
    static QString bothPrintedText(int number);
    // The number printed here gave way to a lower one printed elsewhere for the same order.
    static QString gaveWayText(int from, int to);
    // Before a pre-bill or a kitchen ticket carries the order's number: an order that would yield
    // its number by the rule above (whichever terminal made it) takes the shift's next number
    // first, queued as any edit, so a number printed is one order's. Answers whether it moved.
    // Pool work on the calling thread's connection.
    static bool yieldBeforePrinting(AppEnv *env, const QString &orderUuid);
    // A pre-bill or a kitchen ticket carried the order's number as stored: it is the guest's from
    // now on, and goes out with the order row the first time. Under the caller's transaction.
    static void printed(AppEnv *env, const QString &orderUuid, qint64 now);
    // The orders hold a printed number that another writer's row did not (its sender and whoever
    // took its row hold another number): each is queued with its number and printed number,
    // stamped now or as late as its stored row, so whoever took the other row takes this one over
    // it. Under the caller's transaction, on its connection.
    static void sendAnew(AppEnv *env, const QStringList &orderUuids, qint64 now);

public Q_SLOTS:
    // Rows were written from elsewhere (a peer's message, the back office's
    // answer); a table other than orders, receipts and their lines changes
    // nothing. Done once the orders numbered anew are stored, queued and shown.
    QFuture<void> heard(const QString &table = QStringLiteral("order"));

Q_SIGNALS:
    // What the cashier is told: an order of this terminal took a new number,
    // or shares its printed number with another terminal's printed order.
    void told(const QString &text);

private:
    AppEnv *m_env;
};
