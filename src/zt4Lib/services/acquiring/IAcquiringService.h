#pragma once

#include "core/IService.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

class IAcquiringDevice;

// Card and QR payments as the payment commands, view models and the
// shift-closing flow see them.
class IAcquiringService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

    virtual QFuture<QJsonObject> purchase(int paymentTypeId, int legalEntityId, int amount,
                                          const QString &receiptUuid) = 0;
    virtual QFuture<QJsonObject> refund(int paymentTypeId, int legalEntityId, int amount, const QString &systemUuid,
                                        const QString &returnReceiptUuid) = 0;
    // The terminal's operation of a charge of this amount, when its answer
    // about its last operation names one (a charge whose answer was lost);
    // empty text when it cannot tell.
    virtual QFuture<QString> lastPurchase(int paymentTypeId, int legalEntityId, int amount)
    {
        Q_UNUSED(paymentTypeId)
        Q_UNUSED(legalEntityId)
        Q_UNUSED(amount)
        return QtFuture::makeReadyFuture(QString());
    }
    // A card terminal's last operation as it answers it: its journal as far as a terminal tells it.
    struct LastOperation
    {
        QString terminal;
        // "purchase" or "refund".
        QString operation;
        QString transactionId;
        qint64 amount = 0;
        // Epoch seconds, as the operation's slip prints it; 0 when the terminal does not say.
        qint64 time = 0;
    };
    // The last approved operation of every card terminal that keeps one; a terminal that cannot
    // be asked is left out.
    virtual QFuture<QList<LastOperation>> lastOperations() { return QtFuture::makeReadyFuture(QList<LastOperation>()); }
    virtual QList<int> getAcquringPaymentTypes() = 0;
    virtual int count() const = 0;
    virtual IAcquiringDevice *at(int row) const = 0;
    // Whether a terminal takes this payment type for this legal entity.
    virtual bool hasTerminal(int paymentTypeId, int legalEntityId) const;
    virtual void scanEnabled() = 0;
    virtual void scanDisabled() = 0;

public Q_SLOTS:
    void run() override {}
    void stop() override {}
    virtual void callBack(QString code) = 0;
};
