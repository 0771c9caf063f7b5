#include "ShiftRegisterFanOut.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/KktException.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>

namespace ShiftRegisterFanOut {

namespace {

// The answers arrive on the threads that finish them; the caller reads the
// lines only after every answer is in.
struct Failures
{
    QMutex mutex;
    QStringList lines;

    void add(const QString &line)
    {
        QMutexLocker lock(&mutex);
        lines << line;
    }
};

// One register's outcome: empty text when it is done.
struct Outcome
{
    QString text;
    // The register answered the task itself, so it can be asked its shift.
    bool answered = false;
};

} // namespace

void exec(AppEnv *env, Kkt::AbstractService *kkt, const QSharedPointer<Kkt::ITask> &task, const QString &title,
          const QString &doneState, bool registeredOnly, bool askFirst)
{
    auto failures = std::make_shared<Failures>();
    QList<QFuture<void>> pending;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        const LegalEntity entity = env->legalEntityModel.at(row);
        if (!entity.isValid())
            continue;
        const int id = entity.id;
        if (registeredOnly && !kkt->kktByLegalEntity(id))
            continue;
        const QString registerName = kkt->kktNameByLegalEntity(id);
        const QString who = registerName.isEmpty() ? entity.name : registerName;
        if (askFirst && !doneState.isEmpty()) {
            if (kkt->shiftStateNow(id) == doneState) {
                Logger::debugInfo(QStringLiteral("register %1 already has its shift %2: no %3")
                                      .arg(who, doneState, task->getNameTask()),
                                  ZT_FILE, "exec", __LINE__, Logger::Info);
                continue;
            }
        }
        // Built on a pool thread over the registers' answers: on stand-ins, unwrapped the safe way.
        pending << PoolWork::over(kkt->exec(id, task), [kkt, id, doneState, who, failures,
                                                       name = task->getNameTask()](QFuture<QJsonObject> asked) {
            QFuture<Outcome> judged =
                asked.then([](const QJsonObject &) { return Outcome(); })
                    .onCanceled([] {
                        // Dropped unanswered (the register stopped under its task): not reached.
                        const KktException dropped(KktException::NotConnected, 0, QString());
                        return Outcome{dropped.message() + dropped.description(), false};
                    })
                    .onFailed([](const KktException &e) {
                        // A register never reached has nothing more to tell.
                        return Outcome{e.message() + e.description(), e.errorCode() != KktException::NotConnected};
                    })
                    .onFailed([](const AppException &e) { return Outcome{e.message() + e.description(), false}; })
                    .onFailed([name] {
                        // Outside the exception family: counted as answered.
                        Logger::debugInfo(QStringLiteral("register failed %1 without a reason").arg(name), ZT_FILE,
                                          "exec", __LINE__, Logger::Warning);
                        return Outcome();
                    });
            return PoolWork::unwrap(judged.then([kkt, id, doneState, who](const Outcome &outcome) {
                       if (outcome.text.isEmpty() || !outcome.answered || doneState.isEmpty())
                           return QtFuture::makeReadyFuture(outcome);
                       return PoolWork::over(kkt->shiftState(id), [outcome, doneState, who](QFuture<QString> asking) {
                           return asking
                               .then([outcome, doneState, who](const QString &state) {
                                   if (state != doneState)
                                       return outcome;
                                   Logger::debugInfo(QStringLiteral("register %1 already has its shift %2")
                                                         .arg(who, state),
                                                     ZT_FILE, "exec", __LINE__, Logger::Info);
                                   return Outcome();
                               })
                               .onCanceled([outcome] { return outcome; })
                               .onFailed([outcome] { return outcome; });
                       });
                   }))
                .then([failures, who](const Outcome &outcome) {
                    if (!outcome.text.isEmpty())
                        failures->add(who + QStringLiteral(": ") + outcome.text);
                });
        });
    }
    for (QFuture<void> &answer : pending)
        answer.waitForFinished();

    QString joined;
    {
        QMutexLocker lock(&failures->mutex);
        for (const QString &line : std::as_const(failures->lines))
            joined += line + QLatin1Char('\n');
    }
    if (!joined.isEmpty())
        throw TextException(title, joined);
}

} // namespace ShiftRegisterFanOut
