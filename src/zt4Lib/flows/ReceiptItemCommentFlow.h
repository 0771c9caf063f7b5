#pragma once

#include "IFlow.h"

#include <QString>

// Sets the comment of a dish in the current order, a wish for the kitchen:
// every line of a plain piece dish with the same recipe, or the one line of
// any other dish. Answers [].
class ReceiptItemCommentFlow : public IFlow
{
public:
    ReceiptItemCommentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

private:
    FlowResult work();

    QString m_itemUuid;
    QString m_comment;
};
