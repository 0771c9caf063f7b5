#pragma once

#include "CauseQuestion.h"
#include "IEditOrderAction.h"

// The minus of a menu tile's stepper: lowers that dish's count in the current
// order, asking a removal cause when the kitchen already has more of it.
class DecreaseMenuAction : public IEditOrderAction
{
    Q_OBJECT
public:
    DecreaseMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                       const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void causeClicked(const QString &cause);
    void reject();

private:
    // Dispatches the lowering and ends the action with its answer.
    void lower(const QJsonObject &args);

    int m_menuId = 0;
    double m_qty = 0;
    CauseQuestion m_causeQuestion;
    Completion m_done;
};
