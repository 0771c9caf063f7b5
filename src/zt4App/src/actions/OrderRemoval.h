#pragma once

#include "CauseQuestion.h"
#include "ClearingQuestion.h"
#include "IEditOrderAction.h"

// The removal of an order from a page: an order that still has lines is cleared
// first, after the user agreed, with a removal cause when the kitchen has some of
// them; the removal follows only a clearing that succeeded. Each page tells how it
// counts the lines and what the kitchen has, and what follows the removal. The
// page is disabled while the order is written and enabled again at the end; the
// dialogs are heard only while the action waits on them.
class OrderRemoval : public IEditOrderAction
{
    Q_OBJECT
public:
    ~OrderRemoval() override;

protected:
    // The order checked for editing, the order removed, the page and its two dialogs.
    OrderRemoval(const QString &editedUuid, const QString &removedUuid, AppCore *core, const AppEnv *env,
                 const PageServices &services, QObject *root, QObject *page, QObject *clearingDialog,
                 QObject *causeDialog);

    // Removes an order without lines at once; asks whether to clear one that has some.
    void removeOrAskClearing(bool hasLines);
    // What an order with lines comes to when the page has no clearing question.
    virtual void noClearingQuestion() = 0;
    // Clears at once without a cause, or asks for one first.
    void clearAsking(bool cause);
    // Clears the order with the cause given, then removes it on the GUI thread.
    void clear(const QString &cause);
    virtual void removeOrder() = 0;
    void end();
    void fail(const std::exception_ptr &error);

    const QString m_removedUuid;
    QObject *const m_page;
    ClearingQuestion m_clearingQuestion;
    CauseQuestion m_causeQuestion;
    Completion m_done;

protected Q_SLOTS:
    // The user agreed to clear the order.
    virtual void clearOrderClicked() = 0;
    virtual void causeClicked(const QString &cause);
    virtual void clearingRejected();
    void reject();

private:
    void closeCauseDialog();

    bool m_askedCause = false;
};
