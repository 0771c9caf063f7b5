#pragma once

#include <QByteArray>

// A fixed-capacity circular byte buffer in which a serial device reassembles
// its frames: once full, each new byte overwrites the oldest. Positions are
// logical: 0 is the oldest stored byte.
class RingBuffer
{
public:
    explicit RingBuffer(int capacity);

    void append(const char &byte);
    void append(const QByteArray &bytes);
    void clear();

    int size() const;
    // The first (oldest) occurrence of the pattern, or -1.
    int findCircular(const QByteArray &pattern) const;
    // A negative pos counts from the newest byte; a negative count takes
    // everything to the newest byte; the answer never runs past the newest.
    QByteArray mid(int pos, int count) const;
    // The n newest bytes, oldest first.
    QByteArray last(int n) const;

private:
    char at(int logical) const;

    int m_capacity;
    int m_start = 0;
    int m_end = 0;
    bool m_full = false;
    QByteArray m_storage;
};
