#pragma once

#include "services/businessaccess/BusinessAccessService.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>

class AppCore;
class UserAccessService;
struct PageServices;

// The confirmation of a dangerous edit (printed pre-bill, receipt awaiting
// correction) in the main status dialog. Asked from a pool thread, answered on
// the GUI thread; one question at a time.
class OrderDangerousOperationActionCommon : public QObject
{
    Q_OBJECT
public:
    OrderDangerousOperationActionCommon(const QString &orderUuid, AppCore *core, const PageServices &services,
                                        QObject *root);
    ~OrderDangerousOperationActionCommon() override;

    // Finishes when confirmed (and carried out), is cancelled when declined,
    // fails with a TextException when confirming failed.
    QFuture<void> run(BusinessAccessService::Action rule);

private Q_SLOTS:
    void accept();
    void reject();

private:
    void prepare(BusinessAccessService::Action rule, const std::shared_ptr<QPromise<void>> &completion);
    // Ends the pending question: drops its accept connection, gives the page back.
    std::shared_ptr<QPromise<void>> takeQuestion();

    UserAccessService *m_userAccess = nullptr;
    AppCore *m_core = nullptr;
    QObject *m_menuPage = nullptr;
    QObject *m_dialog = nullptr;
    // The pending question's completion; touched on the GUI thread only.
    std::shared_ptr<QPromise<void>> m_completion;
    QString m_orderUuid;
    BusinessAccessService::Action m_rule = BusinessAccessService::EditOrder;
    QMetaObject::Connection m_acceptConnection;
};
