#pragma once

#include "CauseQuestion.h"
#include "IEditOrderAction.h"

// Takes every line out of the current order in one step; when the kitchen
// already has some of them, only after the user gave a removal cause. The
// order panel is blocked from the question to the end.
class ClearOrderAction : public IEditOrderAction
{
    Q_OBJECT
public:
    ClearOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                     const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void causeClicked(const QString &cause);
    void reject();

private:
    void clear(const QString &cause);
    void end();
    void fail(const std::exception_ptr &error);

    Completion m_done;
    QString m_cause;
    QObject *m_menuPage = nullptr;
    QObject *m_widget = nullptr;
    CauseQuestion m_causeQuestion;
};
