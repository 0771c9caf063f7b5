#include "OrderRemoval.h"

OrderRemoval::OrderRemoval(const QString &editedUuid, const QString &removedUuid, AppCore *core, const AppEnv *env,
                           const PageServices &services, QObject *root, QObject *page, QObject *clearingDialog,
                           QObject *causeDialog)
    : IEditOrderAction(editedUuid, core, env, services, root),
      m_removedUuid(removedUuid),
      m_page(page),
      m_clearingQuestion(clearingDialog),
      m_causeQuestion(causeDialog)
{
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &OrderRemoval::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &OrderRemoval::reject);
    connect(&m_clearingQuestion, &ClearingQuestion::accepted, this, &OrderRemoval::clearOrderClicked);
    connect(&m_clearingQuestion, &ClearingQuestion::rejected, this, &OrderRemoval::clearingRejected);
}

OrderRemoval::~OrderRemoval() = default;

void OrderRemoval::removeOrAskClearing(bool hasLines)
{
    onGui(this, [this, hasLines]() {
        if (!hasLines) {
            setOnGui(m_page, "enabled", false);
            removeOrder();
            return;
        }
        // Without the question the order is not cleared behind the user's back.
        if (!m_clearingQuestion.hasDialog()) {
            noClearingQuestion();
            return;
        }
        m_clearingQuestion.ask();
    });
}

void OrderRemoval::clearAsking(bool cause)
{
    if (!cause) {
        setOnGui(m_page, "enabled", false);
        clear(QString());
        return;
    }
    if (!m_causeQuestion.hasDialog()) {
        fail(CauseQuestion::missingDialog());
        return;
    }
    m_askedCause = true;
    m_causeQuestion.ask();
}

void OrderRemoval::causeClicked(const QString &cause)
{
    clear(cause);
}

void OrderRemoval::clear(const QString &cause)
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("clear_order"),
                 {{QStringLiteral("uuid"), m_removedUuid}, {QStringLiteral("cause"), cause}}),
        [this]() { onGui(this, [this]() { removeOrder(); }); }, [this](std::exception_ptr error) { fail(error); },
        [this]() { end(); });
}

void OrderRemoval::clearingRejected()
{
    reject();
}

void OrderRemoval::reject()
{
    m_clearingQuestion.stop();
    // Nothing cleared or removed; the action still ends, so it is released.
    end();
}

void OrderRemoval::end()
{
    setOnGui(m_page, "enabled", true);
    closeCauseDialog();
    m_done.finish();
}

void OrderRemoval::closeCauseDialog()
{
    // Only a dialog this action opened; another action may be using it.
    if (m_askedCause)
        m_causeQuestion.close();
}

void OrderRemoval::fail(const std::exception_ptr &error)
{
    setOnGui(m_page, "enabled", true);
    // A cause dialog left open would answer no one.
    closeCauseDialog();
    showFailure(error);
    m_done.finish();
}
