#include "PaymentCommandRunner.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"

#include <QObject>
#include <QPromise>
#include <QThreadPool>

struct PaymentCommandRunner::Run
{
    // Made on the caller's thread, finished on the pool.
    PoolWork::HeldPromise<FlowResult> promise;
    FlowResult answer;
    // An exception of no known kind: the undo walk still runs, then the flow's future carries it.
    std::exception_ptr foreign;
    // Commands that still run after a failure past the point of no return.
    QList<IPaymentCommand *> afterFailure;
};

namespace {

QString textOf(const QJSValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// A failure must never read as success: an empty or non-text message would
// pass for one with the caller, so it becomes the generic text.
FlowResult failureAnswer(const QString &message, const QString &description)
{
    const QString text = message.trimmed().isEmpty() ? PaymentCommandRunner::genericFailure() : message;
    return {QJSValue(text), QJSValue(description)};
}

void warn(const QString &text, const QByteArray &function)
{
    Logger::debugInfo(text, ZT_FILE, function, __LINE__, Logger::Warning);
}

// As done.then(ended).onCanceled(canceled), attached safely from any thread:
// a step's future is finished by whatever thread ran it.
template <typename Ended, typename Canceled>
void whenEnded(const QFuture<FlowResult> &done, Ended ended, Canceled canceled)
{
    PoolWork::attach(done, [ended = std::move(ended), canceled = std::move(canceled)](
                               const QFuture<FlowResult> &finished) mutable {
        try {
            if (finished.isCanceled() && !QFutureInterfaceBase::get(finished).hasException())
                canceled();
            else
                ended(finished);
        } catch (...) {
            // As with .then(), where it went to a future no one reads: it must not reach the finishing thread.
            warn(QStringLiteral("a step's continuation failed"), "whenEnded");
        }
    });
}

} // namespace

PaymentCommandRunner::PaymentCommandRunner()
    : PaymentCommandRunner(Options())
{
}

PaymentCommandRunner::PaymentCommandRunner(Options options)
    : m_options(std::move(options))
{
}

PaymentCommandRunner::~PaymentCommandRunner() = default;

void PaymentCommandRunner::append(IPaymentCommand *command)
{
    m_owned.emplace_back(command);
    m_pending.append(command);
}

QStringList PaymentCommandRunner::names() const
{
    QStringList list;
    for (const IPaymentCommand *command : m_pending)
        list << command->getName();
    return list;
}

QString PaymentCommandRunner::genericFailure()
{
    return QObject::tr("Не удалось провести оплату");
}

QFuture<FlowResult> PaymentCommandRunner::run()
{
    auto state = std::make_shared<Run>();
    state->promise.start();
    QFuture<FlowResult> answer = state->promise.future();
    (void)PoolWork::run(QThreadPool::globalInstance(), [this, state] {
        if (!m_prepare) {
            next(state);
            return;
        }
        QFuture<FlowResult> prepared;
        try {
            prepared = m_prepare();
        } catch (const AppException &e) {
            warn(e.message() + QLatin1Char(' ') + e.description(), "prepare");
            state->answer = failureAnswer(e.message(), e.description());
            end(state);
            return;
        }
        whenEnded(
            prepared,
            [this, state](QFuture<FlowResult> done) {
                try {
                    const FlowResult list = done.result();
                    if (list.isEmpty()) {
                        next(state);
                        return;
                    }
                    state->answer = failureAnswer(textOf(list.value(0)), QString());
                } catch (const AppException &e) {
                    warn(e.message() + QLatin1Char(' ') + e.description(), "prepare");
                    state->answer = failureAnswer(e.message(), e.description());
                } catch (...) {
                    state->foreign = std::current_exception();
                }
                end(state);
            },
            [this, state] {
                state->answer = failureAnswer(QString(), QString());
                end(state);
            });
    });
    return answer;
}

void PaymentCommandRunner::next(const std::shared_ptr<Run> &run)
{
    std::unique_ptr<Logger> trace;
    if (m_options.traceSteps)
        trace = std::make_unique<Logger>(ZT_FILE, "operator()", __LINE__);
    if (m_pending.isEmpty()) {
        end(run);
        return;
    }
    IPaymentCommand *command = m_pending.first();
    CrashPoint::hit(QStringLiteral("up:") + command->getName());
    QFuture<FlowResult> done;
    try {
        done = command->up();
    } catch (const AppException &e) {
        m_ran << command;
        warn(e.message() + QLatin1Char(' ') + e.description(), "operator()");
        if (m_options.undoFailed)
            m_done << command;
        fail(run, command, failureAnswer(e.message(), e.description()));
        return;
    } catch (...) {
        m_ran << command;
        run->foreign = std::current_exception();
        if (m_options.undoFailed)
            m_done << command;
        fail(run, command, failureAnswer(QString(), QString()));
        return;
    }
    m_ran << command;
    whenEnded(
        done, [this, run, command](QFuture<FlowResult> finished) { afterUp(run, command, finished); },
        [this, run, command] {
            warn(command->getName() + QStringLiteral(": cancelled"), "operator()");
            if (m_options.undoFailed)
                m_done << command;
            fail(run, command, failureAnswer(QString(), QString()));
        });
}

void PaymentCommandRunner::afterUp(const std::shared_ptr<Run> &run, IPaymentCommand *command,
                                   QFuture<FlowResult> done)
{
    FlowResult answer;
    bool failed = false;
    try {
        const FlowResult list = done.result();
        if (!list.isEmpty()) {
            failed = true;
            answer = failureAnswer(textOf(list.value(0)), command->tellsReason() ? textOf(list.value(1)) : QString());
        }
    } catch (const AppException &e) {
        warn(e.message() + QLatin1Char(' ') + e.description(), "operator()");
        failed = true;
        answer = failureAnswer(e.message(), e.description());
    } catch (...) {
        failed = true;
        run->foreign = std::current_exception();
        answer = failureAnswer(QString(), QString());
    }
    if (m_options.undoFailed)
        m_done << command;
    if (failed) {
        fail(run, command, answer);
        return;
    }
    m_pending.removeFirst();
    if (!m_options.undoFailed)
        m_done << command;
    CrashPoint::hit(QStringLiteral("done:") + command->getName());
    next(run);
}

bool PaymentCommandRunner::pointOfNoReturn() const
{
    for (const IPaymentCommand *command : m_ran) {
        if (command->passedPointOfNoReturn())
            return true;
    }
    return false;
}

void PaymentCommandRunner::fail(const std::shared_ptr<Run> &run, IPaymentCommand *command, const FlowResult &answer)
{
    run->answer = answer;
    if (!pointOfNoReturn()) {
        undo(run);
        return;
    }
    // A fiscal document exists: taking the money or the receipt back now
    // would leave the register and the database telling different stories.
    warn(command->getName() + QStringLiteral(": failed past the point of no return, nothing is undone"), "operator()");
    for (qsizetype i = 1; i < m_pending.size(); ++i) {
        if (m_pending.at(i)->runsAfterFailure())
            run->afterFailure << m_pending.at(i);
    }
    finishing(run);
}

void PaymentCommandRunner::finishing(const std::shared_ptr<Run> &run)
{
    if (run->afterFailure.isEmpty()) {
        end(run);
        return;
    }
    IPaymentCommand *command = run->afterFailure.takeFirst();
    m_ran << command;
    QFuture<FlowResult> done;
    try {
        done = command->up();
    } catch (const AppException &e) {
        warn(command->getName() + QStringLiteral(": ") + e.message(), "operator()");
        finishing(run);
        return;
    } catch (...) {
        warn(command->getName() + QStringLiteral(": unknown failure"), "operator()");
        finishing(run);
        return;
    }
    whenEnded(
        done,
        [this, run, command](QFuture<FlowResult> finished) {
            try {
                const FlowResult list = finished.result();
                if (!list.isEmpty())
                    warn(command->getName() + QStringLiteral(": ") + textOf(list.value(0)), "operator()");
            } catch (...) {
                warn(command->getName() + QStringLiteral(": failed"), "operator()");
            }
            finishing(run);
        },
        [this, run] { finishing(run); });
}

void PaymentCommandRunner::undo(const std::shared_ptr<Run> &run)
{
    if (m_done.isEmpty()) {
        end(run);
        return;
    }
    IPaymentCommand *command = m_done.takeLast();
    CrashPoint::hit(QStringLiteral("down:") + command->getName());
    QFuture<FlowResult> done;
    try {
        done = command->down();
    } catch (const AppException &e) {
        // One step that cannot be undone must not keep the others from being undone.
        warn(command->getName() + QStringLiteral(": undo failed: ") + e.message() + QLatin1Char(' ') + e.description(),
             "downOperations");
        undoFailed(run, e.message(), e.description());
        return;
    } catch (...) {
        warn(command->getName() + QStringLiteral(": undo failed"), "downOperations");
        undoFailed(run, QString(), QString());
        return;
    }
    whenEnded(
        done,
        [this, run, command](QFuture<FlowResult> finished) {
            try {
                const FlowResult list = finished.result();
                if (!list.isEmpty()) {
                    warn(command->getName() + QStringLiteral(": undo failed: ") + textOf(list.value(0)) +
                             QLatin1Char(' ') + textOf(list.value(1)),
                         "downOperations");
                    undoFailed(run, textOf(list.value(0)), textOf(list.value(1)));
                    return;
                }
            } catch (const AppException &e) {
                warn(command->getName() + QStringLiteral(": undo failed: ") + e.message() + QLatin1Char(' ') +
                         e.description(),
                     "downOperations");
                undoFailed(run, e.message(), e.description());
                return;
            } catch (...) {
                warn(command->getName() + QStringLiteral(": undo failed"), "downOperations");
                undoFailed(run, QString(), QString());
                return;
            }
            undo(run);
        },
        [this, run, command] {
            warn(command->getName() + QStringLiteral(": undo cancelled"), "downOperations");
            undoFailed(run, QString(), QString());
        });
}

void PaymentCommandRunner::undoFailed(const std::shared_ptr<Run> &run, const QString &message,
                                      const QString &description)
{
    if (!m_options.stopUndoOnFailure) {
        undo(run);
        return;
    }
    run->answer = failureAnswer(message, description);
    end(run);
}

void PaymentCommandRunner::end(const std::shared_ptr<Run> &run)
{
    if (m_options.finished)
        m_options.finished();
    // The flow may be deleted as soon as the answer is out: nothing of this object is touched after it.
    if (run->foreign)
        run->promise.setException(run->foreign);
    else
        run->promise.addResult(run->answer);
    run->promise.finish();
}
