#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// The change messages of a point's terminals that a peer passes on in its exchange (the request's
// member "relayed", beside the tables): each is its sender's word only. Its own seal is checked with
// the key the back office bound to the terminal it names ("from"), never with the carrier's, and its
// rows are then stored as that sender's own exchange would be; a message whose seal is not its
// sender's (a peer altered a row, or made it up) is refused and reported, nothing of it stored. A
// message is taken once, whoever carries it and however often.
//
// A retired key: the owner retires a terminal's key when the terminal is gone for good or its data
// folder may be in other hands. What that terminal sold before still counts, but nobody may use the
// key to add rows afterwards: a message under a retired key is taken only when both its seal and the
// carrier's word of when it heard it lie no later than the retirement. A peer stops taking the key as
// soon as the back office hands it on retired, so a message made later with the key is heard by no
// peer before the retirement; a carrier cannot vouch for the seal's content, only for what it heard
// and when, which is what it is asked.
class RelayedMessageCheck
{
public:
    static inline const QString member = QStringLiteral("relayed");

    // The key bound to a terminal now (base64 of its 32 bytes), empty when none.
    using BoundKey = std::function<QString(const QString &terminalUuid)>;

    // The owner retired this key of the terminal at `at` (seconds since the epoch).
    void retired(const QString &terminalUuid, const QString &key, qint64 at);

    struct Message
    {
        // Its sender, whose exchange its rows are stored as.
        QString terminal;
        // Its rows by table.
        QJsonObject content;
    };
    struct Refusal
    {
        // "<sender> <seal's session> <seal's counter>", or the entry's place when unreadable.
        QString key;
        QString reason;
    };
    // Takes the member out of the body: the messages to store, in the order carried, each once;
    // what was refused.
    QList<Message> take(QJsonObject *body, const BoundKey &bound, QList<Refusal> *refused);

private:
    struct Retired
    {
        QByteArray key;
        qint64 atMs = 0;
    };
    QHash<QString, QList<Retired>> m_retired;
    // The seals of the messages taken.
    QSet<QString> m_taken;
};
