#include "StepChain.h"

#include "core/exceptions/AppException.h"

#include <QPromise>

#include <exception>
#include <memory>

namespace {

struct ChainState
{
    QList<StepChain::Step> steps;
    QList<StepChain::Failure> failures;
    QPromise<QList<StepChain::Failure>> promise;
};

// Rethrows what the future ended with and turns it into a failure, if any.
bool failureOf(const QString &step, const std::function<void()> &wait, StepChain::Failure *failure)
{
    try {
        wait();
        return false;
    } catch (const AppException &e) {
        *failure = {step, true, false, e.message(), e.description()};
    } catch (const std::exception &e) {
        *failure = {step, false, false, QString::fromLocal8Bit(e.what()), QString()};
    } catch (...) {
        *failure = {step, false, false, QString(), QString()};
    }
    return true;
}

void runFrom(const std::shared_ptr<ChainState> &state, qsizetype index)
{
    if (index >= state->steps.size()) {
        state->promise.addResult(state->failures);
        state->promise.finish();
        return;
    }
    const StepChain::Step &step = state->steps.at(index);
    VoidFuture future;
    StepChain::Failure failure;
    if (failureOf(step.name, [&] { future = step.start(); }, &failure)) {
        state->failures.append(failure);
        runFrom(state, index + 1);
        return;
    }
    const QString name = step.name;
    future
        .then([state, index, name](VoidFuture done) {
            StepChain::Failure failure;
            if (failureOf(name, [&] { done.waitForFinished(); }, &failure))
                state->failures.append(failure);
            runFrom(state, index + 1);
        })
        .onCanceled([state, index, name] {
            StepChain::Failure failure;
            failure.step = name;
            failure.cancelled = true;
            state->failures.append(failure);
            runFrom(state, index + 1);
        });
}

} // namespace

QFuture<QList<StepChain::Failure>> StepChain::run(QList<Step> steps)
{
    auto state = std::make_shared<ChainState>();
    state->steps = std::move(steps);
    state->promise.start();
    QFuture<QList<Failure>> answer = state->promise.future();
    runFrom(state, 0);
    return answer;
}
