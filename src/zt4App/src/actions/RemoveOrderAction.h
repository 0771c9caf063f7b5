#pragma once

#include "CauseQuestion.h"
#include "ClearingQuestion.h"
#include "IEditOrderAction.h"

// Removes an order picked on the orders page. An order that still has lines
// is cleared first, after the user agreed, and with a removal cause when the
// kitchen already has some of them; the removal follows only a clearing that
// succeeded. The dialogs are heard only while the action waits on them.
class RemoveOrderAction : public IEditOrderAction
{
    Q_OBJECT
public:
    RemoveOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                      const PageServices &services, QObject *root);
    ~RemoveOrderAction() override;

    VoidFuture run() override;

private Q_SLOTS:
    void clearOrderClicked();
    void causeClicked(const QString &cause);
    void clearingRejected();
    void reject();

private:
    // The orders page's question whether to clear the order first.
    void askClearing();
    void clear(const QString &cause);
    void removeOrder();
    void end();
    void fail(const std::exception_ptr &error);

    QObject *m_ordersPage = nullptr;
    ClearingQuestion m_clearingQuestion;
    CauseQuestion m_causeQuestion;
    Completion m_done;
};
