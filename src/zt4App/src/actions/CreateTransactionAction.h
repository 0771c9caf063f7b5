#pragma once

#include "IAction.h"

#include <QPointer>

class FinancePage;

// "create_transaction_action": serves the finance page's cash transaction
// form from its loading until its close button or its destruction. It keeps
// the form's fiscal indicator in step with the picked payment type and, on
// each press of "Создать", asks the right and records the transaction; after a
// success the form is cleared for the next one, after a failure it keeps what
// was typed.
class CreateTransactionAction : public IAction
{
    Q_OBJECT
public:
    CreateTransactionAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                            const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void changePaymentType(int id);
    void createTransaction(const QString &args);
    void reject();

private:
    bool isFiscal(int paymentTypeId) const;
    // The id the form's payment-type box shows: its own property when it has
    // one, else the first cash type, which a fresh box shows.
    int shownPaymentType() const;
    void flowEnded();

    Completion m_done;
    QPointer<QObject> m_form;
    FinancePage *m_financePage = nullptr;
    // A transaction is under way (GUI thread only): a second press is not a
    // second transaction, and closing waits for it.
    bool m_creating = false;
    bool m_closeAsked = false;
};
