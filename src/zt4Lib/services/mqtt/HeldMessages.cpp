#include "HeldMessages.h"

bool HeldMessages::hold(const Message &message, QList<Message> *dropped)
{
    if (message.payload.size() > senderByteBound) {
        dropped->append(message);
        return false;
    }
    m_messages.append(message);
    Tally &tally = m_ofSender[message.sender];
    ++tally.count;
    tally.bytes += message.payload.size();
    m_bytes += message.payload.size();
    // The sender's oldest make room first: its name flooded pushes out none of another's.
    for (qsizetype at = 0; tally.count > senderCountBound || tally.bytes > senderByteBound; ++at) {
        if (m_messages.at(at).sender == message.sender)
            drop(at--, dropped);
    }
    while (m_messages.size() > countBound || m_bytes > byteBound)
        drop(0, dropped);
    return true;
}

QList<HeldMessages::Message> HeldMessages::take(const std::function<bool(const QString &sender)> &keyed)
{
    QList<Message> taken;
    QList<Message> kept;
    for (Message &message : m_messages) {
        if (keyed(message.sender)) {
            Tally &tally = m_ofSender[message.sender];
            --tally.count;
            tally.bytes -= message.payload.size();
            m_bytes -= message.payload.size();
            taken.append(std::move(message));
        } else {
            kept.append(std::move(message));
        }
    }
    m_messages = std::move(kept);
    for (auto it = m_ofSender.begin(); it != m_ofSender.end();)
        it = it->count == 0 ? m_ofSender.erase(it) : std::next(it);
    return taken;
}

void HeldMessages::drop(qsizetype index, QList<Message> *dropped)
{
    Message message = m_messages.takeAt(index);
    auto tally = m_ofSender.find(message.sender);
    --tally->count;
    tally->bytes -= message.payload.size();
    m_bytes -= message.payload.size();
    if (tally->count == 0)
        m_ofSender.erase(tally);
    dropped->append(std::move(message));
}
