#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Change messages refused only for want of their senders' keys, kept to be judged again once
// the keys come. Bounded by count and bytes per sender and in all; past a bound the oldest goes
// first (the sender's own, or the oldest of all), so a flood of made-up senders, or of messages
// in one sender's name, neither fills memory nor pushes out more than its share. Kept in memory
// alone: what anyone with the broker's login says is never written to disk unproven, and a
// restart that loses them asks the back office to catch up at its first connection.
// Not thread-safe: its owner's mutex guards it.
class HeldMessages
{
public:
    static constexpr int senderCountBound = 256;
    static constexpr qsizetype senderByteBound = 8 * 1024 * 1024;
    static constexpr int countBound = 1024;
    static constexpr qsizetype byteBound = 16 * 1024 * 1024;

    struct Message
    {
        // The sender's uuid, as its "from" names it: unproven until judged.
        QString sender;
        QString topic;
        QByteArray payload;
    };

    // Held as the newest; false when it alone is past its sender's bound. Those dropped to make
    // room are added to `dropped`, oldest first.
    bool hold(const Message &message, QList<Message> *dropped);
    // The messages of the senders `keyed` answers true for, taken out in the order held.
    QList<Message> take(const std::function<bool(const QString &sender)> &keyed);
    int count() const { return int(m_messages.size()); }
    qsizetype bytes() const { return m_bytes; }

private:
    struct Tally
    {
        int count = 0;
        qsizetype bytes = 0;
    };
    void drop(qsizetype index, QList<Message> *dropped);

    // Oldest first.
    QList<Message> m_messages;
    QHash<QString, Tally> m_ofSender;
    qsizetype m_bytes = 0;
};
