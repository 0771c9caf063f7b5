#include "RepeatKktTaskFlow.h"

#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"

#include <QMetaObject>
#include <QObject>

RepeatKktTaskFlow::RepeatKktTaskFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("repeat_kkt_task_flow")),
      taskUuid(args.value(QStringLiteral("uuid")).toString()),
      task(std::make_shared<KktTask>())
{
}

QFuture<FlowResult> RepeatKktTaskFlow::run()
{
    ZT_SCOPE("run");
    *task = env->kktTaskModel.byUuid(taskUuid);
    if (task->uuid.isEmpty())
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Задача не найдена"))});
    // A task the register carried out is done: sending it again would print a second document.
    if (task->is_completed)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Задача уже выполнена"))});
    if (!kktService)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Не удалось повторить задачу"))});

    KktTaskModel *journal = &env->kktTaskModel;
    std::shared_ptr<KktTask> record = task;
    return kktService->repeatTask(record->kkt_uuid, record->uuid, record.get())
        .then([journal, record]() {
            ZT_SCOPE("repeated");
            // The journal reloads on its own thread; nobody waits for it.
            QMetaObject::invokeMethod(journal, [journal] { journal->update(QString()); });
            return FlowResult{QJSValue(false)};
        })
        .onFailed([](const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, "run",
                              __LINE__, Logger::Warning);
            return FlowResult{QJSValue(QObject::tr("Не удалось повторить задачу"))};
        });
}
