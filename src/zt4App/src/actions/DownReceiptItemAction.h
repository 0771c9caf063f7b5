#pragma once

#include "CauseQuestion.h"
#include "IEditOrderAction.h"

// The line card's delete: asks whether the kitchen already has the line's
// portions, and takes the line away, with a removal cause when it has. The
// card stays covered from the start to the end.
class DownReceiptItemAction : public IEditOrderAction
{
    Q_OBJECT
public:
    DownReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                          const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void causeClicked(const QString &cause);
    void reject();

private:
    QJsonObject removal(const QString &cause) const;
    void lower(const QJsonObject &args);
    void end();
    void fail(const std::exception_ptr &error);

    QString m_uuid;
    QString m_cause;
    double m_qty = 0;
    bool m_isBulk = false;
    QObject *m_menuPage = nullptr;
    QObject *m_card = nullptr;
    CauseQuestion m_causeQuestion;
    Completion m_done;
};
