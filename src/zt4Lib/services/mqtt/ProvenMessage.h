#pragma once

#include <QJsonObject>
#include <QString>

// A message of the point whose seal proved its sender: only MessageProof makes one, so a
// road that takes it knows who spoke without trusting a name in the message.
class ProvenMessage
{
public:
    // "tr-" and the sender's uuid, as its seal and its "from" say.
    const QString &from() const { return m_from; }
    // The message's members, its seal left out.
    const QJsonObject &object() const { return m_object; }

private:
    friend class MessageProof;
    // The one road that hands on a part of a proven message: the general shift a heartbeat named.
    friend class MqttSyncDBService;
    // The same sender's word on a part of what it said.
    ProvenMessage part(const QJsonObject &object) const { return ProvenMessage(m_from, object); }

    ProvenMessage(const QString &from, const QJsonObject &object)
        : m_from(from)
        , m_object(object)
    {
    }

    QString m_from;
    QJsonObject m_object;
};
