#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QString>

// The point's devices that are not terminals (kitchen, packing and queue
// displays) and what each may write. They sign nothing, so their messages
// prove nothing: a display's change message moves only the columns its kind
// is given, and any other unsigned message moves nothing. A kitchen or
// packing display sets a line's kitchen status ("pending", "preparing",
// "ready"), nothing else of it, and only of a line stored here (a new row
// lacks what the received-row check asks of one); a queue display shows and
// writes nothing. A device is known by the sender id ("from") of the
// heartbeats that announce it. Safe on any thread.
class PointDevices
{
public:
    // Whether the heartbeat's kind is one of the point's devices that are not terminals.
    static bool isDeviceKind(const QString &type);
    // Of a change message's content, what a device of the kind may write: empty when nothing.
    static QJsonObject writable(const QString &type, const QJsonObject &content);

    // An unsigned heartbeat heard: its sender, by the kind it names, is one of the point's devices.
    void heard(const QJsonObject &heartbeat);
    // The kind of the device the sender id names; empty when no such device was heard.
    QString kindOf(const QString &from) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_kinds;
};
