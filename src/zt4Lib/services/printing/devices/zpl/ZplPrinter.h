#pragma once

#include "services/printing/devices/QueuedPrinter.h"

#include <QAbstractSocket>
#include <QSize>

namespace Printing {

// A ZPL label printer on the network, reached over raw TCP. Each document
// asks for its label text, which goes out over a connection of its own;
// later documents wait in a queue. A job whose label was empty or did not all
// reach the printer reports false.
class ZplPrinter : public QueuedPrinter
{
    Q_OBJECT
public:
    // What one job needs, copied when it starts.
    struct JobSettings
    {
        QString address;
        quint16 port = 0;
        quint16 connectTimeoutMs = 4000;
        QSize labelSize;
        int settleMs = 250;
        qsizetype queued = 0;
    };

    static constexpr int writeWaitMs = 1000;

    explicit ZplPrinter(const QJsonObject &settings, QObject *parent = nullptr);
    ~ZplPrinter() override;

    Actions actions() const override { return NoAction; }

    static PrintAnswer runJob(const JobSettings &settings, const QSharedPointer<AbstractPrintableDocument> &doc);

public Q_SLOTS:
    void onTcpError(QAbstractSocket::SocketError error);

protected:
    QFuture<PrintAnswer> startJob(const QSharedPointer<AbstractPrintableDocument> &doc, qsizetype queued) override;

private:
    JobSettings m_settings;
};

} // namespace Printing
