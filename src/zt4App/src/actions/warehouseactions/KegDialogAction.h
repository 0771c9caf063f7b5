#pragma once

#include "actions/IAction.h"
#include "records/Keg.h"

#include <QPointer>

class WarehousePage;

// What the attach-keg and edit-keg actions share: the keg dialog filled from
// a stored keg, its confirmation dispatched with "keg_uuid" to the action's
// flow. A refusal keeps the dialog and what was typed; success closes it.
class KegDialogAction : public IAction
{
    Q_OBJECT
public:
    struct Settings
    {
        QString flow;
        QString acceptText;
        QString successTitle;
        // Edit mode: the opening row shows and the connect switch follows the keg.
        bool editKeg = false;
        // The right asked before the dialog opens; none when empty.
        QString right;
    };

    KegDialogAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                    const PageServices &services, QObject *root, Settings settings);

    VoidFuture run() override;

private Q_SLOTS:
    void createKegClicked(const QString &data);
    void reject();

private:
    void showKeg();
    void fill(const Keg &keg);
    void answered(const std::exception_ptr &error);

    Settings m_settings;
    Completion m_done;
    QString m_kegUuid;
    QPointer<QObject> m_dialog;
    WarehousePage *m_warehousePage = nullptr;
    // A confirmation is being dispatched (GUI thread only): a second press waits for its answer.
    bool m_dispatching = false;
    bool m_closeAsked = false;
};
