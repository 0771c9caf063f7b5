#pragma once

#include "actions/IAction.h"

#include <QByteArray>
#include <QPointer>

class WarehousePage;

// "create_keg_action": registers a new keg from the warehouse page. Asks the
// keg right (another user's PIN where the user's own is not enough), then the
// keg's DataMatrix code (or its skip, for a non-alcoholic drink), starts
// the code's online check without waiting for it, fills the keg dialog and
// dispatches the keg's creation with the code and the check known by then.
class CreateKegAction : public IAction
{
    Q_OBJECT
public:
    CreateKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                    const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void kegScanned(const QByteArray &data = QByteArray());
    void createKegClicked(const QString &data);
    void reject();

private:
    void openScan();
    void startCheck();
    void answered(const std::exception_ptr &error);

    Completion m_done;
    QPointer<QObject> m_scanDialog;
    QPointer<QObject> m_kegDialog;
    WarehousePage *m_warehousePage = nullptr;
    // As the scanner delivered it, untrimmed; empty after a skip.
    QByteArray m_code;
    bool m_scanned = false;
    QString m_rrStatus;
    QString m_rrDescription;
    bool m_dispatching = false;
    bool m_closeAsked = false;
};
