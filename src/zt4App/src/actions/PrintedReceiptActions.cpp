#include "PrintedReceiptActions.h"

#include "Pages.h"
#include "PaymentPageModels.h"

PrintedReceiptAction::PrintedReceiptAction(const QString &flow, bool lockAll, AppCore *core, const AppEnv *env,
                                           const Pages &pages, const PageServices &services, QObject *root)
    : IPaymentAction(core, env, pages, services, root), m_paymentPage(pages.paymentPage), m_flow(flow),
      m_lockAll(lockAll)
{
    m_page = findItem(root, QStringLiteral("paymentpage"));
    m_waiter = findItem(m_page, QStringLiteral("paymentpage.waiter"));
    m_view = findItem(m_page, QStringLiteral("paymentpage.view"));
    m_numpad = findItem(m_page, QStringLiteral("paymentpage.numpad"));
    m_info = findItem(m_page, QStringLiteral("paymentpage.infoWidget"));
    m_payOrCancel = findItem(m_page, QStringLiteral("paymentpage.payOrCancel"));
}

VoidFuture PrintedReceiptAction::run()
{
    const VoidFuture answer = m_done.start();
    whenPaymentAllowed(m_done, [this]() { runFlow(); }, [this](std::exception_ptr error) { end(error); });
    return answer;
}

void PrintedReceiptAction::runFlow()
{
    enableWindows(false);
    const QString receiptUuid = m_info ? m_info->property("currentReceiptUuid").toString() : QString();
    // The action lives until its completion finishes, which only these steps do;
    // the refresh it owns is waited for before that.
    settleChain<FlowResult>(
        dispatch(m_flow, request(receiptUuid)),
        [this]() {
            onGui(this, [this]() {
                enableWindows(true);
                settleChain<void>(
                    payOrVisible.run(), [this]() { end(nullptr); },
                    [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
                    [this]() { end(nullptr); });
            });
        },
        [this](std::exception_ptr error) {
            onGui(this, [this, error]() {
                enableWindows(true);
                end(error);
            });
        },
        [this]() {
            onGui(this, [this]() {
                enableWindows(true);
                end(nullptr);
            });
        });
}

void PrintedReceiptAction::enableWindows(bool enable)
{
    if (m_payOrCancel)
        m_payOrCancel->setProperty("enabled", enable);
    if (!m_lockAll)
        return;
    if (m_waiter)
        m_waiter->setProperty("visible", !enable);
    for (QObject *panel : {m_view, m_numpad, m_info}) {
        if (panel)
            panel->setProperty("enabled", enable);
    }
}

void PrintedReceiptAction::end(const std::exception_ptr &error)
{
    if (error)
        showFailure(error);
    m_done.finish();
}

PrintedReceiptPaymentAction::PrintedReceiptPaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                         const Pages &pages, const PageServices &services,
                                                         QObject *root)
    : PrintedReceiptAction(QStringLiteral("printed_receipt_payment_flow"), true, core, env, pages, services, root)
{
    Q_UNUSED(args)
}

QJsonObject PrintedReceiptPaymentAction::request(const QString &receiptUuid) const
{
    return {{QStringLiteral("payment"), PaymentPageModels::paymentsJson(m_paymentPage)},
            {QStringLiteral("receiptUuid"), receiptUuid}};
}

PrintedReceiptCancelAction::PrintedReceiptCancelAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                       const Pages &pages, const PageServices &services, QObject *root)
    : PrintedReceiptAction(QStringLiteral("printed_receipt_cancel_flow"), false, core, env, pages, services, root)
{
    Q_UNUSED(args)
}

QJsonObject PrintedReceiptCancelAction::request(const QString &receiptUuid) const
{
    return {{QStringLiteral("receiptUuid"), receiptUuid}, {QStringLiteral("isCorrection"), true}};
}
