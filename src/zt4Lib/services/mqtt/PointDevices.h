#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <optional>

// The point's devices that are not terminals (kitchen, packing and queue
// displays) and what each may write. They sign nothing, so their messages
// prove nothing: a display's change message moves only the columns its kind
// is given, and any other unsigned message moves nothing. A kitchen or
// packing display sets a line's kitchen status ("pending", "preparing",
// "ready"), nothing else of it, and only of a line stored here (a new row
// lacks what the received-row check asks of one); a queue display shows and
// writes nothing. A device is known by the sender id ("from") of the
// heartbeats that announce it. Safe on any thread.
// A display's word on the kitchen status of lines, as heard on the broker: each line's uuid and
// status, and no time of its own (the receiver stamps it). Only PointDevices makes one, from a
// display it heard, so no other road takes a display's row as a terminal's, nor a terminal's as one.
class DisplayRow
{
public:
    // The sender id the display gave.
    const QString &device() const { return m_device; }
    // "receipt_item" rows of uuid and status alone.
    const QJsonArray &lines() const { return m_lines; }

private:
    friend class PointDevices;
    DisplayRow(const QString &device, const QJsonArray &lines)
        : m_device(device)
        , m_lines(lines)
    {
    }

    QString m_device;
    QJsonArray m_lines;
};

class PointDevices
{
public:
    // Whether the heartbeat's kind is one of the point's devices that are not terminals.
    static bool isDeviceKind(const QString &type);
    // Of a change message's content, what a device of the kind may write: empty when nothing.
    static QJsonObject writable(const QString &type, const QJsonObject &content);
    // The same as a display's row of the sender `from`; none when it may write nothing.
    static std::optional<DisplayRow> displayRow(const QString &type, const QString &from, const QJsonObject &content);

    // An unsigned heartbeat heard: its sender, by the kind it names, is one of the point's devices.
    void heard(const QJsonObject &heartbeat);
    // The kind of the device the sender id names; empty when no such device was heard.
    QString kindOf(const QString &from) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_kinds;
};
