#pragma once

#include "CauseQuestion.h"
#include "ClearingQuestion.h"
#include "IEditOrderAction.h"

class MenuPage;

// Removes the order shown on the menu page from its bill's menu. An order
// that still has lines is cleared first, after the user agreed, and with a
// removal cause unless the kitchen has none of them yet; the page then moves
// to the neighbouring order, or is left when it was the last one. The shared
// dialogs are heard only while the action waits on them.
class RemoveOrderMenuAction : public IEditOrderAction
{
    Q_OBJECT
public:
    RemoveOrderMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                          const PageServices &services, QObject *root);
    ~RemoveOrderMenuAction() override;

    VoidFuture run() override;

private Q_SLOTS:
    void clearOrderClicked();
    void causeClicked(const QString &cause);
    void reject();

private:
    void askClearing();
    void clear(const QString &cause);
    // Started on the GUI thread: it reads the page's order list.
    void removeOrder();
    void end();
    void closeCauseDialog();
    void fail(const std::exception_ptr &error);

    QString m_removedUuid;
    MenuPage *m_menuPageController = nullptr;
    QObject *m_menuPage = nullptr;
    ClearingQuestion m_clearingQuestion;
    CauseQuestion m_causeQuestion;
    Completion m_done;
    bool m_askedCause = false;
};
