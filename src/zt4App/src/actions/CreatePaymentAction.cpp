#include "CreatePaymentAction.h"

#include "Pages.h"
#include "PaymentPageModels.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/PaymentsCommon.h"

CreatePaymentAction::CreatePaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                         const Pages &pages, const PageServices &services, QObject *root)
    : IPaymentAction(core, env, pages, services, root),
      m_kinds{{QStringLiteral("paperReceipt"), 0}, {QStringLiteral("phoneReceipt"), 1},
              {QStringLiteral("mailReceipt"), 2}},
      m_paymentPage(pages.paymentPage)
{
    Q_UNUSED(args)
    m_page = findItem(root, QStringLiteral("paymentpage"));
    m_waiter = findItem(m_page, QStringLiteral("paymentpage.waiter"));
    m_view = findItem(m_page, QStringLiteral("paymentpage.view"));
    m_numpad = findItem(m_page, QStringLiteral("paymentpage.numpad"));
    m_info = findItem(m_page, QStringLiteral("paymentpage.infoWidget"));
    m_receiptDialog = findItem(m_page, QStringLiteral("paymentpage.receiptDialog"));
    m_textInputDialog = findItem(m_page, QStringLiteral("paymentpage.textInputDialog"));
    if (m_receiptDialog) {
        connect(m_receiptDialog, SIGNAL(clicked(QString)), this, SLOT(chooseTypeReceipt(QString)));
        connect(m_receiptDialog, SIGNAL(closeClicked()), this, SLOT(close()));
    }
    if (m_textInputDialog) {
        connect(m_textInputDialog, SIGNAL(rejected()), this, SLOT(openReceiptDialog()));
        connect(m_textInputDialog, SIGNAL(sendClicked()), this, SLOT(paymentProcess()));
    }
}

VoidFuture CreatePaymentAction::run()
{
    const VoidFuture answer = m_done.start();
    whenPaymentAllowed(m_done, [this]() { begin(); }, [this](std::exception_ptr error) { end(error); });
    return answer;
}

void CreatePaymentAction::begin()
{
    const bool fiscal = PaymentsCommon::fiscalSale(env->generalShift.value(), PaymentPageModels::paymentsJson(m_paymentPage));
    const bool electronic = m_info && m_info->property("isElectronicReceipt").toBool();
    if (fiscal && electronic && m_receiptDialog && m_textInputDialog) {
        m_step = Step::ChoosingKind;
        invokeQueued(m_receiptDialog, "open");
        return;
    }
    m_printed = true;
    pay();
}

void CreatePaymentAction::chooseTypeReceipt(const QString &type)
{
    if (m_step != Step::ChoosingKind)
        return;
    const int kind = m_kinds.value(type, 0);
    if (kind == 0) {
        m_step = Step::Done;
        enableWindows(true);
        m_done.finish();
        return;
    }
    m_printed = false;
    m_textInputDialog->setProperty("isPhone", kind == 1);
    m_step = Step::TypingAddress;
    invokeQueued(m_textInputDialog, "open");
}

void CreatePaymentAction::openReceiptDialog()
{
    if (m_step != Step::TypingAddress)
        return;
    m_step = Step::ChoosingKind;
    invokeQueued(m_textInputDialog, "close");
    invokeQueued(m_receiptDialog, "open");
}

void CreatePaymentAction::close()
{
    if (m_step != Step::ChoosingKind)
        return;
    m_step = Step::Done;
    enableWindows(true);
    m_done.finish();
}

void CreatePaymentAction::paymentProcess()
{
    // Only the address this action asked for; a second send is not a second payment.
    if (m_step != Step::TypingAddress)
        return;
    pay();
}

void CreatePaymentAction::enableWindows(bool enable)
{
    if (m_waiter)
        m_waiter->setProperty("visible", !enable);
    for (QObject *panel : {m_view, m_numpad, m_info}) {
        if (panel)
            panel->setProperty("enabled", enable);
    }
    for (QObject *dialog : {m_receiptDialog, m_textInputDialog}) {
        if (dialog && dialog->property("opened").toBool())
            invokeQueued(dialog, "close");
    }
}

void CreatePaymentAction::pay()
{
    m_step = Step::Paying;
    enableWindows(false);
    const bool isPhone = m_textInputDialog && m_textInputDialog->property("isPhone").toBool();
    const QString typed = m_textInputDialog ? m_textInputDialog->property("textInput").toString() : QString();
    QString phone;
    QString email;
    if (!m_printed)
        (isPhone ? phone : email) = typed;
    const int bonus = PaymentPageModels::bonusCount(m_paymentPage);
    const QJsonArray payments = PaymentPageModels::paymentsJson(m_paymentPage);
    const int change = PaymentPageModels::change(m_paymentPage);
    const QString receiptUuid = m_info ? m_info->property("currentReceiptUuid").toString() : QString();
    const QJsonObject args{{QStringLiteral("phone"), phone},         {QStringLiteral("email"), email},
                           {QStringLiteral("type"), m_printed},      {QStringLiteral("payment"), payments},
                           {QStringLiteral("bonusCount"), bonus},    {QStringLiteral("receiptUuid"), receiptUuid},
                           {QStringLiteral("change"), change}};
    settleChain<FlowResult>(
        dispatch(QStringLiteral("create_payment_flow"), args),
        [this]() {
            onGui(this, [this]() {
                enableWindows(true);
                settleChain<void>(
                    payOrVisible.run(), [this]() { end(nullptr); },
                    [this](std::exception_ptr error) { end(error); }, [this]() { end(nullptr); });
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

void CreatePaymentAction::end(const std::exception_ptr &error)
{
    if (error)
        showFailure(error);
    m_done.finish();
}
