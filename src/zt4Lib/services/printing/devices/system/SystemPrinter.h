#pragma once

#include "SystemPrintTarget.h"
#include "services/printing/devices/QueuedPrinter.h"

#include <QImage>

#include <functional>
#include <memory>

namespace Printing {

// A printer installed in the operating system. Each document is drawn as one
// picture 512 dots wide and painted on a single page, scaled to fit at the
// top left of the printable area. One job at a time; later documents wait.
class SystemPrinter : public QueuedPrinter
{
    Q_OBJECT
public:
    using PageRenderer = std::function<QImage(const QSharedPointer<AbstractPrintableDocument> &, int)>;

    static constexpr int tapeWidth = 80;
    static constexpr int tapeWidthDots = 512;

    explicit SystemPrinter(const QJsonObject &settings, QObject *parent = nullptr);
    ~SystemPrinter() override;

    Actions actions() const override { return NoAction; }
    QString printerName() const { return m_printerName; }

    // One job: false when the printer is not installed or painting could not
    // begin or end.
    static PrintAnswer runJob(const std::shared_ptr<const SystemPrintTarget> &target, const QString &printerName,
                              const PageRenderer &render, const QSharedPointer<AbstractPrintableDocument> &doc);
    // Draws the picture on the painter's device, scaled to fit its viewport
    // with the aspect ratio kept, at the viewport's top left.
    static void paintScaled(QPainter &painter, const QImage &picture);

protected:
    // Tests hand in their printers and page pictures.
    void setTarget(std::shared_ptr<const SystemPrintTarget> target) { m_target = std::move(target); }
    void setRenderer(PageRenderer render) { m_render = std::move(render); }
    QFuture<PrintAnswer> startJob(const QSharedPointer<AbstractPrintableDocument> &doc, qsizetype queued) override;

private:
    QString m_printerName;
    std::shared_ptr<const SystemPrintTarget> m_target;
    PageRenderer m_render;
};

} // namespace Printing
