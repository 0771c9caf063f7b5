#pragma once

#include "actions/IAction.h"

#include <QJsonArray>
#include <QPointer>

class MenuPage;

// "change_stop_list_action": puts dishes on the stop list or takes them off,
// from the warehouse page's ticked list (no arguments) or from one menu tile
// ({"menu_ids": [id], "is_stopped": state}). Asks the "change_stop_list"
// right, a comment when dishes are to be stopped, then turns each dish's stop
// state over.
class ChangeStopListAction : public IAction
{
    Q_OBJECT
public:
    ChangeStopListAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                         const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void changeStopList();
    void reject();

private:
    // The comment dialog is shared by every stop-list action: this one hears
    // it only while it has it open.
    void listen(bool on);

    Completion m_done;
    QJsonArray m_menuIds;
    bool m_isStopped = false;
    QPointer<QObject> m_dialog;
    MenuPage *m_menuPage = nullptr;
};
