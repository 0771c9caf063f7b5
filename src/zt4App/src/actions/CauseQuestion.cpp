#include "CauseQuestion.h"

#include "IAction.h"
#include "core/exceptions/TextException.h"

namespace {
// The question that waits on a dialog, kept on the dialog itself.
constexpr auto kWaiting = "causeQuestionWaiting";
} // namespace

CauseQuestion::CauseQuestion(QObject *dialog, QObject *parent) : QObject(parent), m_dialog(dialog)
{
}

CauseQuestion::~CauseQuestion()
{
    stopListening();
}

std::exception_ptr CauseQuestion::missingDialog()
{
    return std::make_exception_ptr(TextException(tr("Внутренная ошибка приложения"), tr("Нет окна причины удаления")));
}

void CauseQuestion::ask()
{
    if (!m_dialog)
        return;
    // Connected on the GUI thread before the dialog opens, so no answer is missed.
    IAction::onGui(this, [this]() {
        listen();
        IAction::invokeQueued(m_dialog, "open");
    });
}

void CauseQuestion::close()
{
    IAction::invokeQueued(m_dialog, "close");
}

void CauseQuestion::listen()
{
    stopListening();
    if (!m_dialog)
        return;
    auto *waiting = qobject_cast<CauseQuestion *>(m_dialog->property(kWaiting).value<QObject *>());
    if (waiting && waiting != this)
        waiting->supersede();
    m_dialog->setProperty(kWaiting, QVariant::fromValue<QObject *>(this));
    m_cause = connect(m_dialog, SIGNAL(causeClicked(QString)), this, SLOT(onCause(QString)));
    m_reject = connect(m_dialog, SIGNAL(rejected()), this, SLOT(onRejected()));
}

void CauseQuestion::stopListening()
{
    if (m_dialog && m_dialog->property(kWaiting).value<QObject *>() == this)
        m_dialog->setProperty(kWaiting, QVariant());
    if (m_cause)
        disconnect(m_cause);
    if (m_reject)
        disconnect(m_reject);
    m_cause = {};
    m_reject = {};
}

void CauseQuestion::supersede()
{
    if (!m_cause && !m_reject)
        return;
    stopListening();
    Q_EMIT rejected();
}

void CauseQuestion::onCause(const QString &cause)
{
    if (!m_cause)
        return;
    stopListening();
    Q_EMIT causeClicked(cause);
}

void CauseQuestion::onRejected()
{
    if (!m_reject)
        return;
    stopListening();
    Q_EMIT rejected();
}
