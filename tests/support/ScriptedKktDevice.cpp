#include "ScriptedKktDevice.h"

#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

ScriptedKktDevice::ScriptedKktDevice(const QString &deviceName, const QJsonObject &settings, int infoTasks)
    : Kkt::IDevice(settings, AtolDevice)
    , m_now(QDateTime::currentDateTime())
    , m_status(new Kkt::CustomTask(QStringLiteral("Status"), QJsonObject{}))
{
    name = deviceName;
    for (int i = 0; i < infoTasks; ++i)
        m_info.append(QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QStringLiteral("Info%1").arg(i + 1), QJsonObject{})));
}

QFuture<QJsonObject> ScriptedKktDevice::ofdDiagnostics()
{
    return QtFuture::makeReadyFuture(QJsonObject{});
}

QFuture<bool> ScriptedKktDevice::kktConnect()
{
    ++connectCalls;
    if (failConnects > 0) {
        --failConnects;
        if (reportFailedConnect)
            setConnected(false);
        return QtFuture::makeReadyFuture(false);
    }
    setConnected(true);
    return QtFuture::makeReadyFuture(true);
}

QFuture<bool> ScriptedKktDevice::kktDisconnect()
{
    ++disconnectCalls;
    setConnected(false);
    return QtFuture::makeReadyFuture(true);
}

void ScriptedKktDevice::waitBeforeRetry(int ms, std::function<void()> next)
{
    waits.append(ms);
    m_now = m_now.addMSecs(ms);
    QTimer::singleShot(0, this, std::move(next));
}

void ScriptedKktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    setBusy(true);
    executed.append(task->getNameTask());
    QString journalUuid;
    if (task->isJournal) {
        journalUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Q_EMIT taskStartExecute(journalUuid, task->getNameTask(), QJsonDocument(QJsonObject{{QStringLiteral("type"), task->type}}));
    }
    const Answer answer = answers.value(task->getNameTask(), Answer{QJsonObject{{QStringLiteral("ok"), true}}, 0, QString()});
    switch (reply) {
    case Reply::AtOnce:
        finish(task, journalUuid, answer);
        break;
    case Reply::FromPool:
        (void)QtConcurrent::run([this, task, journalUuid, answer] { finish(task, journalUuid, answer); });
        break;
    case Reply::Held:
        running.append(task);
        m_journalUuids.insert(task.data(), journalUuid);
        break;
    }
}

void ScriptedKktDevice::answerRunning(const Answer &answer)
{
    if (running.isEmpty())
        return;
    const QSharedPointer<Kkt::ITask> task = running.takeFirst();
    finish(task, m_journalUuids.take(task.data()), answer);
}

void ScriptedKktDevice::finish(const QSharedPointer<Kkt::ITask> &task, const QString &journalUuid, const Answer &answer)
{
    const QJsonDocument doc(answer.answer);
    if (task->isJournal)
        Q_EMIT taskEndExecute(journalUuid, doc, answer.errorCode, answer.error);
    Q_EMIT _taskExecuted(task, doc, answer.errorCode, answer.error);
    setBusy(false);
}
