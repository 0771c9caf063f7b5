#include "PushDecimator.h"

#include <QHash>

PushDecimator::PushDecimator(int window, Clock clock)
    : m_window(window), m_clock(std::move(clock))
{
}

QDateTime PushDecimator::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

quint64 PushDecimator::hashText(const QString &text)
{
    return static_cast<quint64>(qHash(text, 0));
}

bool PushDecimator::isDecimation(const QString &text)
{
    const quint64 h = hashText(text);
    const QDateTime current = now();
    auto it = m_memory.find(h);
    if (it != m_memory.end() && it.value().secsTo(current) < m_window) {
        it.value() = current;
        return true;
    }
    m_memory.insert(h, current);
    cleanup();
    return false;
}

void PushDecimator::cleanup()
{
    const QDateTime current = now();
    for (auto it = m_memory.begin(); it != m_memory.end();) {
        if (it.value().secsTo(current) > 2 * m_window)
            it = m_memory.erase(it);
        else
            ++it;
    }
}
