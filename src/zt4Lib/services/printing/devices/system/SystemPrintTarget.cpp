#include "SystemPrintTarget.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Printing {

QStringList SystemPrintTarget::printerNames() const
{
    QStringList names;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers)
        names.append(info.printerName());
    return names;
}

std::unique_ptr<QPaintDevice> SystemPrintTarget::open(const QString &name) const
{
    QPrinterInfo chosen;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        if (info.printerName() == name)
            chosen = info;
    }
    if (chosen.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(chosen, QPrinter::ScreenResolution);
}

} // namespace Printing
