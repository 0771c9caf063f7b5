#include "PendingLines.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {
// Stores kept for the reads that started before them: far more than ever run at once.
constexpr quint64 kKeptStores = 64;
} // namespace

PendingLines::PendingLines(QObject *parent)
    : QObject(parent)
{
}

PendingLines::~PendingLines()
{
    for (const auto &promises : std::as_const(m_waiting)) {
        for (const auto &promise : promises)
            promise->finish();
    }
}

void PendingLines::onGui(std::function<void()> step)
{
    // Queued even on the GUI thread: the three steps of a line keep their order.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void PendingLines::announce(const Line &line)
{
    onGui([this, line] {
        m_lines.append(line);
        Q_EMIT changed(line.orderUuid);
    });
}

void PendingLines::stored(const QString &uuid)
{
    onGui([this, uuid] {
        const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line &l) { return l.uuid == uuid; });
        if (it == m_lines.end())
            return;
        it->storedAt = ++m_sequence;
        const QString order = it->orderUuid;
        m_lines.removeIf([this](const Line &l) { return l.storedAt != 0 && l.storedAt + kKeptStores < m_sequence; });
        Q_EMIT changed(order);
        ended(order);
    });
}

void PendingLines::failed(const QString &uuid)
{
    onGui([this, uuid] {
        const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line &l) { return l.uuid == uuid; });
        if (it == m_lines.end())
            return;
        const QString order = it->orderUuid;
        m_lines.erase(it);
        Q_EMIT changed(order);
        ended(order);
    });
}

QList<PendingLines::Line> PendingLines::of(const QString &orderUuid) const
{
    QList<Line> lines;
    for (const Line &line : m_lines) {
        if (line.orderUuid == orderUuid)
            lines.append(line);
    }
    return lines;
}

bool PendingLines::storing(const QString &orderUuid) const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [&](const Line &l) { return l.orderUuid == orderUuid && l.storedAt == 0; });
}

VoidFuture PendingLines::settled(const QString &orderUuid) const
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (storing(orderUuid))
        m_waiting[orderUuid].append(promise);
    else
        promise->finish();
    return promise->future();
}

void PendingLines::ended(const QString &orderUuid)
{
    if (storing(orderUuid))
        return;
    const QList<std::shared_ptr<QPromise<void>>> waiting = m_waiting.take(orderUuid);
    for (const auto &promise : waiting)
        promise->finish();
}
