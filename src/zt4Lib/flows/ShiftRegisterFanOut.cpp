#include "ShiftRegisterFanOut.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"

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

} // namespace

void exec(AppEnv *env, Kkt::AbstractService *kkt, const QSharedPointer<Kkt::ITask> &task, const QString &title)
{
    auto failures = std::make_shared<Failures>();
    QList<QFuture<void>> pending;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        const LegalEntity entity = env->legalEntityModel.at(row);
        if (!entity.isValid())
            continue;
        pending << kkt->exec(entity.id, task)
                       .then([](const QJsonObject &) {})
                       .onFailed([failures](const AppException &e) { failures->add(e.message() + e.description()); })
                       .onFailed([name = task->getNameTask()] {
                           // Outside the exception family: counted as answered.
                           Logger::debugInfo(QStringLiteral("register failed %1 without a reason").arg(name), ZT_FILE,
                                             "exec", __LINE__, Logger::Warning);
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
