#include "services/device/RingBuffer.h"

#include <algorithm>

RingBuffer::RingBuffer(int capacity) : m_capacity(capacity), m_storage(capacity, '\0')
{
}

void RingBuffer::append(const char &byte)
{
    m_storage[m_end] = byte;
    m_end = (m_end + 1) % m_capacity;
    if (m_full)
        m_start = (m_start + 1) % m_capacity;
    else
        m_full = m_end == m_start;
}

void RingBuffer::append(const QByteArray &bytes)
{
    for (const char byte : bytes)
        append(byte);
}

void RingBuffer::clear()
{
    m_start = 0;
    m_end = 0;
    m_full = false;
}

int RingBuffer::size() const
{
    if (m_full)
        return m_capacity;
    return m_end >= m_start ? m_end - m_start : m_end - m_start + m_capacity;
}

char RingBuffer::at(int logical) const
{
    return m_storage.at((m_start + logical) % m_capacity);
}

int RingBuffer::findCircular(const QByteArray &pattern) const
{
    const int m = int(pattern.size());
    const int n = size();
    if (m == 0 || n == 0 || n < m)
        return -1;
    for (int i = 0; i <= n - m; ++i) {
        int j = 0;
        while (j < m && at(i + j) == pattern.at(j))
            ++j;
        if (j == m)
            return i;
    }
    return -1;
}

QByteArray RingBuffer::mid(int pos, int count) const
{
    const int n = size();
    if (count == 0 || n == 0)
        return {};
    if (pos < 0)
        pos = std::max(pos + n, 0);
    pos %= n;
    if (count < 0 || count > n - pos)
        count = n - pos;
    QByteArray out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(at(pos + i));
    return out;
}

QByteArray RingBuffer::last(int n) const
{
    const int k = std::min(n, size());
    return mid(size() - k, k);
}
