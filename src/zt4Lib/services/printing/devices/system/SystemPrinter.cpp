#include "SystemPrinter.h"

#include "core/PoolWork.h"

#include <QPainter>
#include <QThreadPool>

namespace Printing {

SystemPrinter::SystemPrinter(const QJsonObject &settings, QObject *parent)
    : QueuedPrinter(settings, parent)
    , m_printerName(settings.value(QStringLiteral("printer_name")).toString())
    , m_target(std::make_shared<const SystemPrintTarget>())
    , m_render([](const QSharedPointer<AbstractPrintableDocument> &doc, int width) {
        return doc->asImage(width, QImage::Format_RGB16);
    })
{
}

SystemPrinter::~SystemPrinter() = default;

QFuture<SystemPrinter::PrintAnswer> SystemPrinter::startJob(const QSharedPointer<AbstractPrintableDocument> &doc,
                                                            qsizetype queued)
{
    Q_UNUSED(queued)
    // Every job on the pool: painting and spooling never hold the device's thread.
    return PoolWork::run(QThreadPool::globalInstance(),
                         [target = m_target, printerName = m_printerName, render = m_render, doc] {
                             return runJob(target, printerName, render, doc);
                         });
}

SystemPrinter::PrintAnswer SystemPrinter::runJob(const std::shared_ptr<const SystemPrintTarget> &target,
                                                 const QString &printerName, const PageRenderer &render,
                                                 const QSharedPointer<AbstractPrintableDocument> &doc)
{
    if (!doc || !target)
        return {false, doc};
    const std::unique_ptr<QPaintDevice> device = target->open(printerName);
    if (!device)
        return {false, doc};
    QPainter painter;
    if (!painter.begin(device.get()))
        return {false, doc};
    paintScaled(painter, render(doc, tapeWidthDots));
    // Ending hands the page to the spooler.
    return {painter.end(), doc};
}

void SystemPrinter::paintScaled(QPainter &painter, const QImage &picture)
{
    if (picture.isNull())
        return;
    const QRect viewport = painter.viewport();
    const QSize size = picture.size().scaled(viewport.size(), Qt::KeepAspectRatio);
    painter.setViewport(QRect(viewport.topLeft(), size));
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
}

} // namespace Printing
