#pragma once

#include "core/Futures.h"
#include "core/IService.h"
#include "records/Receipt.h"
#include "services/kkt/base/KktException.h"

#include <QJsonObject>
#include <QStringList>

// The fiscal receipt service as flows and payment commands see it.
class IFiscalKktService : public IService
{
    Q_OBJECT
public:
    explicit IFiscalKktService(QObject *parent = nullptr)
        : IService(parent)
    {
    }

public Q_SLOTS:
    void run() override = 0;
    void stop() override = 0;
    virtual VoidFuture standardSell(const Receipt &receipt, const QJsonObject &args) = 0;
    virtual VoidFuture standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt,
                                          const QJsonObject &args) = 0;
    // Settles the sale and return tasks of these receipts that a run cut short
    // left unanswered, before they are paid or returned again.
    virtual VoidFuture settleUnfinished(const QStringList &receiptUuids)
    {
        Q_UNUSED(receiptUuids)
        return QtFuture::makeReadyFuture();
    }

public:
    // A sale's or return's work dropped unanswered (its register stopped or gone) fails as a register
    // not connected: Qt's failure handlers would end it as done, and a document would be counted
    // that the register never registered.
    static VoidFuture unlessDropped(VoidFuture work)
    {
        return work.onCanceled([] { throw KktException(KktException::NotConnected, 0, QString()); });
    }
};
