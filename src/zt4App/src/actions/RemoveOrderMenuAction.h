#pragma once

#include "OrderRemoval.h"

class MenuPage;

// Removes the order shown on the menu page from its bill's menu, counting its
// lines and reading its kitchen state from the page. The page then moves to the
// neighbouring order, or is left when it was the last one.
class RemoveOrderMenuAction : public OrderRemoval
{
    Q_OBJECT
public:
    RemoveOrderMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                          const PageServices &services, QObject *root);
    ~RemoveOrderMenuAction() override;

    VoidFuture run() override;

protected:
    void clearOrderClicked() override;
    // Started on the GUI thread: it reads the page's order list.
    void removeOrder() override;
    void noClearingQuestion() override;

private:
    MenuPage *m_menuPageController = nullptr;
};
