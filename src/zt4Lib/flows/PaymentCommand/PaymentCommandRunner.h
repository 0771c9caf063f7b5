#pragma once

#include "IPaymentCommand.h"
#include "core/Futures.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// Runs a payment's commands one at a time and, when one fails, undoes the ones
// already done in reverse order. Nothing waits: each step starts from the
// continuation of the one before it, so a queue runs to its end even on a pool
// of two threads.
//
// Answers [] when every command succeeded, else [message, ""] for a failure
// list and [message, description] for an AppException. A failed down() is
// logged and the walk goes on. Once a command has passed the point of no
// return (a fiscal document exists), a failure undoes nothing: the commands
// that run after failures (queueing for the back office) still run, and the
// failure is answered.
class PaymentCommandRunner
{
public:
    struct Options
    {
        // The command whose up() failed is undone too, first of all.
        bool undoFailed = false;
        // Called when the queue has run empty and after an undo walk (starts the exchange).
        std::function<void()> finished;
        // Opens a trace scope around each step.
        bool traceSteps = false;
        // A down() that fails stops the undo walk and its failure is answered:
        // what it could not take back must not be contradicted by undoing the
        // commands before it.
        bool stopUndoOnFailure = false;
    };

    PaymentCommandRunner();
    explicit PaymentCommandRunner(Options options);
    ~PaymentCommandRunner();

    PaymentCommandRunner(const PaymentCommandRunner &) = delete;
    PaymentCommandRunner &operator=(const PaymentCommandRunner &) = delete;

    // Takes the command over; it runs after those appended before it.
    void append(IPaymentCommand *command);
    // Work run before the first command (fixing the receipts, say); a
    // non-empty answer ends the run with it and nothing is undone.
    void setPrepare(std::function<QFuture<FlowResult>()> prepare) { m_prepare = std::move(prepare); }

    // Starts the queue and answers its outcome. Called once; the runner must
    // outlive the answer.
    QFuture<FlowResult> run();

    // The names of the queued commands, in order (for tests and logs).
    QStringList names() const;

    // What a failure list answers when it has no usable message.
    static QString genericFailure();

private:
    struct Run;

    void next(const std::shared_ptr<Run> &run);
    void afterUp(const std::shared_ptr<Run> &run, IPaymentCommand *command, QFuture<FlowResult> done);
    void fail(const std::shared_ptr<Run> &run, IPaymentCommand *command, const FlowResult &answer);
    void undo(const std::shared_ptr<Run> &run);
    // After a failed down(): goes on with the walk, or ends it answering the failure.
    void undoFailed(const std::shared_ptr<Run> &run, const QString &message, const QString &description);
    void finishing(const std::shared_ptr<Run> &run);
    void end(const std::shared_ptr<Run> &run);
    bool pointOfNoReturn() const;

    Options m_options;
    std::function<QFuture<FlowResult>()> m_prepare;
    std::vector<std::unique_ptr<IPaymentCommand>> m_owned;
    QList<IPaymentCommand *> m_pending;
    QList<IPaymentCommand *> m_done;
    QList<IPaymentCommand *> m_ran;
};
