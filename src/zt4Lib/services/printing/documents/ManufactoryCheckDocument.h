#pragma once

#include "PrintOrder.h"
#include "PrintReceiptItem.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QList>
#include <QMap>
#include <QString>

namespace Printing {

// The kitchen ticket of one department: the new dishes of an order, or with
// cancellation the dishes taken off it. Built from an order already cut by
// department; it reads no database.
class ManufactoryCheckDocument : public AbstractPrintableDocument
{
public:
    ManufactoryCheckDocument(const AppEnv *env, const PrintOrder &order, int departmentId,
                             const QString &departmentName, bool cancellation);

    // Lays the ticket out at once, on the calling thread; with no dish the
    // future has failed with PrintingException NothingToPrint.
    QFuture<void> init() override;

    // The summed quantity of the mergeable dishes under their full name. The
    // sum stays a double: two half portions make one, not zero.
    QMap<QString, double> groupItems() const;

private:
    PrintOrder m_order;
    QString m_departmentName;
    QList<PrintReceiptItem> m_items;
    bool m_cancellation;
};

} // namespace Printing
