#include "ZplPrinter.h"

#include "core/PoolWork.h"
#include "services/printing/devices/PrinterConnection.h"

#include <QThreadPool>

namespace Printing {

ZplPrinter::ZplPrinter(const QJsonObject &settings, QObject *parent)
    : QueuedPrinter(settings, parent)
{
    // Whole JSON numbers only, narrowed as stored: a port of 70000 wraps.
    const auto number = [&settings](const char *key, int fallback) {
        return settings.value(QLatin1String(key)).toInt(fallback);
    };
    m_settings.address = settings.value(QStringLiteral("ip_address")).toString();
    m_settings.port = quint16(number("ip_port", 0));
    m_settings.connectTimeoutMs = quint16(number("connect_timeout_ms", 4000));
    m_settings.labelSize = QSize(number("tape_width", -1), number("tape_height", -1));
}

ZplPrinter::~ZplPrinter() = default;

QFuture<ZplPrinter::PrintAnswer> ZplPrinter::startJob(const QSharedPointer<AbstractPrintableDocument> &doc,
                                                      qsizetype queued)
{
    JobSettings settings = m_settings;
    settings.queued = queued;
    return PoolWork::run(QThreadPool::globalInstance(), [settings, doc] { return runJob(settings, doc); });
}

void ZplPrinter::onTcpError(QAbstractSocket::SocketError error)
{
    PrinterConnection::logSocketError(error);
}

ZplPrinter::PrintAnswer ZplPrinter::runJob(const JobSettings &s, const QSharedPointer<AbstractPrintableDocument> &doc)
{
    if (!doc)
        return {false, doc};
    PrinterConnection line("ZplPrinter");
    if (!line.open(s.address, s.port, s.connectTimeoutMs, s.queued))
        return {false, doc};
    const QString label = doc->asZplDoc(FixedLengthTape, s.labelSize);
    if (label.isEmpty()) {
        line.close(0);
        return {false, doc};
    }
    line.write(label.toLocal8Bit());
    line.waitWritten(writeWaitMs);
    return {line.close(s.settleMs), doc};
}

} // namespace Printing
