#include "services/scale/WeightRequests.h"

#include "core/exceptions/TextException.h"

#include <QCoreApplication>
#include <QTimer>

WeightRequests::WeightRequests(QObject *context) : m_context(context)
{
}

WeightRequests::~WeightRequests()
{
    *m_alive = false;
    // Unfinished promises cancel their futures as they go.
    m_pending.clear();
}

QFuture<WeightAnswer> WeightRequests::add()
{
    auto promise = std::make_shared<QPromise<WeightAnswer>>();
    promise->start();
    const quint64 id = m_nextId++;
    m_pending.append({id, promise});
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(replyTimeoutMs, m_context, [this, alive, id] {
        if (alive.lock())
            expire(id);
    });
    return promise->future();
}

void WeightRequests::answerOldest(const WeightAnswer &answer)
{
    if (m_pending.isEmpty())
        return;
    const Pending request = m_pending.takeFirst();
    request.promise->addResult(answer);
    request.promise->finish();
}

void WeightRequests::answerAll(const std::function<WeightAnswer()> &make)
{
    const QList<Pending> waiting = std::exchange(m_pending, {});
    for (const Pending &request : waiting) {
        request.promise->addResult(make());
        request.promise->finish();
    }
}

void WeightRequests::failOldest(const QString &message)
{
    if (m_pending.isEmpty())
        return;
    const Pending request = m_pending.takeFirst();
    request.promise->setException(TextException(message, QString()));
    request.promise->finish();
}

void WeightRequests::failAll(const QString &message)
{
    const QList<Pending> waiting = std::exchange(m_pending, {});
    for (const Pending &request : waiting) {
        request.promise->setException(TextException(message, QString()));
        request.promise->finish();
    }
}

void WeightRequests::expire(quint64 id)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id != id)
            continue;
        const Pending request = m_pending.takeAt(i);
        request.promise->setException(
            TextException(QCoreApplication::translate("QObject", "Весы не отвечают"), QString()));
        request.promise->finish();
        if (m_onTimeout)
            m_onTimeout();
        return;
    }
}

QFuture<WeightAnswer> WeightRequests::failed(const QString &message)
{
    QPromise<WeightAnswer> promise;
    QFuture<WeightAnswer> future = promise.future();
    promise.start();
    promise.setException(TextException(message, QString()));
    promise.finish();
    return future;
}
