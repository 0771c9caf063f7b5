#include "ClearingQuestion.h"

#include "IAction.h"

ClearingQuestion::ClearingQuestion(QObject *dialog, QObject *parent) : QObject(parent), m_dialog(dialog)
{
}

ClearingQuestion::~ClearingQuestion()
{
    stop();
}

void ClearingQuestion::ask()
{
    if (!m_dialog)
        return;
    m_dialog->setProperty("text", tr("Необходимо очистить заказ"));
    m_dialog->setProperty("body", QString());
    m_dialog->setProperty("acceptType", QStringLiteral("attention"));
    m_dialog->setProperty("acceptText", tr("Очистить"));
    m_dialog->setProperty("isError", true);
    m_dialog->setProperty("visibleCancel", true);
    m_dialog->setProperty("visibleAccept", true);
    stop();
    m_accepted = connect(m_dialog, SIGNAL(accepted()), this, SLOT(onAccepted()));
    m_rejected = connect(m_dialog, SIGNAL(rejected()), this, SLOT(onRejected()));
    IAction::invokeQueued(m_dialog, "open");
}

void ClearingQuestion::stop()
{
    if (m_accepted)
        disconnect(m_accepted);
    if (m_rejected)
        disconnect(m_rejected);
    m_accepted = {};
    m_rejected = {};
}

void ClearingQuestion::onAccepted()
{
    if (!m_accepted)
        return;
    stop();
    Q_EMIT accepted();
}

void ClearingQuestion::onRejected()
{
    if (!m_rejected)
        return;
    stop();
    Q_EMIT rejected();
}
