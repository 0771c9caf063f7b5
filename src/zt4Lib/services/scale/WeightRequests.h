#pragma once

#include "services/scale/IWeightResponse.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>

// The weight requests a scale has not answered yet, oldest first. A request
// unanswered within replyTimeoutMs fails with "Весы не отвечают" and leaves
// the queue, so requests never pile up behind a silent scale and a late
// reply never answers a newer request much later. Requests still waiting
// when the queue goes are dropped: their futures are cancelled.
class WeightRequests
{
public:
    static constexpr int replyTimeoutMs = 2000;

    // The time-outs run on the context's thread and stop with it.
    explicit WeightRequests(QObject *context);
    ~WeightRequests();

    WeightRequests(const WeightRequests &) = delete;
    WeightRequests &operator=(const WeightRequests &) = delete;

    QFuture<WeightAnswer> add();
    bool isEmpty() const { return m_pending.isEmpty(); }
    int size() const { return int(m_pending.size()); }
    void answerOldest(const WeightAnswer &answer);
    // Each waiting request gets its own answer from make().
    void answerAll(const std::function<WeightAnswer()> &make);
    // A reply that is no reading fails the requests it would have answered.
    void failOldest(const QString &message);
    void failAll(const QString &message);
    // Called after each request that timed out has failed.
    void setOnTimeout(std::function<void()> onTimeout) { m_onTimeout = std::move(onTimeout); }

    // A finished future failing with the text.
    static QFuture<WeightAnswer> failed(const QString &message);

private:
    struct Pending
    {
        quint64 id = 0;
        std::shared_ptr<QPromise<WeightAnswer>> promise;
    };

    void expire(quint64 id);

    QObject *m_context;
    QList<Pending> m_pending;
    quint64 m_nextId = 1;
    std::function<void()> m_onTimeout;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
