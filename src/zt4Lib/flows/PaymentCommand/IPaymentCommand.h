#pragma once

#include "PaymentScope.h"
#include "app/AppServices.h"
#include "core/Futures.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class AppEnv;
class AppException;

// One undoable step of a payment. up() does the step and down() takes it back;
// both return at once and answer a result list: empty on success,
// [message, description] on failure. A command turns the AppException of its
// own work into such a list, so its future normally carries a list.
class IPaymentCommand
{
public:
    IPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);
    virtual ~IPaymentCommand();

    IPaymentCommand(const IPaymentCommand &) = delete;
    IPaymentCommand &operator=(const IPaymentCommand &) = delete;

    virtual QFuture<FlowResult> up() = 0;
    virtual QFuture<FlowResult> down() = 0;
    virtual QString getName() const = 0;

    // True once up() has made something that cannot be taken back (a fiscal
    // document, a non-fiscal receipt handed to the printer), also when up()
    // failed after it. From then on the runner undoes nothing.
    virtual bool passedPointOfNoReturn() const { return false; }
    // True for a command that still runs when an earlier one failed after the
    // point of no return, so that what was made reaches the back office.
    virtual bool runsAfterFailure() const { return false; }
    // True for a command whose failure list's second element is the refusal's reason, told to
    // the cashier with its title; another command's is a detail (a uuid) the page leaves out.
    virtual bool tellsReason() const { return false; }

    // The receipts of the payment, shared by every command of one flow.
    void setScope(std::shared_ptr<const PaymentScope> scope) { m_scope = std::move(scope); }

protected:
    // [message, description] of a failure, logged at warning level under the command's name.
    FlowResult loggedFailure(const AppException &exception, const QByteArray &function) const;

    // Runs work as one task of the global pool; an AppException it raises is
    // logged and answered as [message, description], any other ends the future.
    template <typename Work>
    QFuture<FlowResult> onPool(const QByteArray &function, Work work);

    // The uuid of the order being paid: the fixed one, else the current order's.
    QString orderUuid() const;
    // The receipts to work on, read afresh: the fixed ones, else the receipt
    // named by receiptUuid, or, when it is empty, the live sale receipts of the
    // current order. Waits for its queries: pool work only.
    QList<Receipt> receiptsToPay(const QString &receiptUuid) const;
    // The live items of those receipts.
    QList<ReceiptItem> itemsToPay(const QString &receiptUuid) const;
    // Whether the receipts are fixed for this payment.
    bool hasFixedScope() const { return m_scope && m_scope->fixed; }
    // The fixed scope, or null while the receipts are not fixed.
    const PaymentScope *fixedScope() const { return hasFixedScope() ? m_scope.get() : nullptr; }
    // Receipts of a sale cut short that only get their flags and queueing.
    QList<Receipt> receiptsToFinish() const;

    AppEnv *env;
    QJsonObject args;
    UserAccessService *userAccessService;
    BusinessAccessService *businessAccessService;
    Kkt::AbstractService *kktService;
    Printing::IPrintService *printService;
    IAcquiringService *acquiringService;
    LogicService *logicService;

private:
    FlowResult runCaught(const QByteArray &function, const std::function<FlowResult()> &work) const;

    std::shared_ptr<const PaymentScope> m_scope;
    Logger m_logger;
};

template <typename Work>
QFuture<FlowResult> IPaymentCommand::onPool(const QByteArray &function, Work work)
{
    return PoolWork::run(QThreadPool::globalInstance(), [this, function, work = std::move(work)]() -> FlowResult {
        return runCaught(function, work);
    });
}
