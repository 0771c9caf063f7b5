#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>

// Drops a notification whose text was seen less than `window` seconds ago.
// Only hashes are kept; every repetition restarts the window.
class PushDecimator
{
public:
    using Clock = std::function<QDateTime()>;

    explicit PushDecimator(int window, Clock clock = {});

    bool isDecimation(const QString &text);
    static quint64 hashText(const QString &text);
    void cleanup();
    qsizetype size() const { return m_memory.size(); }

private:
    QDateTime now() const;

    int m_window;
    Clock m_clock;
    QMap<quint64, QDateTime> m_memory;
};
