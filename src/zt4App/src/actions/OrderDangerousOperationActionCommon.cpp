#include "OrderDangerousOperationActionCommon.h"

#include "IAction.h"
#include "PageServices.h"
#include "app/AppCore.h"
#include "core/exceptions/TextException.h"
#include "services/useraccess/UserAccessService.h"

#include <QJsonObject>

namespace {
const QString kRight = QStringLiteral("order_dangerous_operation");
}

OrderDangerousOperationActionCommon::OrderDangerousOperationActionCommon(const QString &orderUuid, AppCore *core,
                                                                         const PageServices &services, QObject *root)
    : m_userAccess(services.userAccessService), m_core(core), m_orderUuid(orderUuid)
{
    m_menuPage = IAction::findItem(root, QStringLiteral("menupage"));
    m_dialog = IAction::findItem(root, QStringLiteral("main.status_dialog"));
    if (m_dialog)
        connect(m_dialog, SIGNAL(rejected()), this, SLOT(reject()));
}

OrderDangerousOperationActionCommon::~OrderDangerousOperationActionCommon()
{
    // A waiting check is released as declined.
    if (m_completion) {
        m_completion->future().cancel();
        m_completion->finish();
    }
}

QFuture<void> OrderDangerousOperationActionCommon::run(BusinessAccessService::Action rule)
{
    auto completion = std::make_shared<QPromise<void>>();
    completion->start();
    QFuture<void> answer = completion->future();
    if (!m_dialog) {
        // Nobody could answer: taken as declined rather than waiting forever.
        completion->future().cancel();
        completion->finish();
        return answer;
    }
    // The promise travels inside the queued call: if this object goes first, its
    // destruction cancels the question.
    QMetaObject::invokeMethod(
        this, [this, rule, completion]() { prepare(rule, completion); }, Qt::QueuedConnection);
    return answer;
}

void OrderDangerousOperationActionCommon::prepare(BusinessAccessService::Action rule,
                                                  const std::shared_ptr<QPromise<void>> &completion)
{
    m_completion = completion;
    m_rule = rule;
    QString title = tr("Заголовок");
    QString body = tr("Описание");
    if (rule == BusinessAccessService::PrintPredcheck) {
        title = tr("Предчек распечатан");
        body = tr("Вы можете отменить предчек и продолжить");
    } else if (rule == BusinessAccessService::EditAfterCorrection) {
        title = tr("Чек ожидает коррекции");
        body = tr("Вы можете продолжить");
    }
    m_dialog->setProperty("text", title);
    m_dialog->setProperty("isError", true);
    m_dialog->setProperty("acceptText", tr("Продолжить"));
    m_dialog->setProperty("visibleAccept", true);
    const bool allowed = m_userAccess && m_userAccess->accessTo(kRight);
    m_dialog->setProperty("visibleCancel", allowed);
    m_dialog->setProperty("acceptType", allowed ? QStringLiteral("attention") : QStringLiteral("secondary"));
    m_dialog->setProperty("body", allowed ? body : QString());
    disconnect(m_acceptConnection);
    m_acceptConnection = allowed ? connect(m_dialog, SIGNAL(accepted()), this, SLOT(accept()))
                                 : connect(m_dialog, SIGNAL(accepted()), this, SLOT(reject()));
    QMetaObject::invokeMethod(m_dialog, "open", Qt::QueuedConnection);
}

std::shared_ptr<QPromise<void>> OrderDangerousOperationActionCommon::takeQuestion()
{
    disconnect(m_acceptConnection);
    m_acceptConnection = {};
    return std::exchange(m_completion, nullptr);
}

void OrderDangerousOperationActionCommon::accept()
{
    const auto completion = takeQuestion();
    if (!completion)
        return;
    const BusinessAccessService::Action rule = m_rule;
    const QString orderUuid = m_orderUuid;
    AppCore *core = m_core;
    QObject *menuPage = m_menuPage;
    // Another user's PIN approves the operation on this order, the one the pre-bill cancel names.
    QFuture<void> carriedOut = m_userAccess->canFor(kRight, orderUuid, nullptr).then([rule, orderUuid, core]() -> QFuture<void> {
        if (rule != BusinessAccessService::PrintPredcheck)
            return QtFuture::makeReadyFuture();
        return core->dispatch(QStringLiteral("cancel_precheck"), QJsonObject{{QStringLiteral("order_uuid"), orderUuid}})
            .then([](const FlowResult &) {});
    }).unwrap();
    settleChain<void>(
        carriedOut,
        [completion, menuPage]() {
            IAction::setOnGui(menuPage, "enabled", true);
            completion->finish();
        },
        [completion, menuPage](std::exception_ptr error) {
            IAction::setOnGui(menuPage, "enabled", true);
            const IAction::Failure failure = IAction::describe(error);
            completion->setException(TextException(failure.title, failure.text));
            completion->finish();
        },
        [completion, menuPage]() {
            IAction::setOnGui(menuPage, "enabled", true);
            completion->future().cancel();
            completion->finish();
        });
}

void OrderDangerousOperationActionCommon::reject()
{
    // The dialog's cancel button serves only a pending question.
    const auto completion = takeQuestion();
    if (!completion)
        return;
    IAction::setOnGui(m_menuPage, "enabled", true);
    completion->future().cancel();
    completion->finish();
}
