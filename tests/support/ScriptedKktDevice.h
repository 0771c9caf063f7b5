#pragma once

#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/IDevice.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QStringList>

#include <functional>

// A register whose behaviour a test writes down: how many connects fail,
// what each task answers and when, and a clock and connect waits the test
// moves by hand, so the 30 s status rule and the doubling waits need no sleep.
class ScriptedKktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    enum class Reply {
        // Answered inside taskExecute, before the tick ends.
        AtOnce,
        // Answered from a pool thread.
        FromPool,
        // Left running until the test calls answerRunning().
        Held,
    };

    struct Answer
    {
        QJsonObject answer;
        int errorCode = 0;
        QString error;
    };

    explicit ScriptedKktDevice(const QString &name = QStringLiteral("ККТ-1"), const QJsonObject &settings = {},
                               int infoTasks = 2);

    // --- Script ----------------------------------------------------------
    int failConnects = 0;
    // A connect that yields false still reports the lost connection, as a
    // real device does; set to false for one that reports nothing.
    bool reportFailedConnect = true;
    Reply reply = Reply::AtOnce;
    // By task name; tasks without an entry answer {"ok": true} with code 0.
    QHash<QString, Answer> answers;
    void setConstConnectionFlag(bool value) { setConstConnection(value); }
    // The clock the status rule reads; starts at construction time.
    void advanceClock(qint64 ms) { m_now = m_now.addMSecs(ms); }

    // --- What happened ---------------------------------------------------
    int connectCalls = 0;
    int disconnectCalls = 0;
    QList<int> waits;
    QStringList executed;
    QList<QSharedPointer<Kkt::ITask>> running;

    // Answers the oldest held task.
    void answerRunning(const Answer &answer);
    QSharedPointer<Kkt::ITask> statusTask() const { return m_status; }
    QList<QSharedPointer<Kkt::ITask>> infoTasks() const { return m_info; }

    QFuture<QJsonObject> ofdDiagnostics() override;

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override { return m_info; }
    QSharedPointer<Kkt::ITask> statusCommand() const override { return m_status; }
    QDateTime currentDateTime() const override { return m_now; }
    void waitBeforeRetry(int ms, std::function<void()> next) override;

private:
    void finish(const QSharedPointer<Kkt::ITask> &task, const QString &journalUuid, const Answer &answer);

    QDateTime m_now;
    QSharedPointer<Kkt::ITask> m_status;
    QList<QSharedPointer<Kkt::ITask>> m_info;
    QHash<Kkt::ITask *, QString> m_journalUuids;
};
