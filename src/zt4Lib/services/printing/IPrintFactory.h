#pragma once

#include "AbstractPrintableDocument.h"
// Declares the document pointer as a meta-type before the slots below use it.
#include "IPrinterDevice.h"

#include <QAbstractListModel>
#include <QSharedPointer>
#include <QString>

namespace Printing {

// The printers of this terminal as the print service, the cash drawer and the
// settings page see them.
class IPrintFactory : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    virtual IPrinterDevice *byUuid(const QString &uuid) const = 0;
    virtual int indexOf(const QString &uuid) const = 0;
    virtual IPrinterDevice *at(int row) const = 0;

public Q_SLOTS:
    // Whether at least one printer takes the document.
    virtual bool canPrintDoc(QSharedPointer<Printing::AbstractPrintableDocument> doc) const = 0;
};

} // namespace Printing
