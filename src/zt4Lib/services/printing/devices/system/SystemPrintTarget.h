#pragma once

#include <QPaintDevice>
#include <QStringList>

#include <memory>

namespace Printing {

// The operating system's printers as the system printer sees them: their
// names, and a device to paint one page on. The default goes through Qt
// Print Support; tests hand in their own.
class SystemPrintTarget
{
public:
    virtual ~SystemPrintTarget() = default;

    // The installed printers' names, in the system's order.
    virtual QStringList printerNames() const;
    // A device that prints on the named printer once painting ends; null
    // when no installed printer has that name (the last one listed wins).
    virtual std::unique_ptr<QPaintDevice> open(const QString &name) const;
};

} // namespace Printing
