#pragma once

#include "services/printing/devices/QueuedPrinter.h"
#include "services/printing/PosCommand.h"

#include <QAbstractSocket>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <functional>
#include <memory>

namespace Printing {

class PosPicture;
class PosText;

// An ESC/POS receipt printer on the network, reached over raw TCP. In image
// mode a document goes out as one raster page, in text mode as code page 866
// lines, separator lines and raster pictures. One job at a time: each job
// opens its own connection, and later documents wait in a queue. A job that
// could not hand all of its bytes to the printer reports false.
class SPosPrinter : public QueuedPrinter
{
    Q_OBJECT
public:
    // Everything one job needs, copied when it starts, so that a job never
    // reaches back into the device.
    struct JobSettings
    {
        QString printType;
        QString address;
        quint16 port = 0;
        quint16 connectTimeoutMs = 0;
        int chunkDelayMs = 0;
        int tapeWidthDots = 0;
        int settleMs = 1000;
        qsizetype queued = 0;
        std::shared_ptr<QMutex> line;
        std::function<QImage(const QSharedPointer<AbstractPrintableDocument> &, int)> renderPage;
        std::function<QList<QSharedPointer<PosPrimitive>>(const QSharedPointer<AbstractPrintableDocument> &, int)> layOut;
    };

    static constexpr int dotsPerByte = 8;
    static constexpr int tcpChunk = 1460;
    static constexpr int pictureBandRows = 24;
    static constexpr int imageChunkBytes = 1600;
    static constexpr int writeWaitMs = 1000;
    static constexpr int afterPageMs = 250;

    explicit SPosPrinter(const QJsonObject &settings, QObject *parent = nullptr);
    ~SPosPrinter() override;

    Actions actions() const override;
    bool isShared() const override { return true; }

    // Pulses the drawer connector. Waits for a running job first, so call it
    // off the GUI thread. True when the pulse went out.
    bool openCashDrawer();

    // The job itself; public so that it can run without the device object.
    static PrintAnswer runJob(const JobSettings &settings, const QSharedPointer<AbstractPrintableDocument> &doc);

    // --- Bytes ------------------------------------------------------------
    static QByteArray cmdInit();
    static QByteArray lineBytes(int tapeWidthDots);
    static QByteArray textBytes(PosText &text);
    static QByteArray separatorBytes(int tapeWidthDots);
    static QByteArray commandBytes(PosCommand::Command command, const QMap<QString, QVariant> &params, int tapeWidthDots);
    // The picture on a canvas of the paper's width as raster bands; empty for
    // a picture without an image.
    static QByteArray pictureBytes(const PosPicture &picture, int tapeWidthDots);
    // Packed rows of a Format_Mono image, most significant bit first.
    static QByteArray pureImgData(const QImage &image);
    static QByteArray cmdPrintImage(const QByteArray &rows, int widthDots, int rowCount);

public Q_SLOTS:
    void onTcpError(QAbstractSocket::SocketError error);

protected:
    // Tests hand in their own page picture or element list.
    void setRenderers(decltype(JobSettings::renderPage) renderPage, decltype(JobSettings::layOut) layOut);
    void setSettleMs(int ms) { m_settleMs = ms; }
    QFuture<PrintAnswer> startJob(const QSharedPointer<AbstractPrintableDocument> &doc, qsizetype queued) override;

private:
    QString m_printType;
    int m_settleMs = 1000;
    QString m_address;
    quint16 m_port = 0;
    quint16 m_connectTimeoutMs = 0;
    int m_chunkDelayMs = 0;
    int m_tapeWidth = 0;
    int m_tapeWidthDots = 0;
    bool m_hasCashDrawer = false;
    decltype(JobSettings::renderPage) m_renderPage;
    decltype(JobSettings::layOut) m_layOut;
    // Held by the running job and by a drawer pulse: one connection at a time.
    // Shared so that a job outliving the device still has it.
    std::shared_ptr<QMutex> m_line;
};

} // namespace Printing
