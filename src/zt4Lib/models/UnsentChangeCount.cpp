#include "UnsentChangeCount.h"

bool UnsentChangeCount::addChange(quint64 stamp, int delta)
{
    if (stamp <= m_seenWrites || m_addedSince.contains(stamp))
        return false;
    m_addedSince.insert(stamp, delta);
    m_value += delta;
    return true;
}

bool UnsentChangeCount::applyRecount(quint64 serial, quint64 seenWrites, int counted)
{
    if (serial <= m_recount)
        return false;
    m_recount = serial;
    // Recounts take their serial and their stamp together, so a later one
    // never saw fewer steps.
    if (seenWrites > m_seenWrites) {
        m_seenWrites = seenWrites;
        m_addedSince.removeIf([seenWrites](const QHash<quint64, int>::iterator &step) { return step.key() <= seenWrites; });
    }
    m_value = counted;
    for (int delta : std::as_const(m_addedSince))
        m_value += delta;
    return true;
}
