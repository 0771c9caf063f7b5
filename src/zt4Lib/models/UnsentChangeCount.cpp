#include "UnsentChangeCount.h"

bool UnsentChangeCount::addWrite(quint64 stamp)
{
    if (stamp <= m_seenWrites || m_addedSince.contains(stamp))
        return false;
    m_addedSince.insert(stamp);
    ++m_value;
    return true;
}

bool UnsentChangeCount::applyRecount(quint64 serial, quint64 seenWrites, int counted)
{
    if (serial <= m_recount)
        return false;
    m_recount = serial;
    // Recounts take their serial and their stamp together, so a later one
    // never saw fewer writes.
    if (seenWrites > m_seenWrites) {
        m_seenWrites = seenWrites;
        m_addedSince.removeIf([seenWrites](quint64 stamp) { return stamp <= seenWrites; });
    }
    m_value = counted + int(m_addedSince.size());
    return true;
}
