#include "CreateTransactionAction.h"

#include "Pages.h"
#include "flows/ShiftFlowWork.h"
#include "models/PaymentTypeModel.h"
#include "pages/financepage/FinancePage.h"

#include <QJsonDocument>

namespace {
const QString kForm = QStringLiteral("financepage.shifttransaction");
const QString kPaymentTypeId = QStringLiteral("paymentTypeId");
const QString kAmount = QStringLiteral("amount");
} // namespace

CreateTransactionAction::CreateTransactionAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                 const Pages &pages, const PageServices &services, QObject *root)
    : IAction(core, env, services, root), m_form(findItem(root, kForm)), m_financePage(pages.financePage)
{
    Q_UNUSED(args)
    if (!m_form)
        return;
    connect(m_form, SIGNAL(createClicked(QString)), this, SLOT(createTransaction(QString)));
    connect(m_form, SIGNAL(changePaymentType(int)), this, SLOT(changePaymentType(int)));
    connect(m_form, SIGNAL(closeClicked()), this, SLOT(reject()));
    // The page unloads the form when another entry is picked or the page is left.
    connect(m_form, &QObject::destroyed, this, &CreateTransactionAction::reject);
}

VoidFuture CreateTransactionAction::run()
{
    const VoidFuture answer = m_done.start();
    if (!m_form) {
        m_done.finish();
        return answer;
    }
    changePaymentType(shownPaymentType());
    return answer;
}

bool CreateTransactionAction::isFiscal(int paymentTypeId) const
{
    return m_financePage && m_financePage->filterPaymentTypeViewModel()->isFiscal(paymentTypeId);
}

int CreateTransactionAction::shownPaymentType() const
{
    const QVariant own = m_form ? m_form->property(kPaymentTypeId.toLatin1().constData()) : QVariant();
    if (own.isValid())
        return own.toInt();
    if (!m_financePage)
        return 0;
    const FilterPaymentTypeViewModel *types = m_financePage->filterPaymentTypeViewModel();
    return types->rowCount() > 0 ? types->index(0, 0).data(PaymentTypeModel::IdRole).toInt() : 0;
}

void CreateTransactionAction::changePaymentType(int id)
{
    if (m_form)
        m_form->setProperty("isFiscal", isFiscal(id));
}

void CreateTransactionAction::createTransaction(const QString &args)
{
    if (m_creating || m_closeAsked)
        return;
    QJsonObject data = QJsonDocument::fromJson(args.toUtf8()).object();
    // The register is asked by the type actually sent, whatever the indicator showed before.
    const bool fiscal = isFiscal(data.value(kPaymentTypeId).toInt(0));
    data.insert(QStringLiteral("isFiscal"), fiscal);
    changePaymentType(data.value(kPaymentTypeId).toInt(0));
    if (data.contains(kAmount))
        data.insert(kAmount, ShiftFlowWork::kopecks(data.value(kAmount)));

    m_creating = true;
    QFuture<FlowResult> result =
        askRight(QStringLiteral("create_transaction"))
            .then([this, data]() { return dispatch(QStringLiteral("create_shift_transaction"), data); })
            .unwrap();
    const QString title = data.value(QStringLiteral("type")).toString() == QStringLiteral("expense")
        ? tr("Изъятие проведено")
        : tr("Внесение проведено");
    const QString sum = tr("Сумма: %1").arg(ShiftFlowWork::moneyText(data.value(kAmount).toInt()));
    settleChain<FlowResult>(
        result,
        [this, title, sum]() {
            onGui(this, [this, title, sum]() {
                // Cleared for the next transaction, and said so: a second press
                // would be a second transaction. The action keeps serving the form.
                if (m_form)
                    QMetaObject::invokeMethod(m_form, "resetInput");
                // A notice: the question asked before must not lend it its buttons.
                showNotice(root, title, sum, false);
                flowEnded();
            });
        },
        [this](std::exception_ptr error) {
            showFailure(error);
            onGui(this, [this]() { flowEnded(); });
        },
        // Another user's PIN was declined: nothing to show, the form waits.
        [this]() { onGui(this, [this]() { flowEnded(); }); });
}

void CreateTransactionAction::flowEnded()
{
    m_creating = false;
    if (m_closeAsked)
        m_done.finish();
}

void CreateTransactionAction::reject()
{
    m_closeAsked = true;
    // The action outlives a transaction under way, whose answer comes back to it.
    if (!m_creating)
        m_done.finish();
}
