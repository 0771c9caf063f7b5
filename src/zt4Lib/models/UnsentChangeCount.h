#pragma once

#include <QHash>
#include <QtGlobal>

// The number of unsent changes as the change queue's model shows it, kept on
// the GUI thread from two sources that arrive in any order: one step per
// write or mark (rows queued add, rows marked as sent subtract), and recounts
// of the tables.
//
// Every step carries a stamp (1, 2, ...) taken right after its statement ran;
// every recount carries its serial and the last stamp taken before its select
// ran, so it has seen exactly the steps up to that stamp. A step the applied
// recount already saw is not applied again, and one that came after it is kept
// when a recount that did not see it arrives later.
class UnsentChangeCount
{
public:
    int value() const { return qMax(0, m_value); }

    // One queued change with this stamp; false when already counted.
    bool addWrite(quint64 stamp) { return addChange(stamp, 1); }
    // A step of delta changes (negative for changes marked as sent) with this
    // stamp; false when the applied recount already saw it or it came before.
    bool addChange(quint64 stamp, int delta);
    // The serial-th recount counted `counted` changes and saw the steps up to
    // `seenWrites`; false when a later recount was applied first.
    bool applyRecount(quint64 serial, quint64 seenWrites, int counted);
    // While no recount is waiting, every applied step will be seen by any
    // later recount: the steps need not be kept (their sum stays counted).
    void forgetSteps() { m_addedSince.clear(); }
    qsizetype keptSteps() const { return m_addedSince.size(); }

private:
    int m_value = 0;
    quint64 m_recount = 0;
    quint64 m_seenWrites = 0;
    // Steps applied since the applied recount, all stamped above m_seenWrites.
    QHash<quint64, int> m_addedSince;
};
