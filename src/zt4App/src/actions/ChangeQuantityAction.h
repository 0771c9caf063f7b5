#pragma once

#include "CauseQuestion.h"
#include "IEditOrderAction.h"

// A line's quantity from the receipt panel's stepper or the line card's
// numpad: raised at once; lowered, or a weight changed, after asking whether
// the kitchen already has those portions, and then with a removal cause.
// The receipt panel stays covered from the first dispatch to the end.
class ChangeQuantityAction : public IEditOrderAction
{
    Q_OBJECT
public:
    ChangeQuantityAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                         const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void causeClicked(const QString &cause);
    void reject();

private:
    // Dispatches a change and ends the action with its answer.
    void change(const QString &flow, const QJsonObject &args);
    void end();
    void fail(const std::exception_ptr &error);

    QString m_uuid;
    double m_oldQty = 0;
    double m_qty = 0;
    bool m_isBulk = false;
    QString m_cause;
    QObject *m_menuPage = nullptr;
    QObject *m_widget = nullptr;
    CauseQuestion m_causeQuestion;
    Completion m_done;
};
