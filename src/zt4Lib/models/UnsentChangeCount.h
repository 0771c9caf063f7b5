#pragma once

#include <QSet>
#include <QtGlobal>

// The number of unsent changes as the change queue's model shows it, kept on
// the GUI thread from two sources that arrive in any order: one increment per
// change written, and recounts of the tables.
//
// Every write carries a stamp (1, 2, ...) taken right after its row went in;
// every recount carries its serial and the last stamp taken before its select
// ran, so it has seen exactly the writes up to that stamp. An increment the
// applied recount already saw is not added again, and one that came after it
// is kept when a recount that did not see it arrives later.
class UnsentChangeCount
{
public:
    int value() const { return m_value; }

    // A write with this stamp; false when the applied recount already counted it.
    bool addWrite(quint64 stamp);
    // The serial-th recount counted `counted` changes and saw the writes up to
    // `seenWrites`; false when a later recount was applied first.
    bool applyRecount(quint64 serial, quint64 seenWrites, int counted);

private:
    int m_value = 0;
    quint64 m_recount = 0;
    quint64 m_seenWrites = 0;
    // Stamps added since the applied recount, all above m_seenWrites.
    QSet<quint64> m_addedSince;
};
