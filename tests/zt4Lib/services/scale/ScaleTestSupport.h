#pragma once

#include "PtyPeer.h"
#include "core/exceptions/AppException.h"
#include "services/device/NativeSerialPort.h"
#include "services/scale/IScaleDevice.h"

#include <QFuture>
#include <QJsonObject>
#include <QTest>

namespace ScaleTest {

// The settings a driver is built from.
inline QJsonObject settings(const QString &protocol, const QString &port, const QString &baud = QStringLiteral("9600"),
                            const QString &mode = QString())
{
    QJsonObject json{{QStringLiteral("protocol"), protocol},
                     {QStringLiteral("name"), QStringLiteral("Весы")},
                     {QStringLiteral("port"), port},
                     {QStringLiteral("baud_rate"), baud}};
    if (!mode.isEmpty())
        json.insert(QStringLiteral("mode"), mode);
    return json;
}

// Writes one chunk from the scale's side and waits until the hub has read it.
inline bool deliver(PtyPeer &peer, const QByteArray &chunk)
{
    peer.write(chunk);
    return QTest::qWaitFor(
        [&] { return NativeSerialPort::instance()->readLast(peer.portPath()) == chunk; }, 30000);
}

// What the terminal has written on the line so far: a marker the test writes
// through the same port after it comes in behind it.
inline QByteArray writtenSoFar(PtyPeer &peer)
{
    const QByteArray marker = QByteArrayLiteral("\xFE-marker-\xFE");
    NativeSerialPort::instance()->write(peer.portPath(), marker);
    if (!QTest::qWaitFor([&] { return peer.received().endsWith(marker); }, 30000))
        return QByteArrayLiteral("(the marker never came)");
    QByteArray written = peer.takeReceived();
    written.chop(marker.size());
    return written;
}

// The answer, or null when the request failed or is still waiting.
inline WeightAnswer answerOf(const QFuture<WeightAnswer> &future)
{
    if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return {};
    return future.result();
}

inline QString failureOf(QFuture<WeightAnswer> future)
{
    if (!future.isFinished())
        return QStringLiteral("(waiting)");
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message();
    }
    return {};
}

} // namespace ScaleTest
