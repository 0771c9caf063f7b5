#pragma once

#include "flows/IFlow.h"

// Puts a keg standing in the warehouse on a tap; the first attachment opens
// it and starts its shelf life after opening. Every attachment is journalled.
class AttachKegFlow : public IFlow
{
public:
    AttachKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work() const;

    QString m_kegUuid;
    QString m_tapId;
    qint64 m_rottedAt = 0;
};
